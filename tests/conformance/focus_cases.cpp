// The keyboard focus of another thread, seen through an input attachment,
// and the foreground as the desktop hands it over.
#include "conformance.h"
#include "peers.h"

namespace {

LRESULT CALLBACK PlainProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, msg, wParam, lParam);
}

// GetFocus while attached to `thread`, detached again after.
HWND AttachedFocus(DWORD thread) {
  if (!AttachThreadInput(GetCurrentThreadId(), thread, TRUE)) return nullptr;
  const HWND focus = GetFocus();
  AttachThreadInput(GetCurrentThreadId(), thread, FALSE);
  return focus;
}

template <class F>
bool Within(int ms, F done) {
  for (int waited = 0; waited < ms; waited += 10) {
    if (done()) return true;
    Sleep(10);
  }
  return done();
}

}  // namespace

CONFORMANCE_CASE(Focus, AnAttachedThreadSeesTheOthersFocus) {
  const conformance::peers::App host = conformance::peers::StartHost("query");
  const DWORD self = GetCurrentThreadId();
  CHECK(GetFocus() != host.other);
  REQUIRE(AttachThreadInput(self, host.thread, TRUE));
  CHECK_EQ(GetFocus(), host.other);
  CHECK(AttachThreadInput(self, host.thread, FALSE));
  CHECK(GetFocus() != host.other);
  // Undone once, there is nothing left to undo.
  CHECK(!AttachThreadInput(self, host.thread, FALSE));
  CHECK(!AttachThreadInput(self, self, TRUE));
  CHECK_EQ(conformance::peers::FocusOf(host.thread), host.other);
}

// A minimized or disabled window brought forward from behind keeps the
// focus itself; restored, its focus comes back where it was.
CONFORMANCE_CASE(Focus, AMinimizedOrDisabledWindowKeepsTheFocusItself) {
  conformance::RegisterCaseClass("ConformanceFocus", PlainProc);
  const HWND own = conformance::MakeWindow("ConformanceFocus", "own", WS_VISIBLE);
  for (const bool minimized : {true, false}) {
    const conformance::peers::App host = conformance::peers::StartHost("query");
    REQUIRE(SetForegroundWindow(own));
    CHECK(Within(1000, [&] { return GetForegroundWindow() == own; }));
    if (minimized) {
      conformance::peers::MinimizeHost();
    } else {
      conformance::peers::DisableHost();
    }
    CHECK(SetForegroundWindow(host.window));
    CHECK(Within(1000, [&] { return GetForegroundWindow() == host.window; }));
    CHECK_EQ(AttachedFocus(host.thread), host.window);
    if (!minimized) continue;
    ShowWindow(host.window, SW_RESTORE);
    CHECK(Within(1000, [&] { return conformance::peers::FocusOf(host.thread) == host.other; }));
    CHECK_EQ(AttachedFocus(host.thread), host.other);
  }
}

// The foreground goes to another process's window, which then has its
// focus back; the thread that lost it has no focus left.
CONFORMANCE_CASE(Focus, AThreadThatLostTheForegroundHasNoFocus) {
  const conformance::peers::App host = conformance::peers::StartHost("query");
  conformance::RegisterCaseClass("ConformanceFocus", PlainProc);
  const HWND own = conformance::MakeWindow("ConformanceFocus", "own", WS_VISIBLE);
  REQUIRE(SetForegroundWindow(own));
  CHECK(Within(1000, [&] { return GetForegroundWindow() == own; }));
  CHECK_EQ(GetFocus(), own);
  REQUIRE(SetForegroundWindow(host.window));
  CHECK(Within(1000, [&] { return GetForegroundWindow() == host.window; }));
  CHECK_EQ(GetFocus(), static_cast<HWND>(nullptr));
  CHECK_EQ(AttachedFocus(host.thread), host.other);
}

// A thread that is not running takes its activation only once it runs:
// SetForegroundWindow returns at once, and meanwhile no window is in front.
CONFORMANCE_CASE(Focus, NoWindowIsInFrontUntilABusyThreadTakesTheActivation) {
  const conformance::peers::App host = conformance::peers::StartHost("query");
  conformance::RegisterCaseClass("ConformanceFocus", PlainProc);
  const HWND own = conformance::MakeWindow("ConformanceFocus", "own", WS_VISIBLE);
  REQUIRE(SetForegroundWindow(own));
  CHECK(Within(1000, [&] { return GetForegroundWindow() == own; }));
  conformance::peers::HostBusy(1500);
  const DWORD start = GetTickCount();
  CHECK(SetForegroundWindow(host.window));
  CHECK(static_cast<int>(GetTickCount() - start) < 500);
  Sleep(200);
  CHECK_EQ(GetForegroundWindow(), static_cast<HWND>(nullptr));
  CHECK(Within(3000, [&] { return GetForegroundWindow() == host.window; }));
  CHECK(static_cast<int>(GetTickCount() - start) >= 1200);
}

// Attached, a thread sees the other's focus whether or not that thread runs.
CONFORMANCE_CASE(Focus, ABusyThreadsFocusIsSeenThroughTheAttachment) {
  const conformance::peers::App host = conformance::peers::StartHost("query");
  conformance::peers::HostBusy(1500);
  CHECK_EQ(AttachedFocus(host.thread), host.other);
}

WINDOWS_RULE(Focus, TheForegroundLockKeepsTheForegroundWhereItWas,
             "SetForegroundWindow: only a process that received the last input event, "
             "the foreground process or one it started, or one it allowed may set it") {
  const conformance::peers::App host = conformance::peers::StartHost("query");
  const conformance::peers::App other = conformance::peers::StartOtherApp("Notepad", "memo");
  CHECK_EQ(GetForegroundWindow(), other.window);
  conformance::peers::TheProgramHasNoForegroundRight();
  CHECK(!SetForegroundWindow(host.window));
  CHECK_EQ(GetForegroundWindow(), other.window);
}

WINE_TWIN(Focus, TheForegroundLockKeepsTheForegroundWhereItWas) {
  const conformance::peers::App host = conformance::peers::StartHost("query");
  const conformance::peers::App other = conformance::peers::StartOtherApp("Notepad", "memo");
  CHECK_EQ(GetForegroundWindow(), other.window);
  conformance::peers::TheProgramHasNoForegroundRight();
  CHECK(SetForegroundWindow(host.window));
  // Asked again while it takes, as the program does.
  CHECK(Within(2000, [&] {
    return GetForegroundWindow() == host.window || (SetForegroundWindow(host.window) && false);
  }));
}

WINDOWS_RULE(Focus, NoInputAttachmentToAProcessAboveTheProgram,
             "User Interface Privilege Isolation: a lower-integrity process may not attach "
             "to, send most messages to, or inject input into a higher one") {
  const conformance::peers::App host = conformance::peers::StartHost("query");
  conformance::peers::HostRunsAsAdministrator();
  SetLastError(0);
  CHECK(!AttachThreadInput(GetCurrentThreadId(), host.thread, TRUE));
  CHECK_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  DWORD_PTR result = 0;
  CHECK_EQ(SendMessageTimeoutA(host.field, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, 100, &result), 0);
  CHECK_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

WINE_TWIN(Focus, NoInputAttachmentToAProcessAboveTheProgram) {
  const conformance::peers::App host = conformance::peers::StartHost("query");
  conformance::peers::HostRunsAsAdministrator();
  CHECK_EQ(AttachedFocus(host.thread), host.other);
  DWORD_PTR result = 0;
  CHECK(SendMessageTimeoutA(host.field, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, 1000, &result) != 0);
  CHECK_EQ(result, static_cast<DWORD_PTR>(5));
}
