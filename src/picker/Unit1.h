// The program's single form. Its whole visible work happens while it is
// being created; it is shown only after an error.
#pragma once

#include "classlib/forms.h"
#include "classlib/menus.h"
#include "picker/other_runs.h"

class Ttobrel : public TForm {
 public:
  explicit Ttobrel(TComponent *AOwner);

  TPopupMenu *PopupMenu1;

  void FormCreate(TObject *Sender);
  void NewItemPopClick(TObject *Sender);

 protected:
  void CreateWnd() override;

 private:
  TOtherRuns OtherRuns{*this};
  POINT PopupPoint();
  bool WaitForHotkeyRelease();
  void EndWithoutMenu();
  void GiveWayAtItsTurn(TObject *Sender, bool &GivesWay);
  void MakeWindow(TObject *Sender);
  void AppException(TObject *Sender, const std::exception &Error);
  void AddWordEntries(const AnsiString &QueryText);
  void AddHistoryEntries();
  void AddEntry(const AnsiString &Text, bool IsRadio, TNotifyEvent Action);
  void ShowMenu(POINT Point);
};

extern Ttobrel *tobrel;
