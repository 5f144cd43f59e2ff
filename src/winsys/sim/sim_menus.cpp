// Popup menus, their ending by the program, and the simulated user's
// answer to the next one shown.
#include "sim_state.h"

using namespace sim;
using namespace sim::detail;

namespace {

MenuRec *LiveMenu(HMENU h) {
  auto it = W().menus.find(HandleValue(h));
  return it != W().menus.end() && it->second.alive ? &it->second : nullptr;
}

}  // namespace

namespace sim {

void ChooseEntry(int index) { W().menuChoice = index; }
void DismissMenu() { W().menuChoice.reset(); }
const std::vector<ShownMenu> &Menus() { return W().shownMenus; }

int LiveMenus() {
  int count = 0;
  for (const auto &entry : W().menus) count += entry.second.alive ? 1 : 0;
  return count;
}

}  // namespace sim

HMENU WINAPI CreatePopupMenu() {
  const UINT_PTR h = NewHandle();
  W().menus[h] = MenuRec{};
  return AsHandle<HMENU>(h);
}

BOOL WINAPI AppendMenuA(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem) {
  MenuRec *menu = LiveMenu(hMenu);
  if (menu == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  MenuEntry entry;
  entry.caption = (uFlags & MF_SEPARATOR) != 0 ? "-" : (lpNewItem != nullptr ? lpNewItem : "");
  entry.flags = uFlags;
  entry.id = uIDNewItem;
  menu->entries.push_back(entry);
  return TRUE;
}

BOOL WINAPI DestroyMenu(HMENU hMenu) {
  MenuRec *menu = LiveMenu(hMenu);
  if (menu == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  menu->alive = false;
  return TRUE;
}

BOOL WINAPI TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int, HWND hWnd, LPCRECT) {
  MenuRec *menu = LiveMenu(hMenu);
  WindowRec *owner = LiveWindow(hWnd);
  if (menu == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (owner == nullptr || owner->thread != kProgramThread) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  Log("TrackPopupMenu " + std::to_string(x) + " " + std::to_string(y));
  ShownMenu shown;
  shown.entries = menu->entries;
  shown.flags = uFlags;
  shown.x = x;
  shown.y = y;
  shown.foregroundAtShow = W().foreground;
  W().shownMenus.push_back(shown);
  W().menuOpen = true;
  ProgramWaits(Wait::kMenu);         // while the user looks at the menu
  DispatchQueued();                  // what other runs posted meanwhile
  const bool ended = !W().menuOpen;  // by EndMenu, as Escape would
  W().menuOpen = false;

  std::optional<int> choice = ended ? std::nullopt : W().menuChoice;
  if (choice && *choice < 0) *choice += static_cast<int>(shown.entries.size());
  W().menuChoice.reset();  // the user answers one menu only
  const bool chosen = choice && *choice >= 0 && *choice < static_cast<int>(shown.entries.size()) &&
                      (shown.entries[static_cast<std::size_t>(*choice)].flags & MF_SEPARATOR) == 0;
  const bool returnsCommand = (uFlags & TPM_RETURNCMD) != 0;
  if (!chosen) {
    Log("menu dismiss");
    return returnsCommand ? 0 : TRUE;
  }
  Log("menu choose " + std::to_string(*choice));
  const UINT_PTR id = shown.entries[static_cast<std::size_t>(*choice)].id;
  // Returned, the id is whole; WM_COMMAND carries its low word only.
  if (returnsCommand) return static_cast<BOOL>(id);
  Post(hWnd, WM_COMMAND, id & 0xFFFF, 0);
  return TRUE;
}

BOOL WINAPI EndMenu() {
  Log("EndMenu");
  W().menuOpen = false;
  return TRUE;
}
