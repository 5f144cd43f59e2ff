// Messages between processes: a send to a busy, hung or ended window, its
// limits, and the order in which a thread's queue gives out what it holds.
#include <string>
#include <vector>

#include "conformance.h"
#include "peers.h"

namespace {

int Elapsed(DWORD since) { return static_cast<int>(GetTickCount() - since); }

struct Sent {
  LRESULT returned = 0;
  DWORD_PTR result = 0;
  DWORD error = 0;
  int tookMs = 0;
};

Sent SendWithLimit(HWND window, UINT msg, UINT flags, UINT limitMs) {
  Sent s;
  SetLastError(0);
  const DWORD start = GetTickCount();
  s.returned = SendMessageTimeoutA(window, msg, 0, 0, flags, limitMs, &s.result);
  s.error = GetLastError();
  s.tookMs = Elapsed(start);
  return s;
}

}  // namespace

CONFORMANCE_CASE(Messages, ASendToAHungWindowTimesOut) {
  const conformance::peers::App host = conformance::peers::StartHost("query");
  conformance::peers::HostBusy(conformance::kForever);
  const Sent s = SendWithLimit(host.window, WM_NULL, SMTO_NORMAL, 300);
  CHECK_EQ(s.returned, 0);
  CHECK_EQ(s.error, static_cast<DWORD>(ERROR_TIMEOUT));
  CHECK(s.tookMs >= 250 && s.tookMs < 2000);
}

WINDOWS_RULE(Messages, ATextMessageToAHungWindowTimesOut,
             "SendMessageTimeout: the function returns when the time-out period elapses") {
  const conformance::peers::App host = conformance::peers::StartHost("query");
  conformance::peers::HostBusy(conformance::kForever);
  const Sent s = SendWithLimit(host.field, WM_GETTEXTLENGTH, SMTO_NORMAL, 300);
  CHECK_EQ(s.returned, 0);
  CHECK_EQ(s.error, static_cast<DWORD>(ERROR_TIMEOUT));
  CHECK(s.tookMs >= 250 && s.tookMs < 2000);
}

// An ANSI sender's WM_GETTEXTLENGTH to a Unicode control is followed by a
// WM_GETTEXT that has no limit: it waits until the thread runs again.
WINE_TWIN(Messages, ATextMessageToAHungWindowTimesOut) {
  const conformance::peers::App host = conformance::peers::StartHost("query");
  conformance::peers::HostBusy(1500);
  const Sent s = SendWithLimit(host.field, WM_GETTEXTLENGTH, SMTO_NORMAL, 300);
  CHECK(s.tookMs >= 1200);
}

CONFORMANCE_CASE(Messages, ABusyWindowAnswersOnceItRunsAgain) {
  const conformance::peers::App host = conformance::peers::StartHost("query");
  conformance::peers::HostBusy(400);
  const Sent s = SendWithLimit(host.field, WM_GETTEXTLENGTH, SMTO_NORMAL, 3000);
  CHECK_EQ(s.returned, 1);
  CHECK_EQ(s.result, static_cast<DWORD_PTR>(5));
  CHECK(s.tookMs >= 300 && s.tookMs < 2500);
}

CONFORMANCE_CASE(Messages, ASendToAnEndedWindowFails) {
  const conformance::peers::App host = conformance::peers::StartHost("query");
  conformance::peers::CloseHost();
  Sent s = SendWithLimit(host.field, WM_GETTEXTLENGTH, SMTO_NORMAL, 300);
  CHECK_EQ(s.returned, 0);
  CHECK_EQ(s.error, static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  CHECK(s.tookMs < 250);
  SetLastError(0);
  CHECK_EQ(SendMessageA(host.window, WM_GETTEXTLENGTH, 0, 0), 0);
  CHECK_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  CHECK_EQ(FindWindowA("VQWindow", nullptr), static_cast<HWND>(nullptr));
  CHECK_EQ(GetWindowThreadProcessId(host.window, nullptr), static_cast<DWORD>(0));
  CHECK(!SetForegroundWindow(host.window));
}

// A thread that has taken no message for over 5 s counts as hung: a send
// that may abort then fails at once.
CONFORMANCE_CASE(Messages, AbortIfHungGivesUpOnAThreadSilentForFiveSeconds) {
  const conformance::peers::App host = conformance::peers::StartHost("query");
  conformance::peers::HostBusy(conformance::kForever);
  Sent s = SendWithLimit(host.window, WM_NULL, SMTO_ABORTIFHUNG, 1000);
  CHECK_EQ(s.returned, 0);
  CHECK(s.tookMs >= 900);  // not hung yet: the whole limit
  Sleep(5000);
  s = SendWithLimit(host.window, WM_NULL, SMTO_ABORTIFHUNG, 1000);
  CHECK_EQ(s.returned, 0);
  CHECK(s.tookMs < 500);
}

namespace {

std::vector<UINT> g_seen;

LRESULT CALLBACK RecordingProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg >= WM_APP) g_seen.push_back(msg - WM_APP);
  return DefWindowProcA(window, msg, wParam, lParam);
}

}  // namespace

// Posted messages come out in the order they were posted, a quit only
// once none is left, with its exit code; a send to the thread's own window
// runs at once, ahead of what is queued.
CONFORMANCE_CASE(Messages, PostedInOrderThenTheQuit) {
  g_seen.clear();
  conformance::RegisterCaseClass("ConformanceQueue", RecordingProc);
  const HWND window = conformance::MakeWindow("ConformanceQueue", "queue");
  PostMessageA(window, WM_APP + 1, 0, 0);
  PostQuitMessage(7);
  PostMessageA(window, WM_APP + 2, 0, 0);
  SendMessageA(window, WM_APP + 3, 0, 0);
  CHECK_EQ(g_seen.size(), static_cast<std::size_t>(1));
  MSG msg{};
  std::vector<UINT> got;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    got.push_back(msg.message - WM_APP);
    DispatchMessageA(&msg);
  }
  CHECK_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  CHECK_EQ(msg.wParam, static_cast<WPARAM>(7));
  CHECK(got == (std::vector<UINT>{1, 2}));
  CHECK(g_seen == (std::vector<UINT>{3, 1, 2}));
  // Filtered by its range, a peek leaves the rest in order.
  PostMessageA(window, WM_APP + 4, 0, 0);
  PostMessageA(window, WM_APP + 5, 0, 0);
  CHECK(PeekMessageA(&msg, nullptr, WM_APP + 5, WM_APP + 5, PM_REMOVE));
  CHECK_EQ(msg.message, static_cast<UINT>(WM_APP + 5));
  CHECK(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  CHECK_EQ(msg.message, static_cast<UINT>(WM_APP + 4));
  CHECK(!PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
}
