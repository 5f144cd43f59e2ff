#include "classlib/menus.h"

#include "classlib/hidden_window.h"
#include "winsys.h"

namespace {

constexpr unsigned kLastCommand = 0xFFFF;

// The hidden window that owns the popup menu shown and receives the command
// of the entry chosen.
struct PopupList {
  HWND Window = nullptr;
  TPopupMenu *Shown = nullptr;  // the menu last shown, while it lives
  bool Tracking = false;        // it is open
};
PopupList List;

LRESULT CALLBACK PopupListProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
  // A menu whose thread loses the foreground closes, as Escape would: Wine
  // would keep it open, deaf to Escape and to clicks outside it.
  if (Message == WM_ACTIVATEAPP && !WParam && List.Tracking) EndMenu();
  if (Message == WM_COMMAND && List.Shown) {
    if (TMenuItem *Item = List.Shown->ChosenItem(static_cast<unsigned>(WParam & 0xFFFF))) {
      Item->Click();
      return 0;
    }
  }
  return DefWindowProcA(Window, Message, WParam, LParam);
}

HWND PopupListWindow() {
  if (!List.Window) List.Window = CreateHiddenWindow({"TPopupList", PopupListProc, WS_POPUP});
  return List.Window;
}

// Appends the entries as the menu shows them and numbers those to choose in
// Commands, from 1. A command travels in the low 16 bits of WM_COMMAND, so
// those past 0xFFFF are not shown.
void AppendShownItems(HMENU Menu, const TMenuItem &Items, std::vector<TMenuItem *> &Commands) {
  bool LinePending = false;  // a run of lines shows as its last
  for (int i = 0; i < Items.Count(); i++) {
    TMenuItem *Item = Items.Items(i);
    if (Item->IsLine()) {
      LinePending = true;
      continue;
    }
    if (Commands.size() == kLastCommand) break;
    // None above the first entry; one still pending would stand at the bottom.
    if (LinePending && !Commands.empty()) AppendMenuA(Menu, MF_SEPARATOR, 0, nullptr);
    LinePending = false;
    UINT Flags = MF_STRING;
    if (Item->Checked()) Flags |= MF_CHECKED;
    if (Item->RadioItem) Flags |= MFT_RADIOCHECK;
    Commands.push_back(Item);
    AppendMenuA(Menu, Flags, Commands.size(), Item->Caption.c_str());
  }
}

}  // namespace

void ReleasePopupList() {
  if (List.Window) DestroyWindow(List.Window);
  List.Window = nullptr;
}

TMenuItem::TMenuItem(TComponent *AOwner) : TComponent(AOwner) {}

TMenuItem::~TMenuItem() {
  if (FParent) FParent->Remove(this);
  if (FItems)
    for (TMenuItem *Item : *FItems) Item->FParent = nullptr;
}

void TMenuItem::SetChecked(bool Value) {
  FChecked = Value;
  if (!Value || !RadioItem || !FParent) return;
  for (TMenuItem *Sibling : *FParent->FItems) {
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
  if (!FItems) FItems = std::make_unique<std::vector<TMenuItem *>>();
  FItems->push_back(Item);
}

// An entry is in its parent's list once (Add takes it out of any earlier
// one); the form releases its entries newest first.
void TMenuItem::Remove(TMenuItem *Item) {
  RemoveFromBack(*FItems, Item);
  Item->FParent = nullptr;
}

TPopupMenu::TPopupMenu(TComponent *AOwner)
    : TComponent(AOwner), Items(std::make_unique<TMenuItem>(nullptr)) {}

TPopupMenu::~TPopupMenu() {
  if (List.Shown == this) List.Shown = nullptr;
}

TMenuItem *TPopupMenu::ChosenItem(unsigned Command) const {
  return Command >= 1 && Command <= FCommands.size() ? FCommands[Command - 1] : nullptr;
}

void TPopupMenu::Popup(int X, int Y) {
  HMENU Menu = CreatePopupMenu();
  FCommands.clear();
  AppendShownItems(Menu, *Items, FCommands);
  List.Shown = this;
  // Left-aligned at the point; entries can be chosen with either button.
  HWND Owner = PopupListWindow();
  List.Tracking = true;
  TrackPopupMenu(Menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, X, Y, 0, Owner, nullptr);
  List.Tracking = false;
  DestroyMenu(Menu);
}
