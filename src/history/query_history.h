// The history of recent queries, kept in a file beside the program file.
#pragma once

#include "classlib/classes.h"
#include "classlib/string_list.h"

extern AnsiString HistoryFileName;  // the program file's path with ".dat"
extern TStringList *History;        // line 0 is the most recent query

// The lock every run takes for the short moments it reads and writes the file.
extern const char HistoryLockName[];

// Finds the file (creating an empty one when there is none) and loads it.
void OpenHistory();
// Moves a line equal to Query in any letter case to the top, or puts a
// non-empty Query there.
void PromoteQuery(const AnsiString &Query);
// Drops the fifth line when there are more than four.
void TrimHistory();
// Writes the file and releases History.
void SaveHistory();
