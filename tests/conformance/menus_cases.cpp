// Popup menus: what TrackPopupMenu returns and posts, with and without
// TPM_RETURNCMD, ended by the program, and what its owner is told when
// another window takes the foreground meanwhile.
#include <vector>

#include "conformance.h"
#include "peers.h"

namespace {

struct OwnerState {
  std::vector<WPARAM> commands;
  std::vector<WPARAM> activateApp;
  bool endMenuOnActivateApp = false;
  bool endMenuOnRequest = false;
};
OwnerState g_owner;

constexpr UINT kEndTheMenu = WM_APP + 7;

LRESULT CALLBACK OwnerProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_COMMAND:
      g_owner.commands.push_back(wParam);
      return 0;
    case WM_ACTIVATEAPP:
      g_owner.activateApp.push_back(wParam);
      if (!wParam && g_owner.endMenuOnActivateApp) EndMenu();
      return 0;
    case kEndTheMenu:
      if (g_owner.endMenuOnRequest) EndMenu();
      return 0;
    default:
      return DefWindowProcA(window, msg, wParam, lParam);
  }
}

// A shown owner in front, as the menu's keys need.
HWND MakeOwner() {
  g_owner = OwnerState{};
  conformance::RegisterCaseClass("ConformanceMenuOwner", OwnerProc);
  const HWND owner =
      conformance::MakeWindow("ConformanceMenuOwner", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  SetForegroundWindow(owner);
  return owner;
}

HMENU MakeMenu() {
  HMENU menu = CreatePopupMenu();
  AppendMenuA(menu, MF_STRING, 101, "one");
  AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(menu, MF_STRING, 102, "two");
  AppendMenuA(menu, MF_STRING, 103, "");  // an empty caption is an entry
  AppendMenuA(menu, MF_STRING, 0x10004, "wide");
  return menu;
}

std::vector<WPARAM> CommandsQueued() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  return g_owner.commands;
}

constexpr UINT kFlags = TPM_LEFTALIGN | TPM_RIGHTBUTTON;

}  // namespace

// Chosen, the entry's command is posted, not sent, and TrackPopupMenu
// returns nonzero.
CONFORMANCE_CASE(Menus, AChosenEntryPostsItsCommand) {
  struct Case {
    int index;
    WPARAM command;
  };
  const Case cases[] = {{0, 101}, {2, 102}, {3, 103}};
  for (const Case &c : cases) {
    const HWND owner = MakeOwner();
    const HMENU menu = MakeMenu();
    conformance::peers::ChooseInTheNextMenu(c.index);
    CHECK(TrackPopupMenu(menu, kFlags, 50, 50, 0, owner, nullptr));
    CHECK(g_owner.commands.empty());
    const std::vector<WPARAM> commands = CommandsQueued();
    CHECK_EQ(commands.size(), static_cast<std::size_t>(1));
    CHECK_EQ(commands.empty() ? 0 : commands[0], c.command);
    DestroyMenu(menu);
    DestroyWindow(owner);
  }
}

namespace {

// What choosing the entry at `index` of a fresh menu posts.
std::vector<WPARAM> CommandsOfChoosing(int index) {
  const HWND owner = MakeOwner();
  const HMENU menu = MakeMenu();
  conformance::peers::ChooseInTheNextMenu(index);
  TrackPopupMenu(menu, kFlags, 50, 50, 0, owner, nullptr);
  DestroyMenu(menu);
  return CommandsQueued();
}

}  // namespace

WINDOWS_RULE(Menus, ACommandCarriesTheIdsLowWord,
             "WM_COMMAND: for a menu, the high word of wParam is 0, the low word the "
             "menu identifier") {
  CHECK(CommandsOfChoosing(4) == std::vector<WPARAM>{4});
}

WINE_TWIN(Menus, ACommandCarriesTheIdsLowWord) {
  CHECK(CommandsOfChoosing(4) == std::vector<WPARAM>{0x10004});
}

CONFORMANCE_CASE(Menus, ReturnCmdGivesTheChosenIdAndPostsNothing) {
  const HWND owner = MakeOwner();
  const HMENU menu = MakeMenu();
  conformance::peers::ChooseInTheNextMenu(2);
  CHECK_EQ(TrackPopupMenu(menu, kFlags | TPM_RETURNCMD, 50, 50, 0, owner, nullptr), 102);
  CHECK(CommandsQueued().empty());
  conformance::peers::DismissTheNextMenu();
  CHECK_EQ(TrackPopupMenu(menu, kFlags | TPM_RETURNCMD, 50, 50, 0, owner, nullptr), 0);
  CHECK(CommandsQueued().empty());
  DestroyMenu(menu);
}

CONFORMANCE_CASE(Menus, ADismissedMenuPostsNothing) {
  const HWND owner = MakeOwner();
  const HMENU menu = MakeMenu();
  conformance::peers::DismissTheNextMenu();
  TrackPopupMenu(menu, kFlags, 50, 50, 0, owner, nullptr);
  CHECK(CommandsQueued().empty());
  DestroyMenu(menu);
}

// The menu's loop dispatches what was posted; EndMenu from there closes the
// menu as Escape would.
CONFORMANCE_CASE(Menus, EndMenuFromAPostedMessageClosesIt) {
  const HWND owner = MakeOwner();
  g_owner.endMenuOnRequest = true;
  const HMENU menu = MakeMenu();
  PostMessageA(owner, kEndTheMenu, 0, 0);
  CHECK_EQ(TrackPopupMenu(menu, kFlags | TPM_RETURNCMD, 50, 50, 0, owner, nullptr), 0);
  CHECK(CommandsQueued().empty());
  DestroyMenu(menu);
}

// Another window taking the foreground tells the owner inside the menu's
// loop; the menu stays until the program ends it.
CONFORMANCE_CASE(Menus, TheOwnerHearsOfTheForegroundMovingInTheMenu) {
  const HWND owner = MakeOwner();
  g_owner.endMenuOnActivateApp = true;
  const HMENU menu = MakeMenu();
  conformance::peers::ForegroundTakenInTheNextMenu();
  g_owner.activateApp.clear();
  CHECK_EQ(TrackPopupMenu(menu, kFlags | TPM_RETURNCMD, 50, 50, 0, owner, nullptr), 0);
  CHECK_EQ(g_owner.activateApp.size(), static_cast<std::size_t>(1));
  CHECK_EQ(g_owner.activateApp.empty() ? 1 : g_owner.activateApp[0], static_cast<WPARAM>(FALSE));
  CHECK(GetForegroundWindow() != owner);
  DestroyMenu(menu);
}
