// One menu at a time: a new run of the program first ends any other run
// that is still on its way through its menu.
#pragma once

#include "classlib/forms.h"
#include "winsys.h"

// The message by which one run asks another to give way. The run asked
// answers TRUE when it closes its menu, as Escape would, or never opens
// it, and so ends; FALSE when it shows an error and stays.
UINT GiveWayMessage();

// Asks every other run's form (same window class, another process) to
// give way and waits, at most a second each, for those that do to end. One
// that does not answer in time is asked again through its queue.
// Creates Form's window on the way, so later runs find this one.
void CloseOtherRunsMenus(TForm &Form);
