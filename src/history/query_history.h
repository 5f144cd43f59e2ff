// The history of recent queries, kept in a file beside the program file.
#pragma once

#include <optional>

#include "classlib/classes.h"
#include "classlib/string_list.h"
#include "history/history_saves.h"
#include "winsys.h"

extern AnsiString HistoryFileName;  // the program file's path with ".dat"
extern TStringList *History;        // line 0 is the most recent query

// What a run read of the file, by which its save tells whether another run
// saved since: the count of saves the runs share, at the read, and the
// count itself, kept until the save.
struct THistoryRead {
  THistorySaves Saves;
  std::optional<LONG> SavesAtRead;  // unknown: the save reads the file again
};

// Finds the file (creating an empty one when there is none) and loads it,
// under LockName, which every run takes for the short moments it reads and
// writes the file. SavesName names the count of saves every run keeps.
THistoryRead OpenHistory(const char *LockName, const char *SavesName);
// Moves a line equal to Query in any letter case to the top, or puts a
// non-empty Query there.
void PromoteQuery(const AnsiString &Query);
// Drops the fifth line when there are more than four.
void TrimHistory();
// Both, on Lines: what a run that finds Lines in the file saves for Query.
void ApplyQuery(TStringList &Lines, const AnsiString &Query);
// Writes the file and releases History. When another run has saved since
// the file was read as Read, Query goes on top of what that run left
// instead, so neither run's query is lost.
void SaveHistory(const char *LockName, const THistoryRead &Read, const AnsiString &Query);
