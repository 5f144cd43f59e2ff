// What every run of the program shares with the others: the class of its
// form, the message by which a run asks another to give way, and the locks
// runs take turns with (docs/overlapping-runs.md). The capture and the
// history get what they need of it as parameters.
#pragma once

constexpr char ProgramFormClass[] = "Ttobrel";
// A message-only window of every run, by which runs find each other and
// which takes the request to give way.
constexpr char RunWindowClass[] = "Ttobrel.Run";
constexpr char GiveWayMessageName[] = "Ttobrel.GiveWay";
// Looking for the other runs and making one's own form findable.
constexpr char StartUpLockName[] = "Ttobrel.StartUp";
// From Alt+K to the read of the focused field.
constexpr char CaptureLockName[] = "Ttobrel.Capture";
// The history file's read, and its save.
constexpr char HistoryLockName[] = "Ttobrel.History";
