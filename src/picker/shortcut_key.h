// A run started for a shortcut key leaves that key with the shell.
#pragma once

#include "winsys.h"

// The shell hands the key that started the process to its first eligible
// top-level window (STARTF_USEHOTKEY); while that window lives, the key
// would activate it instead of starting another run. Window gives it back.
void GiveShortcutKeyBack(HWND Window);
