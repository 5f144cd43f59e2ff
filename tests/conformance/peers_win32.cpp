// The peers under Wine: the suite's exe again as a host or another
// application (role "window"), and threads of the suite's own process
// that answer its menus and boxes with keys, as a user would.
#include <cstdlib>
#include <string>
#include <vector>

#include "conformance.h"
#include "peers.h"

namespace conformance::peers {

namespace {

// Sent to a role's window: its thread replies, then takes no message for
// wParam ms (INFINITE: it hangs).
constexpr UINT kBusy = WM_APP + 1;
// Posted to a role's window: once a popup menu of process wParam shows,
// the window takes the foreground.
constexpr UINT kFrontAtMenu = WM_APP + 2;
constexpr UINT_PTR kMenuTimer = 1;
constexpr int kFieldId = 1;
constexpr int kOtherId = 2;

RoleProcess g_host;
App g_hostApp;
std::vector<HANDLE> g_drivers;
DWORD g_watchedProcess = 0;
HWND g_lastFocus = nullptr;  // of the role's window while inactive

std::string Hex(const std::string &bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

std::string FromHex(const std::string &hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    out += static_cast<char>(std::strtoul(hex.substr(i, 2).c_str(), nullptr, 16));
  return out;
}

struct Search {
  DWORD process;
  const char *className;  // null: any class
  bool visibleOnly;
  HWND found;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM param) {
  Search &s = *reinterpret_cast<Search *>(param);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != s.process) return TRUE;
  if (s.visibleOnly && !IsWindowVisible(window)) return TRUE;
  char cls[64] = "";
  GetClassNameA(window, cls, sizeof cls);
  if (s.className != nullptr && lstrcmpiA(cls, s.className) != 0) return TRUE;
  s.found = window;
  return FALSE;
}

HWND TopLevelOf(DWORD process, const char *className, bool visibleOnly) {
  Search s{process, className, visibleOnly, nullptr};
  EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&s));
  return s.found;
}

template <class F>
bool WaitFor(F done, DWORD ms) {
  for (DWORD waited = 0; waited < ms; waited += 5) {
    if (done()) return true;
    Sleep(5);
  }
  return done();
}

LRESULT CALLBACK RoleWindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case kBusy:
      ReplyMessage(0);
      Sleep(static_cast<DWORD>(wParam));
      return 0;
    case kFrontAtMenu:
      g_watchedProcess = static_cast<DWORD>(wParam);
      SetTimer(window, kMenuTimer, 5, nullptr);
      return 0;
    case WM_ACTIVATE:
      // As the host does: its focus comes back where it was, not on its
      // frame, where DefWindowProc would put it.
      if (LOWORD(wParam) == WA_INACTIVE) {
        const HWND focus = GetFocus();
        if (focus != nullptr && IsChild(window, focus)) g_lastFocus = focus;
      } else if (HIWORD(wParam) == 0 && g_lastFocus != nullptr) {
        SetFocus(g_lastFocus);
      }
      return 0;
    case WM_SETFOCUS:
      if (g_lastFocus != nullptr) SetFocus(g_lastFocus);
      return 0;
    case WM_TIMER:
      if (wParam == kMenuTimer && TopLevelOf(g_watchedProcess, "#32768", true) != nullptr) {
        KillTimer(window, kMenuTimer);
        SetForegroundWindow(window);
      }
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(window, msg, wParam, lParam);
  }
}

App FindApp(const RoleProcess &role, const char *className) {
  App app;
  app.window = TopLevelOf(role.id, className, false);
  app.field = GetDlgItem(app.window, kFieldId);
  app.other = GetDlgItem(app.window, kOtherId);
  app.thread = role.thread;
  return app;
}

App StartWindowRole(const char *kind, const std::string &className, const std::string &fieldText,
                    bool behind, RoleProcess &role) {
  const HWND front = GetForegroundWindow();
  if (!StartRole("window", {kind, className, Hex(fieldText), behind ? "behind" : "front"}, role))
    return App{};
  App app = FindApp(role, className.c_str());
  if (!behind) WaitFor([&] { return GetForegroundWindow() == app.window; }, 2000);
  if (behind && front != nullptr) SetForegroundWindow(front);
  return app;
}

// Presses and lets go of each key, as a user's fingers would.
void Press(const std::vector<BYTE> &keys) {
  for (BYTE vk : keys) {
    keybd_event(vk, 0, 0, 0);
    keybd_event(vk, 0, KEYEVENTF_KEYUP, 0);
    Sleep(20);
  }
}

struct MenuAnswer {
  int index;  // -1: Escape
};

DWORD WINAPI AnswerMenu(LPVOID param) {
  const MenuAnswer answer = *static_cast<MenuAnswer *>(param);
  delete static_cast<MenuAnswer *>(param);
  HWND menuWindow = nullptr;
  if (!WaitFor(
          [&] {
            return (menuWindow = TopLevelOf(GetCurrentProcessId(), "#32768", true)) != nullptr;
          },
          10000))
    return 1;
  Sleep(50);
  if (answer.index < 0) {
    Press({VK_ESCAPE});
    return 0;
  }
  // Down skips separators: one press for each entry up to the chosen one.
  const HMENU menu = reinterpret_cast<HMENU>(SendMessageA(menuWindow, MN_GETHMENU, 0, 0));
  std::vector<BYTE> keys;
  for (int i = 0; i <= answer.index; ++i) {
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE;
    GetMenuItemInfoA(menu, static_cast<UINT>(i), TRUE, &info);
    if ((info.fType & MFT_SEPARATOR) == 0) keys.push_back(VK_DOWN);
  }
  keys.push_back(VK_RETURN);
  Press(keys);
  return 0;
}

DWORD WINAPI AnswerBox(LPVOID param) {
  const DWORD delay = static_cast<DWORD>(reinterpret_cast<UINT_PTR>(param));
  const DWORD start = GetTickCount();
  if (!WaitFor([] { return TopLevelOf(GetCurrentProcessId(), "#32770", true) != nullptr; },
               delay + 3000))
    return 1;
  const DWORD waited = GetTickCount() - start;
  Sleep(waited < delay ? delay - waited : 20);
  Press({VK_RETURN});
  return 0;
}

void StartDriver(LPTHREAD_START_ROUTINE body, void *param) {
  if (HANDLE thread = CreateThread(nullptr, 0, body, param, 0, nullptr))
    g_drivers.push_back(thread);
}

}  // namespace

App StartHost(const std::string &fieldText) {
  CloseHost();
  g_hostApp = StartWindowRole("host", "VQWindow", fieldText, false, g_host);
  return g_hostApp;
}

App StartOtherApp(const std::string &className, const std::string &fieldText, bool behind) {
  RoleProcess role;
  return StartWindowRole("app", className, fieldText, behind, role);
}

void HostBusy(int ms) {
  DWORD_PTR result = 0;
  SendMessageTimeoutA(g_hostApp.window, kBusy, ms == kForever ? INFINITE : static_cast<DWORD>(ms),
                      0, SMTO_NORMAL, 5000, &result);
}

void CloseHost() {
  EndRole(g_host);
  g_hostApp = App{};
}

// As the user leaves it, from outside its process.
void MinimizeHost() {
  ShowWindow(g_hostApp.window, SW_MINIMIZE);
  WaitFor([] { return IsIconic(g_hostApp.window) != FALSE; }, 2000);
}

void DisableHost() { EnableWindow(g_hostApp.window, FALSE); }

HWND FocusOf(DWORD thread) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  return GetGUIThreadInfo(thread, &info) ? info.hwndFocus : nullptr;
}

int WindowGivenTheShortcutKey(WORD key) {
  RoleProcess role;
  if (!StartRole("shortcut", {std::to_string(key)}, role, key)) return -2;
  const DWORD code = WaitRole(role, 10000);
  return code == STILL_ACTIVE ? -2 : static_cast<int>(code);
}

// Wine has neither.
void TheProgramHasNoForegroundRight() {}
void HostRunsAsAdministrator() {}

void ForegroundTakenInTheNextMenu() {
  const App app = StartOtherApp("Notification", "notification", true);
  PostMessageA(app.window, kFrontAtMenu, GetCurrentProcessId(), 0);
}

void ChooseInTheNextMenu(int index) { StartDriver(AnswerMenu, new MenuAnswer{index}); }
void DismissTheNextMenu() { StartDriver(AnswerMenu, new MenuAnswer{-1}); }
void AnswerTheNextBox(int delayMs) {
  StartDriver(AnswerBox, reinterpret_cast<void *>(static_cast<UINT_PTR>(delayMs)));
}

void EndAll() {
  for (HANDLE thread : g_drivers) {
    if (WaitForSingleObject(thread, 3000) != WAIT_OBJECT_0) TerminateThread(thread, 1);
    CloseHandle(thread);
  }
  g_drivers.clear();
  CloseHost();
}

}  // namespace conformance::peers

// args: host|app CLASS FIELD_TEXT_HEX front|behind
CONFORMANCE_ROLE(window) {
  using namespace conformance::peers;
  if (argc < 4) return 2;
  const bool host = std::string(argv[0]) == "host";
  WNDCLASSA wc{};
  wc.lpfnWndProc = RoleWindowProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = argv[1];
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  RegisterClassA(&wc);
  HWND window = CreateWindowExA(0, argv[1], argv[1], WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100,
                                320, 200, nullptr, nullptr, wc.hInstance, nullptr);
  const DWORD editStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE | ES_AUTOVSCROLL;
  HWND field = CreateWindowExA(0, "EDIT", "", editStyle, 10, 10, 280, 60, window,
                               reinterpret_cast<HMENU>(kFieldId), wc.hInstance, nullptr);
  SetWindowTextA(field, FromHex(argv[2]).c_str());
  HWND focused = field;
  if (host) {
    focused = CreateWindowExA(0, "EDIT", "Search", editStyle, 10, 80, 280, 60, window,
                              reinterpret_cast<HMENU>(kOtherId), wc.hInstance, nullptr);
  }
  if (std::string(argv[3]) == "front") SetForegroundWindow(window);
  SetFocus(focused);
  g_lastFocus = focused;
  conformance::RoleReady();
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return 0;
}

// Exits with the index of its window that holds the key (argv[0]), or -1.
CONFORMANCE_ROLE(shortcut) {
  if (argc < 1) return -2;
  const LRESULT key = std::atoi(argv[0]);
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "ConformanceShortcut";
  RegisterClassA(&wc);
  const DWORD styles[] = {WS_POPUP, WS_OVERLAPPEDWINDOW, WS_OVERLAPPEDWINDOW};
  HWND windows[3];
  for (int i = 0; i < 3; ++i) {
    windows[i] = CreateWindowExA(0, wc.lpszClassName, "", styles[i], 0, 0, 200, 100, nullptr,
                                 nullptr, wc.hInstance, nullptr);
  }
  conformance::RoleReady();
  for (int i = 0; i < 3; ++i) {
    if (SendMessageA(windows[i], WM_GETHOTKEY, 0, 0) == key) return i;
  }
  return -1;
}
