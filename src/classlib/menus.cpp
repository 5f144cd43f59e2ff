#include "classlib/menus.h"

#include <algorithm>

#include "winsys.h"

namespace {

// A command travels in the low 16 bits of WM_COMMAND, so only 1 to 0xFFFF
// name an entry; each is held by one entry at a time and freed with it.
class CommandPool {
 public:
  unsigned Take() {
    while (FNext <= kLast && FTaken[FNext]) FNext++;
    if (FNext > kLast) return 0;
    FTaken[FNext] = true;
    return FNext++;
  }
  void Give(unsigned Command) {
    if (Command == 0) return;
    FTaken[Command] = false;
    if (Command < FNext) FNext = Command;
  }

 private:
  static constexpr unsigned kLast = 0xFFFF;
  bool FTaken[kLast + 1] = {};  // plain: std::vector<bool> costs the exe a kilobyte
  unsigned FNext = 1;
};
// Never destroyed: entries still owned at exit give their commands back.
CommandPool &Commands = *new CommandPool;

// The hidden window that owns every popup menu shown and receives the
// command of the entry chosen.
struct PopupList {
  HWND Window = nullptr;
  std::vector<TPopupMenu *> Menus;
  bool Tracking = false;  // a menu is open
};
PopupList List;

LRESULT CALLBACK PopupListProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
  // A menu whose thread loses the foreground closes, as Escape would: Wine
  // would keep it open, deaf to Escape and to clicks outside it.
  if (Message == WM_ACTIVATEAPP && !WParam && List.Tracking) EndMenu();
  if (Message == WM_COMMAND) {
    unsigned Command = static_cast<unsigned>(WParam & 0xFFFF);
    for (TPopupMenu *Menu : List.Menus) {
      if (TMenuItem *Item = Menu->Items->FindCommand(Command)) {
        Item->Click();
        return 0;
      }
    }
  }
  return DefWindowProcA(Window, Message, WParam, LParam);
}

HWND PopupListWindow() {
  if (!List.Window) {
    WNDCLASSA Class = {};
    Class.lpfnWndProc = PopupListProc;
    Class.hInstance = GetModuleHandleA(nullptr);
    Class.lpszClassName = "TPopupList";
    RegisterClassA(&Class);  // fails harmlessly when already registered
    List.Window = CreateWindowExA(0, "TPopupList", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                  Class.hInstance, nullptr);
  }
  return List.Window;
}

}  // namespace

void ReleasePopupList() {
  if (List.Window) DestroyWindow(List.Window);
  List.Window = nullptr;
}

TMenuItem::TMenuItem(TComponent *AOwner) : TComponent(AOwner) {}

unsigned TMenuItem::Command() {
  if (!FCommand) FCommand = Commands.Take();
  return FCommand;
}

TMenuItem::~TMenuItem() {
  Commands.Give(FCommand);
  if (FParent) FParent->Remove(this);
  for (TMenuItem *Item : FItems) Item->FParent = nullptr;
}

void TMenuItem::SetChecked(bool Value) {
  FChecked = Value;
  if (!Value || !RadioItem || !FParent) return;
  for (TMenuItem *Sibling : FParent->FItems) {
    if (Sibling != this && Sibling->RadioItem && Sibling->GroupIndex == GroupIndex)
      Sibling->FChecked = false;
  }
}

void TMenuItem::Click() {
  if (OnClick) OnClick(this);
}

void TMenuItem::Add(TMenuItem *Item) {
  if (Item->FParent) Item->FParent->Remove(Item);
  Item->FParent = this;
  FItems.push_back(Item);
}

// An entry is in its parent's list once (Add takes it out of any earlier
// one); the form releases its entries newest first.
void TMenuItem::Remove(TMenuItem *Item) {
  RemoveFromBack(FItems, Item);
  Item->FParent = nullptr;
}

TMenuItem *TMenuItem::FindCommand(unsigned Command) {
  if (Command == 0) return nullptr;
  for (TMenuItem *Item : FItems) {
    if (Item->FCommand == Command) return Item;
    if (TMenuItem *Found = Item->FindCommand(Command)) return Found;
  }
  return nullptr;
}

TPopupMenu::TPopupMenu(TComponent *AOwner)
    : TComponent(AOwner), Items(std::make_unique<TMenuItem>(nullptr)) {
  List.Menus.push_back(this);
}

TPopupMenu::~TPopupMenu() {
  List.Menus.erase(std::remove(List.Menus.begin(), List.Menus.end(), this), List.Menus.end());
}

std::vector<TMenuItem *> TPopupMenu::ShownItems() const {
  std::vector<TMenuItem *> Shown;
  TMenuItem *PendingLine = nullptr;
  for (int i = 0; i < Items->Count(); i++) {
    TMenuItem *Item = Items->Items(i);
    // An entry without a command of its own could only deliver another's.
    if (!Item->IsLine() && Item->Command() == 0) continue;
    if (Item->IsLine()) {
      PendingLine = Item;  // only the last of a run counts
    } else {
      if (PendingLine && !Shown.empty()) Shown.push_back(PendingLine);
      PendingLine = nullptr;
      Shown.push_back(Item);
    }
  }
  return Shown;  // a line still pending would stand at the bottom
}

void TPopupMenu::Popup(int X, int Y) {
  HMENU Menu = CreatePopupMenu();
  for (TMenuItem *Item : ShownItems()) {
    if (Item->IsLine()) {
      AppendMenuA(Menu, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    UINT Flags = MF_STRING;
    if (Item->Checked()) Flags |= MF_CHECKED;
    if (Item->RadioItem) Flags |= MFT_RADIOCHECK;
    AppendMenuA(Menu, Flags, Item->Command(), Item->Caption.c_str());
  }
  // Left-aligned at the point; entries can be chosen with either button.
  HWND Owner = PopupListWindow();
  List.Tracking = true;
  TrackPopupMenu(Menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, X, Y, 0, Owner, nullptr);
  List.Tracking = false;
  DestroyMenu(Menu);
}
