// Windows: finding them by class, their classes' names, their children,
// and another process's window minimized, restored and disabled.
#include <cstring>
#include <string>

#include "conformance.h"
#include "peers.h"

namespace {

LRESULT CALLBACK PlainProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, msg, wParam, lParam);
}

constexpr char kClass[] = "ConformanceWindow";

}  // namespace

// The program names its buffer's size; a pointer's size (4 bytes in the
// 32-bit program) must cut the name there.
CONFORMANCE_CASE(Windows, GetClassNameCutsTheNameToItsBuffer) {
  conformance::RegisterCaseClass(kClass, PlainProc);
  const HWND own = conformance::MakeWindow(kClass, "own");
  const HWND host = conformance::peers::StartHost("query").window;
  struct Case {
    HWND window;
    int size;
    const char *name;
  };
  const Case cases[] = {
      {own, 4, "Con"},  {own, 17, "ConformanceWindo"}, {own, 18, kClass}, {own, 64, kClass},
      {host, 4, "VQW"}, {host, 9, "VQWindow"},         {host, 2, "V"},
  };
  for (const Case &c : cases) {
    char buffer[80];
    std::memset(buffer, 'x', sizeof buffer);
    CHECK_EQ(GetClassNameA(c.window, buffer, c.size), static_cast<int>(std::strlen(c.name)));
    CHECK_EQ(std::string(buffer), std::string(c.name));
    CHECK_EQ(buffer[c.size], 'x');
  }
}

CONFORMANCE_CASE(Windows, IsChildAndTheRootLookThroughNestedControls) {
  conformance::RegisterCaseClass(kClass, PlainProc);
  const HWND top = conformance::MakeWindow(kClass, "top");
  const HWND child = conformance::MakeWindow(kClass, "child", WS_CHILD, top);
  const HWND grandchild = conformance::MakeWindow(kClass, "grandchild", WS_CHILD, child);
  // Without WS_CHILD a window made with a parent is owned by it.
  const HWND owned = conformance::MakeWindow(kClass, "owned", 0, top);
  REQUIRE(top != nullptr && child != nullptr && grandchild != nullptr && owned != nullptr);
  CHECK(IsChild(top, child));
  CHECK(IsChild(top, grandchild));
  CHECK(IsChild(child, grandchild));
  CHECK(!IsChild(grandchild, top));
  CHECK(!IsChild(top, top));
  CHECK(!IsChild(top, owned));
  CHECK(!IsChild(child, top));
  // The root of a control is its top-level window, which is its own; an
  // owned window is a root of its own too.
  CHECK_EQ(GetAncestor(grandchild, GA_ROOT), top);
  CHECK_EQ(GetAncestor(child, GA_ROOT), top);
  CHECK_EQ(GetAncestor(top, GA_ROOT), top);
  CHECK_EQ(GetAncestor(owned, GA_ROOT), owned);
  const conformance::peers::App host = conformance::peers::StartHost("query");
  CHECK(IsChild(host.window, host.field));
  CHECK(!IsChild(host.field, host.window));
  CHECK(!IsChild(top, host.field));
  CHECK_EQ(GetAncestor(host.field, GA_ROOT), host.window);
}

// FindWindowA walks the top-level windows in z-order, from the top.
CONFORMANCE_CASE(Windows, FindWindowGivesTheTopmostOfAClass) {
  conformance::RegisterCaseClass(kClass, PlainProc);
  const HWND first = conformance::MakeWindow(kClass, "first");
  const HWND second = conformance::MakeWindow(kClass, "second");
  const HWND third = conformance::MakeWindow(kClass, "third");
  CHECK_EQ(FindWindowA(kClass, nullptr), third);
  SetWindowPos(first, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  CHECK_EQ(FindWindowA(kClass, nullptr), first);
  BringWindowToTop(second);
  CHECK_EQ(FindWindowA(kClass, nullptr), second);
  DestroyWindow(second);
  CHECK_EQ(FindWindowA(kClass, nullptr), first);
  CHECK_EQ(FindWindowA("conformancewindow", nullptr), first);  // any case
  CHECK_EQ(FindWindowA("ConformanceWindowNot", nullptr), static_cast<HWND>(nullptr));
}

WINDOWS_RULE(Windows, FindWindowSkipsMessageOnlyWindows,
             "Window Features, Message-Only Windows: FindWindowEx with HWND_MESSAGE finds "
             "them; they are not enumerated") {
  conformance::RegisterCaseClass(kClass, PlainProc);
  REQUIRE(conformance::MakeWindow(kClass, "", 0, HWND_MESSAGE) != nullptr);
  CHECK_EQ(FindWindowA(kClass, nullptr), static_cast<HWND>(nullptr));
}

WINE_TWIN(Windows, FindWindowSkipsMessageOnlyWindows) {
  conformance::RegisterCaseClass(kClass, PlainProc);
  const HWND messageOnly = conformance::MakeWindow(kClass, "", 0, HWND_MESSAGE);
  REQUIRE(messageOnly != nullptr);
  CHECK_EQ(FindWindowA(kClass, nullptr), messageOnly);
}

CONFORMANCE_CASE(Windows, AnotherProcessesWindowMinimizedRestoredAndDisabled) {
  const conformance::peers::App host = conformance::peers::StartHost("query");
  CHECK(!IsIconic(host.window));
  CHECK(IsWindowEnabled(host.window));
  conformance::peers::MinimizeHost();
  CHECK(IsIconic(host.window));
  // Brought forward it stays minimized.
  CHECK(SetForegroundWindow(host.window));
  CHECK(IsIconic(host.window));
  ShowWindow(host.window, SW_RESTORE);
  CHECK(!IsIconic(host.window));
  conformance::peers::DisableHost();
  CHECK(!IsWindowEnabled(host.window));
  CHECK(IsWindowEnabled(host.field));  // a child keeps its own state
}

WINDOWS_RULE(Windows, TheShortcutKeyGoesToTheFirstCaptionedWindow,
             "STARTUPINFO, STARTF_USEHOTKEY: hStdInput holds the hotkey, sent as WM_SETHOTKEY "
             "to the first eligible top-level window the process makes") {
  CHECK_EQ(conformance::peers::WindowGivenTheShortcutKey(0x0651), 1);  // not the popup
}

WINE_TWIN(Windows, TheShortcutKeyGoesToTheFirstCaptionedWindow) {
  CHECK_EQ(conformance::peers::WindowGivenTheShortcutKey(0x0651), -1);
}
