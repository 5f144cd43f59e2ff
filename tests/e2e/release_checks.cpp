// Checks of the exe as released, under Wine with code page 932: the
// version information, the icon and the manifest read back from the file,
// and a run on a display of 144 pixels per inch (the form's font height is
// checked by run_release_e2e.sh).
//
//   release_checks.exe TOBREL_EXE VQHOST_EXE WORK_FOLDER
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "desktop.h"
// After windows.h, which desktop.h includes lean.
#include <shellapi.h>

using namespace desktop;

namespace {

std::vector<std::string> failures;

void Check(bool ok, const std::string &what) {
  Print(std::string("[ ") + (ok ? "OK" : "FAILED") + " ] " + what);
  if (!ok) failures.push_back(what);
}

// --- Version information --------------------------------------------------

std::string VersionValue(const std::vector<char> &info, const std::string &block,
                         const std::string &name) {
  void *value = nullptr;
  UINT size = 0;
  const std::string path = "\\StringFileInfo\\" + block + "\\" + name;
  if (!VerQueryValueA(info.data(), path.c_str(), &value, &size) || size == 0) return "<none>";
  return std::string(static_cast<const char *>(value));
}

void CheckVersionInfo(const std::string &exe, const std::string &version) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(exe.c_str(), &ignored);
  std::vector<char> info(size);
  if (size == 0 || !GetFileVersionInfoA(exe.c_str(), 0, size, info.data())) {
    Check(false, "the exe has version information (" + LastErrorText() + ")");
    return;
  }
  VS_FIXEDFILEINFO *fixed = nullptr;
  UINT fixedSize = 0;
  VerQueryValueA(info.data(), "\\", reinterpret_cast<void **>(&fixed), &fixedSize);
  if (fixed) {
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, "%lu.%lu.%lu.%lu",
                  static_cast<unsigned long>(HIWORD(fixed->dwFileVersionMS)),
                  static_cast<unsigned long>(LOWORD(fixed->dwFileVersionMS)),
                  static_cast<unsigned long>(HIWORD(fixed->dwFileVersionLS)),
                  static_cast<unsigned long>(LOWORD(fixed->dwFileVersionLS)));
    Check(numbers == version + ".0", std::string("binary file version is ") + numbers);
  } else {
    Check(false, "the version information has a fixed part");
  }

  WORD *translations = nullptr;
  UINT bytes = 0;
  VerQueryValueA(info.data(), "\\VarFileInfo\\Translation",
                 reinterpret_cast<void **>(&translations), &bytes);
  std::vector<std::string> blocks;
  for (UINT i = 0; translations && i + 1 < bytes / sizeof(WORD); i += 2) {
    char block[16];
    std::snprintf(block, sizeof block, "%04X%04X", translations[i], translations[i + 1]);
    blocks.push_back(block);
  }
  Check(blocks == std::vector<std::string>{"041103A4", "040904B0"},
        "translations are Japanese (0411, code page 932) and English (0409)");

  struct Expected {
    const char *block;
    const char *company;
    const char *description;
    const char *copyright;
  } languages[] = {
      {"041103A4", "tobrel プロジェクト", "検索語の選択メニュー",
       "Copyright (C) 2026 tobrel の開発者"},
      {"040904B0", "tobrel project", "Query word picker",
       "Copyright (C) 2026 the tobrel developers"},
  };
  for (const Expected &e : languages) {
    const std::pair<const char *, std::string> values[] = {
        {"FileVersion", version},           {"ProductVersion", version},
        {"CompanyName", e.company},         {"FileDescription", e.description},
        {"ProductName", "tobrel"},          {"InternalName", "tobrel"},
        {"OriginalFilename", "tobrel.exe"}, {"LegalCopyright", e.copyright},
    };
    for (const auto &v : values) {
      const std::string got = VersionValue(info, e.block, v.first);
      Check(got == v.second, std::string(e.block) + " " + v.first + " is " + Escaped(got));
    }
  }
}

// --- Icon -------------------------------------------------------------------

// Draws the icon at its own size over a colour it never uses: a corner
// must keep that colour (transparent) and some pixel must not (drawn).
std::string DrawnIcon(HICON icon, int size) {
  ICONINFO info = {};
  if (!GetIconInfo(icon, &info)) return "no icon information";
  BITMAP bitmap = {};
  GetObjectA(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  if (info.hbmMask) DeleteObject(info.hbmMask);
  if (bitmap.bmWidth != size) return "decoded " + std::to_string(bitmap.bmWidth) + " wide";

  const COLORREF background = RGB(255, 0, 255);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP canvas = CreateCompatibleBitmap(screen, size, size);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, canvas);
  HBRUSH brush = CreateSolidBrush(background);
  const RECT all = {0, 0, size, size};
  FillRect(dc, &all, brush);
  DeleteObject(brush);
  DrawIconEx(dc, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
  int drawn = 0;
  for (int y = 0; y < size; y++) {
    for (int x = 0; x < size; x++) drawn += GetPixel(dc, x, y) != background;
  }
  const bool cornerClear = GetPixel(dc, 0, 0) == background;
  SelectObject(dc, old);
  DeleteObject(canvas);
  DeleteDC(dc);
  if (!cornerClear) return "the corner is not transparent";
  if (drawn == 0) return "nothing is drawn";
  return "";
}

void CheckIcon(const std::string &exe) {
  // As Explorer and a shortcut take it: the file's first icon, both sizes.
  HICON large = nullptr, small = nullptr;
  const UINT groups = ExtractIconExA(exe.c_str(), -1, nullptr, nullptr, 0);
  ExtractIconExA(exe.c_str(), 0, &large, &small, 1);
  Check(groups == 1 && large && small, "the exe has one icon, in a large and a small size: " +
                                           std::to_string(groups) + " icon(s)");
  if (large) DestroyIcon(large);
  if (small) DestroyIcon(small);

  // Each size drawn for it, as the window system picks it from the group.
  HMODULE module = LoadLibraryExA(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  HRSRC group = module ? FindResourceA(module, MAKEINTRESOURCEA(1), RT_GROUP_ICON) : nullptr;
  BYTE *directory =
      group ? static_cast<BYTE *>(LockResource(LoadResource(module, group))) : nullptr;
  // The group: a 6-byte head (its count at 4), then 14 bytes an image,
  // the width first (0 for 256) and the image's id last.
  std::string sizes;
  const int count = directory ? directory[4] | directory[5] << 8 : 0;
  for (int i = 0; i < count; i++) {
    const BYTE *entry = directory + 6 + 14 * i;
    sizes += (sizes.empty() ? "" : " ") + std::to_string(entry[0] ? entry[0] : 256);
  }
  Check(sizes == "16 32 48", "icon resource 1 holds images of 16, 32 and 48 pixels: " +
                                 (directory ? sizes : std::string("no such resource")));
  for (int i = 0; i < count; i++) {
    const BYTE *entry = directory + 6 + 14 * i;
    const int size = entry[0] ? entry[0] : 256, own = entry[12] | entry[13] << 8;
    const int id = LookupIconIdFromDirectoryEx(directory, TRUE, size, size, LR_DEFAULTCOLOR);
    HRSRC image = id == own ? FindResourceA(module, MAKEINTRESOURCEA(id), RT_ICON) : nullptr;
    HICON icon = nullptr;
    if (image) {
      BYTE *bits = static_cast<BYTE *>(LockResource(LoadResource(module, image)));
      icon = CreateIconFromResourceEx(bits, SizeofResource(module, image), TRUE, 0x00030000, size,
                                      size, LR_DEFAULTCOLOR);
    }
    const std::string problem = icon    ? DrawnIcon(icon, size)
                                : image ? "cannot be decoded"
                                        : "not the image picked for its size";
    if (icon) DestroyIcon(icon);
    Check(problem.empty(), "icon " + std::to_string(size) + " pixels: " +
                               (problem.empty() ? "drawn, with a transparent corner" : problem));
  }
  if (module) FreeLibrary(module);
}

// --- Manifest ---------------------------------------------------------------

void CheckManifest(const std::string &exe) {
  HMODULE module = LoadLibraryExA(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  HRSRC found = module ? FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24)) : nullptr;
  std::string xml;
  if (found) {
    const char *data = static_cast<const char *>(LockResource(LoadResource(module, found)));
    if (data) xml.assign(data, SizeofResource(module, found));
  }
  if (module) FreeLibrary(module);
  Check(!xml.empty(), "the exe holds a manifest as resource 1");
  const struct {
    const char *what;
    const char *text;
  } wanted[] = {
      {"runs as the invoker, never elevated", "level=\"asInvoker\""},
      {"supports Windows Vista", "{e2011457-1546-43c5-a5fe-008deee3d3f0}"},
      {"supports Windows 7", "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"},
      {"supports Windows 8", "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}"},
      {"supports Windows 8.1", "{1f676c76-80e1-4239-95bb-83d0f6d0da78}"},
      {"supports Windows 10 and 11", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"},
      {"per-monitor v2 DPI awareness, then system", ">PerMonitorV2, System</dpiAwareness>"},
      {"system DPI awareness before Windows 10", ">true</dpiAware>"},
  };
  for (const auto &w : wanted)
    Check(xml.find(w.text) != std::string::npos, std::string("manifest: ") + w.what);
  Check(xml.find("activeCodePage") == std::string::npos,
        "manifest: keeps the system's ANSI code page");
}

// --- A display of 144 pixels per inch ---------------------------------------

// Sets the display's pixels per inch for processes started from now on,
// and puts the old value back when it goes.
class LogPixels {
 public:
  explicit LogPixels(DWORD dpi) {
    RegCreateKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, nullptr, 0, KEY_ALL_ACCESS,
                    nullptr, &key_, nullptr);
    DWORD size = sizeof old_;
    had_ = RegQueryValueExA(key_, "LogPixels", nullptr, nullptr, reinterpret_cast<BYTE *>(&old_),
                            &size) == ERROR_SUCCESS;
    RegSetValueExA(key_, "LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&dpi),
                   sizeof dpi);
  }
  ~LogPixels() {
    if (had_) {
      RegSetValueExA(key_, "LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&old_),
                     sizeof old_);
    } else {
      RegDeleteValueA(key_, "LogPixels");
    }
    RegCloseKey(key_);
  }
  LogPixels(const LogPixels &) = delete;
  LogPixels &operator=(const LogPixels &) = delete;

 private:
  HKEY key_ = nullptr;
  DWORD old_ = 0;
  bool had_ = false;
};

std::string Rect(const RECT &r) {
  return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ") sized (" +
         std::to_string(r.right - r.left) + "," + std::to_string(r.bottom - r.top) + ")";
}

bool Ends(Process &tobrel) {
  DWORD code = 1;
  if (tobrel.WaitExit(kExitWaitMs, code)) return code == 0;
  tobrel.Terminate();
  return false;
}

void CheckMenuAtPoint(const std::string &exe, const std::string &vqhost, const std::string &work) {
  Host host;
  Process tobrel;
  std::string error;
  if (!host.Start(vqhost, "red green", work, error) || !tobrel.Start(exe, "100 200", work, error)) {
    Check(false, "144 dpi: start the host and tobrel: " + error);
    return;
  }
  RECT r = {};
  if (HWND menu = WaitMenu(tobrel.Pid())) GetWindowRect(menu, &r);
  // Left open for a screenshot when asked for.
  if (GetEnvironmentVariableA("TOBREL_HOLD_MENU_MS", nullptr, 0)) {
    char ms[16] = {};
    GetEnvironmentVariableA("TOBREL_HOLD_MENU_MS", ms, sizeof ms);
    Sleep(static_cast<DWORD>(std::atoi(ms)));
  }
  PressKey(VK_ESCAPE);
  Check(r.left == 100 && r.top == 200,
        "144 dpi: the menu's top-left corner is at (100,200): " + Rect(r));
  Check(Ends(tobrel), "144 dpi: the menu run ends with exit code 0");
}

void CheckErrorForm(const std::string &exe, const std::string &vqhost, const std::string &work) {
  Host host;
  Process tobrel;
  std::string error;
  if (!host.Start(vqhost, "red green", work, error) || !tobrel.Start(exe, "a 5", work, error)) {
    Check(false, "144 dpi: start the host and tobrel: " + error);
    return;
  }
  if (HWND box = WaitMessageBox(tobrel.Pid())) PostMessageA(box, WM_COMMAND, IDOK, 0);
  const HWND form = WaitTopLevel(tobrel.Pid(), [](HWND w) {
    return IsWindowVisible(w) && ClassOf(w) != kMessageBoxClass && TextOf(w) == "tobrel";
  });
  Check(form != nullptr, "144 dpi: the form is shown after the error box");
  if (!form) return;
  RECT r = {};
  GetWindowRect(form, &r);
  const LONG w = r.right - r.left, h = r.bottom - r.top;
  // Asked for 168 by 96; Wine widens it to its minimum tracking width, 170.
  Check(r.left == 192 && r.top == 133 && (w == 168 || w == 170) && h == 96,
        "144 dpi: the form is at (192,133) sized (168 or 170,96): " + Rect(r));
  // Its font lives in tobrel's own GDI table, out of reach from here: the
  // calling script reads its height from Wine's font trace.
  PostMessageA(form, WM_CLOSE, 0, 0);
  Check(Ends(tobrel), "144 dpi: the form run ends with exit code 0 once it is closed");
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s TOBREL_EXE VQHOST_EXE WORK_FOLDER\n", argv[0]);
    return 2;
  }
  const std::string exe = argv[1], vqhost = argv[2], work = argv[3];
  CheckVersionInfo(exe, TOBREL_VERSION);
  CheckIcon(exe);
  CheckManifest(exe);
  {
    LogPixels dpi(144);
    CheckMenuAtPoint(exe, vqhost, work);
    CheckErrorForm(exe, vqhost, work);
  }
  std::printf("%zu failed\n", failures.size());
  return failures.empty() ? 0 : 1;
}
