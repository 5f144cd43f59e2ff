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

  // Asks every other run's form to give way and waits, at most a second
  // each, for those that do to end. One that does not answer in time is
  // asked again through its queue. Makes this run's form findable on the
  // way, so later runs find this one.
  void CloseTheirMenus();

  // Takes a later run's request that was sent or posted meanwhile (when
  // this run could not answer in time), and nothing else from the queue:
  // true once this run has given way.
  bool AskedToGiveWay();
  bool GaveWay() const { return FGaveWay; }

  // The form's answer to a message: true, with Result, when it was a later
  // run's request. The run closes its menu, or never opens it, and answers
  // TRUE; showing an error, it answers FALSE and stays.
  bool Answer(UINT Message, LRESULT &Result);

 private:
  TForm &FForm;  // we don't own it
  bool FGaveWay = false;
};
