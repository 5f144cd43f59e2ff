// A host run as administrator from a program that is not takes none of its
// keys and answers none of its messages (UIPI).
#pragma once

#include "winsys.h"

// True when the process of Window runs at a higher integrity level than
// this one; false also when Windows does not tell either level.
bool RunsAboveThisProgram(HWND Window);

// The text of the error box for such a host.
extern const char HostRunsAboveMessage[];
