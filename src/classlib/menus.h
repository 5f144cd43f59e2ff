// Menu entries and the popup menu, shown with the window system's own
// popup menu. A chosen entry's command comes back through the message loop
// to the popup-list window, which turns it into the entry's OnClick.
#pragma once

#include <memory>
#include <vector>

#include "classlib/classes.h"

class TMenuItem : public TComponent {
 public:
  explicit TMenuItem(TComponent *AOwner);
  ~TMenuItem() override;
  bool InheritsFrom(TClassId Id) const override {
    return Id == ClassId<TMenuItem>() || TComponent::InheritsFrom(Id);
  }

  AnsiString Caption;  // exactly "-" makes the entry a separator line
  bool RadioItem = false;
  int GroupIndex = 0;
  TNotifyEvent OnClick;

  bool Checked() const { return FChecked; }
  // Checking a radio entry unchecks the other radio entries of its level
  // that share its GroupIndex.
  void SetChecked(bool Value);

  bool IsLine() const { return Caption == "-"; }
  void Click();

  void Add(TMenuItem *Item);
  void Remove(TMenuItem *Item);
  int Count() const { return FItems ? static_cast<int>(FItems->size()) : 0; }
  TMenuItem *Items(int Index) const { return (*FItems)[static_cast<size_t>(Index)]; }

 private:
  bool FChecked = false;
  TMenuItem *FParent = nullptr;
  std::unique_ptr<std::vector<TMenuItem *>> FItems;  // made with the first entry, as most have none
};

class TPopupMenu : public TComponent {
 public:
  explicit TPopupMenu(TComponent *AOwner);
  ~TPopupMenu() override;

  std::unique_ptr<TMenuItem> Items;
  // Captions go to the window system as they are: this library never adds
  // access-key markers, so it has no AutoHotkeys to set. Separator lines at
  // the top and the bottom, and all but the last of a run, are hidden, as
  // the platform's automatic line reduction does; nothing sets another.

  // Shows the menu with its top-left corner at (X, Y) and returns when it
  // has closed; a chosen entry's OnClick follows through the message loop.
  void Popup(int X, int Y);

  // The shown entry that the command chosen names, or nothing.
  TMenuItem *ChosenItem(unsigned Command) const;

 private:
  std::vector<TMenuItem *> FCommands;  // by command - 1, as last shown; we don't own them
};

// Destroys the popup-list window.
void ReleasePopupList();
