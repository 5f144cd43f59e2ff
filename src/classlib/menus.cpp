#include "classlib/menus.h"

#include <algorithm>

#include "winsys.h"

namespace {

unsigned NextCommand = 1;

// The hidden window that owns every popup menu shown and receives the
// command of the entry chosen.
struct PopupList {
  HWND Window = nullptr;
  std::vector<TPopupMenu *> Menus;
};
PopupList List;

LRESULT CALLBACK PopupListProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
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

TMenuItem::TMenuItem(TComponent *AOwner) : TComponent(AOwner), FCommand(NextCommand++) {
  if (NextCommand > 0xFFFF) NextCommand = 1;  // a command travels in 16 bits
}

TMenuItem::~TMenuItem() {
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
    if (AutoLineReduction == maManual) {
      Shown.push_back(Item);
    } else if (Item->IsLine()) {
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
  TrackPopupMenu(Menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, X, Y, 0, PopupListWindow(), nullptr);
  DestroyMenu(Menu);
}
