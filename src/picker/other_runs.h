// One menu at a time: how a run shares the screen with the other runs
// (docs/overlapping-runs.md). A new run asks every earlier one still on its
// way to or in its menu to give way; a run asked gives way, as Escape
// would, unless it shows an error.
#pragma once

#include "classlib/forms.h"
#include "picker/run_register.h"
#include "winsys.h"

class TOtherRuns {
 public:
  explicit TOtherRuns(TForm &Form) : FForm(Form) {}
  ~TOtherRuns();
  TOtherRuns(const TOtherRuns &) = delete;
  TOtherRuns &operator=(const TOtherRuns &) = delete;

  // Asks every other run to give way and waits, at most a second each, for
  // those that do to end. One in its menu is told by its run window; one
  // that does not answer in time is asked again through its queue. Takes
  // this run's entry in the register on the way, so later runs find this
  // one, without making any window.
  void CloseTheirMenus();

  // Made once the host has the keys, or before an error box: from then on,
  // later runs send their request there, which closes a menu as well.
  void MakeRunWindow();

  // Gives way, as Escape would, when a later run asked meanwhile: in the
  // register, or sent or posted (when this run could not answer in time);
  // takes nothing else from the queue. True once this run has given way.
  // Each phase of a run before its menu calls it once.
  bool GiveWayIfAsked();
  bool GaveWay() const { return FGaveWay; }

 private:
  static LRESULT CALLBACK RunWindowProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam);
  // A later run's request: the run closes its menu, or never opens it, and
  // answers TRUE; showing an error, it answers FALSE and stays.
  LRESULT GiveWay();

  TForm &FForm;  // we don't own it
  TRunRegister FRegister;
  HWND FRunWindow = nullptr;
  bool FGaveWay = false;
};
