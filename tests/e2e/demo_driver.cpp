// The demo's Windows side: runs the tobrel.exe of a demo folder against a
// vqhost holding a query, lets the shell take a screenshot while the menu
// is open, chooses the second entry and writes a report (UTF-8).
//
//   demo_driver.exe FOLDER TRACE_FILE VQHOST_EXE X Y WORD...
//
// FOLDER holds tobrel.exe and its history; the driver writes there
// "menu-open" once the menu shows and waits (bounded) for "shot-done".
// TRACE_FILE is where Wine's menu trace of this run goes (WINEDEBUG set by
// the caller): the menu's entries cannot be read from another process, so
// the report takes them from what tobrel handed to the window system.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "desktop.h"

using namespace e2e;

namespace {

std::string Utf8FromWide(const std::wstring& w) {
  if (w.empty()) return "";
  const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0,
                                    nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), &out[0], n, nullptr,
                      nullptr);
  return out;
}

std::string Utf8FromAnsi(const std::string& a) {
  if (a.empty()) return "";
  const int n = MultiByteToWideChar(CP_ACP, 0, a.data(), static_cast<int>(a.size()), nullptr, 0);
  std::wstring w(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, a.data(), static_cast<int>(a.size()), &w[0], n);
  return Utf8FromWide(w);
}

std::vector<std::string> SplitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::string cur;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(cur);
      cur.clear();
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else {
      cur.push_back(c);
    }
  }
  if (!cur.empty()) lines.push_back(cur);
  return lines;
}

// A menu entry as Wine traced it.
struct TracedItem {
  bool separator;
  std::string text;  // UTF-8
};

struct TracedMenu {
  std::string handle;
  std::vector<TracedItem> items;
};

// Undoes Wine's debugstr_w quoting: L"..." with \n \r \t \" \\ and \XXXX.
std::string UnquoteWide(const std::string& s, size_t start) {
  std::wstring w;
  for (size_t i = start; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '"') break;
    if (c != '\\' || i + 1 >= s.size()) {
      w.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
      continue;
    }
    const char e = s[++i];
    if (e == 'n') {
      w.push_back(L'\n');
    } else if (e == 'r') {
      w.push_back(L'\r');
    } else if (e == 't') {
      w.push_back(L'\t');
    } else if (e == '"' || e == '\\') {
      w.push_back(static_cast<wchar_t>(e));
    } else {
      w.push_back(static_cast<wchar_t>(std::stoul(s.substr(i, 4), nullptr, 16)));
      i += 3;
    }
  }
  return Utf8FromWide(w);
}

bool TakeAfter(const std::string& line, const std::string& key, std::string& rest) {
  const size_t at = line.find(key);
  if (at == std::string::npos) return false;
  rest = line.substr(at + key.size());
  return true;
}

// The menus one process built and the one it tracked. Wine 8.0 traces
// (with +pid): "create_menu return 0xH", then per entry "InsertMenuW hMenu
// H, ..." or "insert_menu_item inserting at N", followed by
// "set_menu_item_info to: { ID=.., Text=L"..." }" or "{ ID=0x0,
// fType=sep, ... }", and "NtUserTrackPopupMenuEx hmenu 0xH ...".
bool ParseTrace(const std::string& trace, DWORD pid, TracedMenu& shown) {
  char prefix[16];
  std::snprintf(prefix, sizeof(prefix), "%04lx:", static_cast<unsigned long>(pid));
  std::vector<TracedMenu> menus;
  size_t current = 0;
  size_t insertAt = 0;
  auto find = [&](const std::string& handle) {
    for (size_t i = 0; i < menus.size(); ++i)
      if (menus[i].handle == handle) return i;
    menus.push_back({handle, {}});
    return menus.size() - 1;
  };
  auto normal = [](std::string h) {
    // "0001006E" and "0x1006e" name the same menu.
    if (h.compare(0, 2, "0x") == 0) h = h.substr(2);
    for (char& c : h) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    const size_t nz = h.find_first_not_of('0');
    return nz == std::string::npos ? std::string("0") : h.substr(nz);
  };
  bool tracked = false;
  bool inserting = false;  // an info line not after an insertion modifies an entry
  for (const std::string& line : SplitLines(trace)) {
    if (line.compare(0, std::strlen(prefix), prefix) != 0) continue;
    std::string rest;
    if (TakeAfter(line, "trace:menu:create_menu return ", rest)) {
      current = find(normal(rest));
      insertAt = menus[current].items.size();
    } else if (TakeAfter(line, "trace:menu:InsertMenuW hMenu ", rest)) {
      current = find(normal(rest.substr(0, rest.find(','))));
      insertAt = menus[current].items.size();
    } else if (TakeAfter(line, "trace:menu:insert_menu_item inserting at ", rest)) {
      insertAt = std::stoul(rest);
      inserting = true;
    } else if (TakeAfter(line, "trace:menu:set_menu_item_info to: ", rest) && inserting &&
               !menus.empty()) {
      inserting = false;
      TracedItem item = {rest.find("fType=sep") != std::string::npos, ""};
      const size_t text = rest.find("Text=L\"");
      if (text != std::string::npos) item.text = UnquoteWide(rest, text + 7);
      std::vector<TracedItem>& items = menus[current].items;
      if (insertAt > items.size()) insertAt = items.size();
      items.insert(items.begin() + static_cast<long>(insertAt), item);
      ++insertAt;
    } else if (TakeAfter(line, "trace:menu:NtUserTrackPopupMenuEx hmenu ", rest)) {
      shown = menus[find(normal(rest.substr(0, rest.find(' '))))];
      tracked = true;
    }
  }
  return tracked;
}

std::string Quoted(const std::string& utf8) { return "\"" + utf8 + "\""; }

void ReportLines(std::string& out, const char* title, const std::string& ansiBytes, bool exists) {
  out += title;
  if (!exists) {
    out += " (no file)\n";
    return;
  }
  const std::vector<std::string> lines = SplitLines(ansiBytes);
  if (lines.empty()) out += " (empty)";
  out += "\n";
  for (size_t i = 0; i < lines.size(); ++i)
    out += "    " + std::to_string(i + 1) + ". " + Quoted(Utf8FromAnsi(lines[i])) + "\n";
}

int Run(int argc, char** argv) {
  if (argc < 6) {
    std::fprintf(stderr, "usage: %s FOLDER TRACE_FILE VQHOST_EXE X Y WORD...\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1], traceFile = argv[2], vqhost = argv[3];
  const std::string point = std::string(argv[4]) + " " + argv[5];
  std::string words;
  for (int i = 6; i < argc; ++i) words += (i > 6 ? " " : "") + std::string(argv[i]);
  const std::string exe = JoinPath(folder, "tobrel.exe");
  const std::string dat = JoinPath(folder, "tobrel.dat");
  std::string report, error;

  std::string datBefore;
  const bool hadDat = ReadFileBytes(dat, datBefore);

  Host host;
  if (!host.StartWithWords(vqhost, words, folder, error)) {
    std::fprintf(stderr, "demo: %s\n", error.c_str());
    return 1;
  }
  const std::string fieldBefore = host.FieldText();

  Process tobrel;
  if (!tobrel.Start(exe, point, folder, error)) {
    std::fprintf(stderr, "demo: %s\n", error.c_str());
    return 1;
  }
  const HWND menu = WaitMenu(tobrel.Pid());
  if (!menu) {
    std::fprintf(stderr, "demo: tobrel showed no menu\n");
    return 1;
  }
  RECT r = {};
  GetWindowRect(menu, &r);
  char rect[96];
  std::snprintf(rect, sizeof(rect), "%ld %ld %ld %ld\n", r.left, r.top, r.right - r.left,
                r.bottom - r.top);
  WriteFileBytes(JoinPath(folder, "menu-open"), rect);
  if (!WaitUntil([&] { return FileExists(JoinPath(folder, "shot-done")); }, 15000))
    std::fprintf(stderr, "demo: no screenshot was taken, going on\n");

  // Under Wine the first Down selects the first entry: two reach the second.
  PressKeys({VK_DOWN, VK_DOWN, VK_RETURN});
  DWORD code = 0;
  if (!tobrel.WaitExit(kExitWaitMs, code)) {
    tobrel.Terminate();
    std::fprintf(stderr, "demo: tobrel did not end\n");
    return 1;
  }
  const std::string fieldAfter = host.FieldText();
  host.End();
  std::string datAfter;
  const bool hasDat = ReadFileBytes(dat, datAfter);

  report += "host field before:  " + Quoted(Utf8FromAnsi(fieldBefore)) + "\n";
  ReportLines(report, "history before:", datBefore, hadDat);
  report += "started:            tobrel.exe " + point + "\n";
  char where[96];
  std::snprintf(where, sizeof(where), "menu window:        at (%ld,%ld), %ldx%ld pixels\n",
                r.left, r.top, r.right - r.left, r.bottom - r.top);
  report += where;

  std::string trace;
  TracedMenu shown;
  if (ReadFileBytes(traceFile, trace) && ParseTrace(trace, tobrel.Pid(), shown)) {
    report += "menu entries, as tobrel gave them to the window system:\n";
    int n = 0;
    for (const TracedItem& item : shown.items) {
      if (item.separator) {
        report += "         ----------------\n";
        continue;
      }
      ++n;
      report += std::string(n < 10 ? "     " : "    ") + std::to_string(n) + ". " +
                Quoted(item.text) + "\n";
    }
  } else {
    report += "menu entries:       (no menu trace found in " + traceFile + ")\n";
  }
  report += "chosen:             the second entry (Down, Down, Enter)\n";
  const std::vector<std::string> after = SplitLines(datAfter);
  report += "query captured:     " +
            (after.empty() ? std::string("(none in the history)")
                           : Quoted(Utf8FromAnsi(after[0])) + " (the history's new first line)") +
            "\n";
  ReportLines(report, "history after:", datAfter, hasDat);
  report += "host field after:   " + Quoted(Utf8FromAnsi(fieldAfter)) + "\n";
  report += "tobrel exit code:   " + std::to_string(code) + "\n";
  WriteFileBytes(JoinPath(folder, "report.txt"), report);
  return code == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) { return Run(argc, argv); }
