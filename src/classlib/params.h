// Command-line parameters, split by the platform's rule.
#pragma once

#include "classlib/classes.h"

// Number of parameters after the program name.
int ParamCount();
// Parameter Index (1-based); 0 gives the program file's full path; an index
// past the last gives "".
AnsiString ParamStr(int Index);

// The parameters of a command line, the program name first. Characters up
// to 0x20 separate; a double quote opens a stretch, up to the next one or
// the end, in which they do not; quotes are removed; an empty pair of
// quotes before a parameter is skipped.
std::vector<AnsiString> SplitCommandLine(const char *Line);
