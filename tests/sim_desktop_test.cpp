// The simulated desktop's own rules, where the program's tests would go
// wrong silently if the simulation did.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "journal.h"
#include "picker/run_identity.h"
#include "sim/sim.h"

namespace {

// What the test window's procedure saw and how it behaves.
struct TestWindowState {
  std::vector<WPARAM> commands;
  bool quitOnDestroy = true;
  bool ignoreClose = false;
};
TestWindowState g_window;

LRESULT CALLBACK TestWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_COMMAND:
      g_window.commands.push_back(wParam);
      return 0;
    case WM_CLOSE:
      if (g_window.ignoreClose) return 0;
      break;
    case WM_DESTROY:
      if (g_window.quitOnDestroy) PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

class SimDesktop : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::Reset();
    // Other runs save by the rule given; here, the query on top.
    sim::OtherRunsSaveAs(
        [](const std::string &bytes, const std::string &query) { return query + "\r\n" + bytes; });
    g_window = TestWindowState{};
  }

  static HWND MakeWindow(DWORD style) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = TestWindowProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "SimTestWindow";
    RegisterClassA(&wc);
    return CreateWindowExA(0, "SimTestWindow", "Title", style, 10, 20, 300, 200, nullptr, nullptr,
                           wc.hInstance, nullptr);
  }
};

TEST_F(SimDesktop, SilentFieldAnswersNothingAndKeepsItsText) {
  const sim::Host host = sim::StartHost("query");
  sim::SetAnswering(host.field, false);
  char buffer[8] = "#######";
  EXPECT_EQ(SendMessageA(host.field, WM_GETTEXTLENGTH, 0, 0), 0);
  EXPECT_EQ(SendMessageA(host.field, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer)),
            0);
  EXPECT_STREQ(buffer, "#######");
  SendMessageA(host.field, EM_SETSEL, 0, -1);
  SendMessageA(host.field, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("new"));
  EXPECT_EQ(sim::TextOf(host.field), "query");
}

TEST_F(SimDesktop, ReplaceSelectionReplacesWhatIsSelected) {
  struct Case {
    const char *name;
    bool select;
    int start, end;
    std::string result;
  };
  const Case cases[] = {
      {"all", true, 0, -1, "new"},
      {"past the end", true, 0, 100, "new"},
      {"tail", true, 4, 8, "old new"},
      {"never selected: caret at the start", false, 0, 0, "newold text"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    sim::Reset();
    const sim::Host host = sim::StartHost("old text");
    if (c.select) SendMessageA(host.field, EM_SETSEL, static_cast<WPARAM>(c.start), c.end);
    SendMessageA(host.field, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("new"));
    EXPECT_EQ(sim::TextOf(host.field), c.result);
  }
}

void PressAltK() {
  keybd_event(VK_MENU, 0, 0, 0);
  keybd_event(0x4B, 0, 0, 0);
  keybd_event(0x4B, 0, KEYEVENTF_KEYUP, 0);
  keybd_event(VK_MENU, 0, KEYEVENTF_KEYUP, 0);
}

TEST_F(SimDesktop, AltKMovesHostFocusOnlyWhenHostIsForeground) {
  struct Key {
    BYTE vk;
    bool up;
  };
  const Key altDown{VK_MENU, false}, altUp{VK_MENU, true}, kDown{0x4B, false}, kUp{0x4B, true};
  const std::vector<Key> altK = {altDown, kDown, kUp, altUp};
  struct Case {
    const char *name;
    std::function<void()> before;
    std::vector<Key> keys;
    bool fieldFocused;
  };
  const Case cases[] = {
      {"Alt+K", [] {}, altK, true},
      {"K alone", [] {}, {kDown, kUp}, false},
      {"Alt released before K", [] {}, {altDown, altUp, kDown, kUp}, false},
      {"other application in front", [] { sim::StartOtherApp("Notepad", "memo"); }, altK, false},
      {"host ignores the keys", [] { sim::SetHostIgnoresAltK(true); }, altK, false},
      // As an accelerator: Ctrl+Alt+K or Shift+Alt+K is another key.
      {"the user holds Ctrl", [] { sim::HoldKey(VK_LCONTROL, 1000); }, altK, false},
      {"the user holds the right Ctrl", [] { sim::HoldKey(VK_RCONTROL, 1000); }, altK, false},
      {"the user holds Shift", [] { sim::HoldKey(VK_RSHIFT, 1000); }, altK, false},
      {"the user holds a Windows key", [] { sim::HoldKey(VK_RWIN, 1000); }, altK, false},
      {"the user holds Alt", [] { sim::HoldKey(VK_LMENU, 1000); }, altK, true},
      {"Ctrl let go before the keys", [] { sim::HoldKey(VK_LCONTROL, 0); }, altK, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    sim::Reset();
    const sim::Host host = sim::StartHost("query");
    c.before();
    for (const Key &key : c.keys) keybd_event(key.vk, 0, key.up ? KEYEVENTF_KEYUP : 0, 0);
    Sleep(100);
    // Behind another window the host keeps no focus: it shows once it is back.
    SetForegroundWindow(host.window);
    EXPECT_EQ(sim::FocusOf(sim::kHostThread), c.fieldFocused ? host.field : host.other);
  }
}

TEST_F(SimDesktop, HostHandlesAltKOnlyOnceItHasHadTimeToRun) {
  struct Case {
    const char *name;
    // What the program does once it has pressed the keys.
    std::function<void(const sim::Host &)> then;
    bool fieldFocused;
  };
  const Case cases[] = {
      {"goes straight on", [](const sim::Host &) {}, false},
      {"sends the host a message",
       [](const sim::Host &host) { SendMessageA(host.field, WM_GETTEXTLENGTH, 0, 0); }, false},
      {"sleeps 99 ms", [](const sim::Host &) { Sleep(99); }, false},
      {"sleeps 100 ms", [](const sim::Host &) { Sleep(100); }, true},
      {"sleeps 60 ms twice",
       [](const sim::Host &) {
         Sleep(60);
         Sleep(60);
       },
       true},
      {"waits for messages",
       [](const sim::Host &) {
         MSG msg;
         GetMessageA(&msg, nullptr, 0, 0);
       },
       true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    sim::Reset();
    const sim::Host host = sim::StartHost("query");
    PressAltK();
    c.then(host);
    EXPECT_EQ(sim::FocusOf(sim::kHostThread), c.fieldFocused ? host.field : host.other);
  }
}

// Under Wine a minimized or disabled host keeps the focus on its window
// itself, and Alt+K reaches no field, until it is restored.
TEST_F(SimDesktop, AMinimizedOrDisabledHostKeepsTheFocusItself) {
  struct Case {
    const char *name;
    void (*leave)();
    bool restore;
    HWND (*focusAfterAltK)(const sim::Host &);
  } cases[] = {
      {"minimized", sim::MinimizeHost, false, [](const sim::Host &h) { return h.window; }},
      {"minimized, then restored", sim::MinimizeHost, true,
       [](const sim::Host &h) { return h.field; }},
      {"disabled", sim::DisableHost, false, [](const sim::Host &h) { return h.window; }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    sim::Reset();
    const sim::Host host = sim::StartHost("query");
    c.leave();
    if (c.restore) ShowWindow(host.window, SW_RESTORE);
    SetForegroundWindow(host.window);
    EXPECT_EQ(IsIconic(host.window), c.restore ? FALSE : c.leave == sim::MinimizeHost);
    PressAltK();
    Sleep(100);
    EXPECT_EQ(sim::FocusOf(sim::kHostThread), c.focusAfterAltK(host));
  }
}

TEST_F(SimDesktop, AHostDialogIsOwnedNotAChild) {
  const sim::Host host = sim::StartHost("query");
  const HWND edit = sim::HostShowsDialog("text");
  EXPECT_FALSE(IsWindowEnabled(host.window));
  EXPECT_EQ(sim::FocusOf(sim::kHostThread), edit);
  EXPECT_FALSE(IsChild(host.window, edit));
  EXPECT_TRUE(IsChild(host.window, host.field));
  EXPECT_FALSE(IsChild(host.window, host.window));
}

// A message to a busy thread waits until it runs; with a limit, only that
// long. Keys it got meanwhile take their full time once it runs.
TEST_F(SimDesktop, ABusyHostAnswersWhenItRunsAgain) {
  const sim::Host host = sim::StartHost("query");
  sim::HostBusy(0, 300);
  PressAltK();
  DWORD_PTR result = 0;
  EXPECT_EQ(SendMessageTimeoutA(host.window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 100, &result), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TIMEOUT));
  EXPECT_EQ(sim::SleptMilliseconds(), 100);
  EXPECT_NE(SendMessageTimeoutA(host.window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &result), 0);
  EXPECT_EQ(sim::SleptMilliseconds(), 300);
  Sleep(99);
  EXPECT_EQ(sim::FocusOf(sim::kHostThread), host.other);
  Sleep(1);
  EXPECT_EQ(sim::FocusOf(sim::kHostThread), host.field);

  sim::HostBusy(400, sim::kForever);
  Sleep(100);
  SendMessageA(host.field, WM_GETTEXTLENGTH, 0, 0);
  EXPECT_GE(sim::SleptMilliseconds(), 3600 * 1000);  // the user gave up long before
}

// UIPI: keys dropped, messages and the attachment refused.
TEST_F(SimDesktop, AHostRunAsAdministratorTakesNothingFromTheProgram) {
  const sim::Host host = sim::StartHost("query");
  sim::HostRunsAsAdministrator();
  PressAltK();
  Sleep(100);
  EXPECT_EQ(sim::FocusOf(sim::kHostThread), host.other);
  DWORD_PTR result = 0;
  EXPECT_EQ(SendMessageTimeoutA(host.field, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 100, &result),
            0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_FALSE(AttachThreadInput(sim::kProgramThread, sim::kHostThread, TRUE));
}

// Wine's asynchronous activation: asking again on each poll, as the
// program does, must not put the window off for good.
TEST_F(SimDesktop, AnotherThreadsWindowComesToTheFrontOnlyOnceTheActivationHasTaken) {
  const sim::Host host = sim::StartHost("query");
  const sim::Host other = sim::StartOtherApp("Notepad", "memo");
  sim::ActivationTakes(50);
  // Meanwhile no window is in front, as under Wine.
  EXPECT_TRUE(SetForegroundWindow(host.window));
  EXPECT_EQ(GetForegroundWindow(), nullptr);
  Sleep(30);
  EXPECT_TRUE(SetForegroundWindow(host.window));
  Sleep(19);
  EXPECT_EQ(GetForegroundWindow(), nullptr);
  Sleep(1);
  EXPECT_EQ(GetForegroundWindow(), host.window);
  // A window of the program's own thread comes at once, and a request
  // still on its way is dropped.
  const HWND own = MakeWindow(WS_OVERLAPPEDWINDOW);
  EXPECT_TRUE(SetForegroundWindow(other.window));
  EXPECT_TRUE(SetForegroundWindow(own));
  EXPECT_EQ(GetForegroundWindow(), own);
  Sleep(100);
  EXPECT_EQ(GetForegroundWindow(), own);
}

// STARTF_USEHOTKEY: the first top-level window that is no plain popup.
TEST_F(SimDesktop, HeldKeysAreDownUntilTheClockReachesTheirRelease) {
  sim::HoldKey(VK_LCONTROL, 30);
  sim::HoldKey(VK_RWIN, 10);
  EXPECT_NE(GetAsyncKeyState(VK_CONTROL) & 0x8000, 0);  // the generic key too
  EXPECT_NE(GetAsyncKeyState(VK_LCONTROL) & 0x8000, 0);
  EXPECT_EQ(GetAsyncKeyState(VK_RCONTROL), 0);
  EXPECT_NE(GetAsyncKeyState(VK_RWIN) & 0x8000, 0);
  Sleep(10);
  EXPECT_EQ(GetAsyncKeyState(VK_RWIN), 0);
  EXPECT_NE(GetAsyncKeyState(VK_CONTROL) & 0x8000, 0);
  Sleep(20);
  EXPECT_EQ(GetAsyncKeyState(VK_CONTROL), 0);
  // The program's own keys are seen until it lets them go.
  keybd_event(VK_MENU, 0, 0, 0);
  EXPECT_EQ(sim::KeysDown(), std::vector<BYTE>{VK_MENU});
  keybd_event(VK_MENU, 0, KEYEVENTF_KEYUP, 0);
  EXPECT_TRUE(sim::KeysDown().empty());
}

TEST_F(SimDesktop, AnotherRunEndingInFrontHandsTheActivationToTheDesktopLater) {
  const sim::Host host = sim::StartHost("query");
  const HWND form = sim::StartOtherRun(true, "C:\\t.dat", "saved");
  DWORD_PTR answer = 0;
  SendMessageTimeoutA(form, RegisterWindowMessageA(GiveWayMessageName), 0, 0, SMTO_ABORTIFHUNG,
                      1000, &answer);
  ASSERT_TRUE(sim::OtherRunEnded());
  EXPECT_TRUE(SetForegroundWindow(host.window));
  EXPECT_EQ(GetForegroundWindow(), host.window);
  Sleep(1);
  const HWND desktop = GetForegroundWindow();
  EXPECT_NE(desktop, host.window);
  EXPECT_EQ(GetWindowThreadProcessId(desktop, nullptr), sim::kDesktopThread);
  // Once only.
  EXPECT_TRUE(SetForegroundWindow(host.window));
  Sleep(1);
  EXPECT_EQ(GetForegroundWindow(), host.window);
}

TEST_F(SimDesktop, GetFocusSeesHostFocusOnlyWhileAttached) {
  const sim::Host host = sim::StartHost("query");
  PressAltK();
  Sleep(100);
  EXPECT_EQ(GetFocus(), nullptr);

  EXPECT_FALSE(AttachThreadInput(sim::kProgramThread, sim::kProgramThread, TRUE));
  EXPECT_FALSE(AttachThreadInput(sim::kProgramThread, sim::kOtherThread, TRUE));  // no windows
  EXPECT_TRUE(AttachThreadInput(GetCurrentThreadId(), sim::kHostThread, TRUE));
  EXPECT_EQ(sim::AttachedThreads(), 1);
  EXPECT_EQ(GetFocus(), host.field);

  EXPECT_TRUE(AttachThreadInput(GetCurrentThreadId(), sim::kHostThread, FALSE));
  EXPECT_FALSE(AttachThreadInput(GetCurrentThreadId(), sim::kHostThread, FALSE));
  EXPECT_EQ(sim::AttachedThreads(), 0);
  EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(SimDesktop, HandlesNeverRepeatAcrossDesktops) {
  const sim::Host before = sim::StartHost("old");
  sim::Reset();
  const sim::Host after = sim::StartHost("new");
  for (HWND old : {before.window, before.field, before.other}) {
    EXPECT_NE(old, after.window);
    EXPECT_NE(old, after.field);
    EXPECT_NE(old, after.other);
  }
  EXPECT_EQ(SendMessageA(before.field, WM_GETTEXTLENGTH, 0, 0), 0);
}

// A folder the test denies creating in: what the conformance suite cannot
// build under Wine, the error chosen and a file already there.
TEST_F(SimDesktop, AFolderDeniedCreatingFailsWithTheErrorGivenAndKeepsItsFiles) {
  const std::string path = "C:\\data\\f.txt";
  struct Case {
    const char *name;
    bool fileThere;
    DWORD disposition;
    DWORD error;  // ERROR_SUCCESS when it opens
  } cases[] = {
      {"existing file opened", true, OPEN_EXISTING, ERROR_SUCCESS},
      {"new file", false, CREATE_NEW, ERROR_DISK_FULL},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    sim::Reset();
    if (c.fileThere) sim::PutFile(path, "old");
    sim::DenyCreate("C:\\data\\", ERROR_DISK_FULL);
    SetLastError(0xDEAD);
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, c.disposition,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (c.error == ERROR_SUCCESS) {
      EXPECT_NE(h, INVALID_HANDLE_VALUE);
      EXPECT_EQ(sim::OpenFileHandles(), 1);
    } else {
      EXPECT_EQ(h, INVALID_HANDLE_VALUE);
      EXPECT_EQ(GetLastError(), c.error);
    }
  }
}

TEST_F(SimDesktop, CreateAlwaysEmptiesAndFullDiskWritesWhatFits) {
  const std::string path = "C:\\data\\f.txt";
  sim::PutFile(path, "old contents");
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(sim::FileBytes(path), "");

  sim::SetDiskFree(3);
  DWORD written = 99;
  EXPECT_FALSE(WriteFile(h, "hello", 5, &written, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
  EXPECT_EQ(written, 3u);
  EXPECT_FALSE(WriteFile(h, "!", 1, &written, nullptr));
  EXPECT_EQ(written, 0u);
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_EQ(sim::FileBytes(path), "hel");
  EXPECT_EQ(sim::OpenFileHandles(), 0);
}

TEST_F(SimDesktop, AFailedFlushLosesWhatTheHandleWroteSinceItsLastFlush) {
  const std::string path = "C:\\data\\f.txt";
  sim::PutDirectory("C:\\data");
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  EXPECT_TRUE(WriteFile(h, "kept", 4, &written, nullptr));
  EXPECT_TRUE(FlushFileBuffers(h));
  EXPECT_TRUE(WriteFile(h, " lost", 5, &written, nullptr));
  EXPECT_EQ(sim::FileBytes(path), "kept lost");
  sim::FailNextFlush();
  EXPECT_FALSE(FlushFileBuffers(h));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_LOST_WRITEBEHIND_DATA));
  EXPECT_EQ(sim::FileBytes(path), "kept");
  EXPECT_TRUE(FlushFileBuffers(h));  // once only
  EXPECT_TRUE(CloseHandle(h));
}

// The form's sizes are scaled with it: a font of -12 at 100 dpi is -12.5.
TEST_F(SimDesktop, MulDivRoundsHalfAwayFromZeroAsWindowsDoes) {
  struct Case {
    int number, numerator, denominator, expected;
  } cases[] = {
      {-12, 100, 96, -13}, {12, 100, 96, 13}, {112, 100, 96, 117}, {5, 1, 2, 3},
      {-5, 1, 2, -3},      {5, 1, -2, -3},    {7, 1, 0, -1},       {0x40000000, 4, 1, -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.number) + " * " + std::to_string(c.numerator) + " / " +
                 std::to_string(c.denominator));
    EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.expected);
  }
}

// Only a system that has GetDpiForWindow tells the monitor's scale; the
// display's stays what GetDeviceCaps reports.
TEST_F(SimDesktop, AWindowTellsItsMonitorsScaleWhereTheSystemCan) {
  for (bool tells : {true, false}) {
    SCOPED_TRACE(tells ? "tells" : "does not tell");
    sim::Reset();
    sim::SetDpi(120);
    sim::SetMonitorDpi(144, tells);
    HWND window = MakeWindow(0);
    FARPROC found = GetProcAddress(GetModuleHandleA("USER32.DLL"), "GetDpiForWindow");
    EXPECT_EQ(found != nullptr, tells);
    EXPECT_EQ(GetDpiForWindow(window), 144u);
    EXPECT_EQ(GetDpiForWindow(nullptr), 0u);
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 120);
    ReleaseDC(nullptr, screen);
  }
  EXPECT_EQ(GetModuleHandleA("shcore.dll"), nullptr);
}

TEST_F(SimDesktop, SetWindowPosKeepsThePlaceWithNoMove) {
  HWND window = MakeWindow(0);
  SetWindowPos(window, nullptr, 50, 60, 168, 96, SWP_NOMOVE | SWP_NOZORDER);
  const sim::ProgramWindow shown = sim::ProgramWindows()[0];
  EXPECT_EQ(std::make_pair(shown.x, shown.y), std::make_pair(10, 20));
  EXPECT_EQ(std::make_pair(shown.width, shown.height), std::make_pair(168, 96));
}

TEST_F(SimDesktop, MenuChoicePostsItsCommandOnceAndSeparatorsDismiss) {
  struct Case {
    const char *name;
    int choice;  // -1: dismissed
    std::vector<WPARAM> commands;
  };
  const Case cases[] = {
      {"entry", 0, {101}},
      {"separator", 1, {}},
      {"out of range", 5, {}},
      {"dismissed", -1, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    sim::Reset();
    g_window = TestWindowState{};
    HWND owner = MakeWindow(0);
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING | MF_CHECKED, 101, "one");
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    if (c.choice >= 0) sim::ChooseEntry(c.choice);
    EXPECT_TRUE(TrackPopupMenu(menu, TPM_LEFTALIGN, 5, 6, 0, owner, nullptr));
    EXPECT_TRUE(g_window.commands.empty());  // posted, not sent
    EXPECT_TRUE(TrackPopupMenu(menu, TPM_LEFTALIGN, 5, 6, 0, owner, nullptr));
    DestroyMenu(menu);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0)) DispatchMessageA(&msg);
    EXPECT_EQ(g_window.commands, c.commands);
    ASSERT_EQ(sim::Menus().size(), 2u);
    EXPECT_EQ(sim::Menus()[0].entries[1].caption, "-");
    EXPECT_EQ(sim::LiveMenus(), 0);
  }
}

TEST_F(SimDesktop, MessageLoopWithNothingToWaitForIsHung) {
  struct Case {
    const char *name;
    bool window;
    DWORD style;
    bool ignoreClose;
    bool userCloses;
    bool hung;
  };
  const Case cases[] = {
      {"no window", false, 0, false, false, true},
      {"hidden window", true, WS_OVERLAPPEDWINDOW, false, false, true},
      {"shown window quitting when closed", true, WS_OVERLAPPEDWINDOW | WS_VISIBLE, false, true,
       false},
      {"shown window ignoring close", true, WS_OVERLAPPEDWINDOW | WS_VISIBLE, true, true, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    sim::Reset();
    g_window = TestWindowState{};
    g_window.ignoreClose = c.ignoreClose;
    if (c.window) MakeWindow(c.style);
    MSG msg;
    int loops = 0;
    while (GetMessageA(&msg, nullptr, 0, 0) && loops++ < 10) DispatchMessageA(&msg);
    EXPECT_LT(loops, 10);
    EXPECT_EQ(sim::Hung(), c.hung);
    EXPECT_EQ(JournalCount("user closes Title"), c.userCloses ? 1 : 0);
    EXPECT_EQ(sim::QuitCode().has_value(), !c.hung);
  }
}

}  // namespace

TEST_F(SimDesktop, ADeadProcessLeavesTheDiskAsItWasAndItsFilesClosed) {
  const std::string path = "C:\\data\\f.txt";
  sim::PutFile(path, "old");
  sim::DieAtFileOperation(2);
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(sim::Died());
  DWORD written = 0;
  EXPECT_FALSE(WriteFile(h, "new", 3, &written, nullptr));
  EXPECT_TRUE(sim::Died());
  EXPECT_FALSE(DeleteFileA(path.c_str()));
  EXPECT_EQ(sim::FileBytes(path), "old");
  EXPECT_EQ(sim::OpenFileHandles(), 0);
}

TEST_F(SimDesktop, AnotherRunGivesWayOnlyFromItsMenu) {
  // Registered by its name, as the program does; another message is not
  // the request.
  const UINT kRegisteredMessage = RegisterWindowMessageA(GiveWayMessageName);
  const UINT kOther = RegisterWindowMessageA("SomethingElse");
  for (bool inMenu : {true, false}) {
    SCOPED_TRACE(inMenu ? "in its menu" : "showing its error form");
    sim::Reset();
    const HWND form = sim::StartOtherRun(inMenu, "C:\\t.dat", "saved");
    // Found in the runs' register, as the program would find it.
    const HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                              sizeof(RunEntry) * kRunEntries, RunRegisterName);
    const auto *entries =
        static_cast<const RunEntry *>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0));
    ASSERT_NE(entries, nullptr);
    DWORD process = 0;
    GetWindowThreadProcessId(form, &process);
    EXPECT_EQ(entries[0].Process, static_cast<LONG>(process));
    EXPECT_EQ(entries[0].Window, static_cast<LONG>(reinterpret_cast<LONG_PTR>(form)));
    HANDLE running = OpenProcess(SYNCHRONIZE, FALSE, process);
    ASSERT_NE(running, nullptr);
    DWORD_PTR answer = 2;
    EXPECT_TRUE(SendMessageTimeoutA(form, kOther, 0, 0, SMTO_ABORTIFHUNG, 1000, &answer));
    EXPECT_FALSE(sim::OtherRunEnded());
    EXPECT_TRUE(
        SendMessageTimeoutA(form, kRegisteredMessage, 0, 0, SMTO_ABORTIFHUNG, 1000, &answer));
    EXPECT_EQ(answer, inMenu ? 1u : 0u);
    EXPECT_EQ(WaitForSingleObject(running, 1000), inMenu ? WAIT_OBJECT_0 : WAIT_TIMEOUT);
    EXPECT_EQ(sim::FileBytes("C:\\t.dat").has_value(), inMenu);
    // Its entry is given back as it ends.
    EXPECT_EQ(sim::RegisteredRuns(), inMenu ? 0 : 1);
    EXPECT_TRUE(UnmapViewOfFile(entries));
    EXPECT_TRUE(CloseHandle(mapping));
    EXPECT_TRUE(CloseHandle(running));
  }
}
