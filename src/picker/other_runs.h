// One menu at a time: how a run shares the screen with the other runs
// (docs/overlapping-runs.md). A new run asks every earlier one still on its
// way to or in its menu to give way; a run asked gives way, as Escape
// would, unless it shows an error.
#pragma once

#include "classlib/forms.h"
#include "winsys.h"

class TOtherRuns {
 public:
  explicit TOtherRuns(TForm &Form) : FForm(Form) {}
  ~TOtherRuns();
  TOtherRuns(const TOtherRuns &) = delete;
  TOtherRuns &operator=(const TOtherRuns &) = delete;

  // Asks every other run to give way and waits, at most a second each, for
  // those that do to end. One that does not answer in time is asked again
  // through its queue. Makes this run findable on the way, so later runs
  // find this one: by a message-only window, which costs next to nothing,
  // so that the form's own window waits until the run needs it.
  void CloseTheirMenus();

  // Takes a later run's request that was sent or posted meanwhile (when
  // this run could not answer in time), and nothing else from the queue:
  // true once this run has given way.
  bool AskedToGiveWay();
  bool GaveWay() const { return FGaveWay; }

 private:
  static LRESULT CALLBACK RunWindowProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam);
  void BecomeFindable();
  // A later run's request: the run closes its menu, or never opens it, and
  // answers TRUE; showing an error, it answers FALSE and stays.
  LRESULT GiveWay();

  TForm &FForm;  // we don't own it
  HWND FRunWindow = nullptr;
  bool FGaveWay = false;
};
