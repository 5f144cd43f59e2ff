// What every run of the program shares with the others: the class of its
// form, the register by which runs find each other, the message by which a
// run asks another to give way, and the locks runs take turns with
// (docs/overlapping-runs.md). The capture and the history get what they
// need of it as parameters.
#pragma once

#include "winsys.h"

constexpr char ProgramFormClass[] = "Ttobrel";

// Memory every run maps: an entry for each live run, taken as it starts.
// No window is needed to find a run there or to ask it, so a run makes
// none before Alt+K.
struct RunEntry {
  LONG Process;  // its id; 0 for a free entry, -1 while a run fills it in
  LONG Window;   // its run window, once it has made it
  LONG Asked;    // set by a later run: give way
  // When its process started: an id is reused once a process has ended.
  DWORD StartedLow;
  DWORD StartedHigh;
};
constexpr char RunRegisterName[] = "Ttobrel.Runs";
// Room for more runs than a burst of presses leaves alive at once
// (docs/overlapping-runs.md: what a run does when all are taken).
constexpr int kRunEntries = 64;

// A message-only window of every run, made once the host has the keys,
// which takes the request to give way inside a menu.
constexpr char RunWindowClass[] = "Ttobrel.Run";
constexpr char GiveWayMessageName[] = "Ttobrel.GiveWay";
// Looking for the other runs in the register and taking one's own entry.
constexpr char StartUpLockName[] = "Ttobrel.StartUp";
// From Alt+K to the read of the focused field.
constexpr char CaptureLockName[] = "Ttobrel.Capture";
// The history file's read, and its save.
constexpr char HistoryLockName[] = "Ttobrel.History";
// The count of the history's saves, in memory every run maps.
constexpr char HistorySavesName[] = "Ttobrel.HistorySaves";
