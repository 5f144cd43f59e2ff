// Runs of the program that overlap take turns for the history file: every
// run's query reaches it, whatever step another run saves at, and none
// meets another's open file.
#include <algorithm>
#include <string>
#include <vector>

#include "history/query_history.h"
#include "picker/run_identity.h"
#include "program_run.h"

namespace {

const char kStart[] = "h1\r\nh2\r\nh3\r\n";

// The saves in the order the journal shows them, the program's own as
// "mine": each puts its new query on top and drops the fifth line.
std::string SavedInJournalOrder() {
  Lines Saved = {"h1", "h2", "h3"};
  const std::string Theirs = "other run saves ";
  const std::string Mine = std::string("MoveFileExA ") + kHistoryFile + ".";
  for (const std::string &Line : sim::Journal()) {
    std::string Query;
    if (Line.compare(0, Theirs.size(), Theirs) == 0) Query = Line.substr(Theirs.size());
    else if (Line.compare(0, Mine.size(), Mine) == 0)
      Query = "mine";
    else
      continue;
    Saved.insert(Saved.begin(), Query);
    if (Saved.size() > 4) Saved.erase(Saved.begin() + 4);
  }
  std::string Bytes;
  for (const std::string &Query : Saved) Bytes += Query + "\r\n";
  return Bytes;
}

class OverlappingRuns : public ProgramRun {
 protected:
  // File operations of a run alone, for the steps others may save at.
  static int OperationsOfARunAlone() {
    NewProcess();
    sim::PutFile(kHistoryFile, kStart);
    sim::StartHost("mine");
    Run("1 1");
    return sim::FileOperations();
  }

  static void RunWithOthersSavingAt(const std::vector<int> &Steps) {
    NewProcess();
    sim::PutFile(kHistoryFile, kStart);
    sim::StartHost("mine");
    for (size_t i = 0; i < Steps.size(); i++)
      sim::AnotherRunSaves(Steps[i], kHistoryFile, "theirs" + std::to_string(i + 1),
                           HistoryLockName);
    EXPECT_EQ(Run("1 1"), 0);
  }

  static void ExpectEveryQueryOnce(const std::vector<int> &Steps) {
    EXPECT_EQ(JournalCount("other run saves"), static_cast<int>(Steps.size()));
    EXPECT_EQ(History(), SavedInJournalOrder());
    EXPECT_TRUE(sim::Boxes().empty());
    EXPECT_FALSE(AnyWindowShown());
  }
};

}  // namespace

TEST_F(OverlappingRuns, AnotherRunSavingAtAnyStepKeepsBothQueries) {
  const int Operations = OperationsOfARunAlone();
  ASSERT_GT(Operations, 4);
  // 0: while this run's menu is open.
  for (int At = 0; At <= Operations; At++) {
    SCOPED_TRACE("the other run saves at step " + std::to_string(At));
    RunWithOthersSavingAt({At});
    ExpectEveryQueryOnce({At});
  }
}

TEST_F(OverlappingRuns, TwoOtherRunsSavingAtAnyStepsKeepEveryQuery) {
  const int Operations = OperationsOfARunAlone();
  for (int First = 0; First <= Operations; First++) {
    for (int Second = First; Second <= Operations; Second++) {
      SCOPED_TRACE("others save at steps " + std::to_string(First) + " and " +
                   std::to_string(Second));
      RunWithOthersSavingAt({First, Second});
      ExpectEveryQueryOnce({First, Second});
    }
  }
}

TEST_F(OverlappingRuns, ALockNobodyLetsGoDelaysTheRunButDoesNotStopIt) {
  struct Case {
    const char *lock;
    int sleptMs;  // the waits for it, and the 100 ms for the keys
  } cases[] = {
      {StartUpLockName, 1000 + 100},
      {CaptureLockName, 2000 + 100},
      {HistoryLockName, 100 + 3000 + 3000},  // the read and the save
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.lock);
    NewProcess();
    sim::PutFile(kHistoryFile, kStart);
    const sim::Host Host = sim::StartHost("mine");
    sim::AnotherProcessHolds(c.lock);
    sim::ChooseEntry(0);
    EXPECT_EQ(Run("1 1"), 0);
    EXPECT_EQ(sim::SleptMilliseconds(), c.sleptMs);
    EXPECT_EQ(sim::TextOf(Host.field), "mine");
    EXPECT_EQ(History(), "mine\r\nh1\r\nh2\r\nh3\r\n");
    EXPECT_TRUE(sim::Boxes().empty());
  }
}

// Keys of two runs must not interleave: the host's field changes at each
// Alt+K, and each run must read what its own Alt+K brought.
TEST_F(OverlappingRuns, CapturesTakeTurns) {
  struct Case {
    const char *name;
    bool otherFirst;
    Lines shown;  // this run's word entries
    std::string otherRead;
    int sleptMs;
  } cases[] = {
      {"another run starts its capture during this one's",
       false,
       {"first", "words"},
       "second words",
       100},
      // Stopped between its keys and its read: waited for, not overtaken.
      {"another run, slow in its capture, started just before",
       true,
       {"second", "words"},
       "first words",
       1500 + 100},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    NewProcess();
    sim::StartHost("first words");
    sim::SetHostTextsAtAltK({"second words"});
    sim::AnotherRunCaptures(c.otherFirst, 1500);
    EXPECT_EQ(Run("1 1"), 0);
    const Lines Shown = ShownCaptions();
    ASSERT_GE(Shown.size(), 2u);
    EXPECT_EQ(Lines(Shown.begin(), Shown.begin() + 2), c.shown);
    EXPECT_EQ(sim::AnotherRunRead(), c.otherRead);
    EXPECT_EQ(sim::SleptMilliseconds(), c.sleptMs);
  }
}

// With nothing to wait for, the path to Alt+K is nearly the bare one: the
// run takes its entry in the register under its start-up lock, and the
// capture lock, but makes its windows, asks the screen's scale and the
// host's integrity level, only once the host has the keys or later, or
// when it needs them: a process's first window costs more than the rest of
// the way (under Wine, the display driver is loaded).
TEST_F(OverlappingRuns, NothingIsMadeBeforeAltKThatTheRunDoesNotNeedThen) {
  sim::StartHost("mine");
  EXPECT_EQ(Run("1 1"), 0);
  const std::vector<std::string> &Journal = sim::Journal();
  const auto AltK = std::find(Journal.begin(), Journal.end(), "keybd_event 12 down");
  ASSERT_NE(AltK, Journal.end());
  Lines Before;
  for (auto Line = Journal.begin(); Line != AltK; ++Line)
    for (const char *Made :
         {"CreateMutexA", "CreateFileMappingA", "CreateWindowExA", "GetDC", "OpenProcess"})
      if (Line->rfind(Made, 0) == 0) Before.push_back(*Line);
  EXPECT_EQ(Before, (Lines{std::string("CreateMutexA ") + StartUpLockName,
                           std::string("CreateFileMappingA ") + RunRegisterName,
                           std::string("CreateMutexA ") + CaptureLockName}));
}
