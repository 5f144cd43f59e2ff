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
