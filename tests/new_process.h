// A run of the program as a new process on a fresh simulated desktop, and
// what such a run may leave alive once it has ended: nothing. Shared by
// the tests and the whole-run fuzzer.
#pragma once

#include <string>

#include "ansi_text.h"
#include "classlib/application.h"
#include "classlib/string_list.h"
#include "history/query_history.h"
#include "sim/sim.h"

// Another run of the program saves as the program does.
inline std::string SavedByAnotherRun(const std::string &FileBytes, const std::string &Query) {
  TStringList Saved;
  Saved.SetText(Ansi(FileBytes));
  ApplyQuery(Saved, Ansi(Query));
  return Std(Saved.Text());
}

// The one reset between runs: a fresh desktop, and the application as a
// newly started process finds it.
inline void NewProcess() {
  sim::Reset();
  sim::OtherRunsSaveAs(SavedByAnotherRun);
  Application->ShowMainForm = true;
  Application->OnException = TExceptionEvent();
}

// What an ended run left alive, each named, or "" when nothing.
inline std::string LeftAlive() {
  std::string Left;
  auto Check = [&Left](int Count, const char *What) {
    if (Count != 0) Left += std::to_string(Count) + " " + What + "; ";
  };
  Check(sim::LiveMenus(), "menus");
  Check(sim::LiveFonts(), "fonts");
  Check(sim::LiveWindows(), "windows");
  Check(sim::LiveScreenDCs(), "screen device contexts");
  Check(sim::OpenFileHandles(), "file handles");
  Check(sim::LiveKernelObjects(), "mutex or process handles");
  Check(sim::MutexesHeld(), "mutexes held");
  Check(sim::AttachedThreads(), "input attachments");
  return Left;
}
