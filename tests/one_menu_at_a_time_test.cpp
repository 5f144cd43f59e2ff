// A run that finds another run of the program in its menu ends that menu
// and waits for that run before it reads anything; one that shows its error
// is left alone, and no run's form is ever read as a query.
#include "picker/run_identity.h"
#include "program_run.h"

TEST_F(ProgramRun, AnotherRunInItsMenuEndsBeforeThisOneReads) {
  struct Case {
    const char *name;
    bool inMenu;
    bool host;
    int keysHeldUntil;  // the activation it hands on arrives in front of Alt+K
    Lines shown;
    std::string file;
    bool otherEnds;
  } cases[] = {
      {"in its menu: it saves and ends first",
       true,
       true,
       0,
       {"second", "-", "second", "first", "h1"},
       "second\r\nfirst\r\nh1\r\n",
       true},
      {"in its menu, the hotkey still held: the host is brought back in front",
       true,
       true,
       30,
       {"second", "-", "second", "first", "h1"},
       "second\r\nfirst\r\nh1\r\n",
       true},
      {"showing its error form: left alone, its caption never read",
       false,
       false,
       0,
       {"", "-", "h1"},
       "h1\r\n",
       false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    NewProcess();
    sim::PutFile(kHistoryFile, "h1\r\n");
    // The host first: the other run, in its menu or its error, is in front.
    if (c.host) sim::StartHost("second");
    sim::StartOtherRun(c.inMenu, kHistoryFile, "first");
    sim::HoldKey(VK_LCONTROL, c.keysHeldUntil);
    EXPECT_EQ(Run("1 1"), 0);

    EXPECT_EQ(ShownCaptions(), c.shown);
    EXPECT_EQ(History(), c.file);
    EXPECT_EQ(sim::OtherRunEnded(), c.otherEnds);
    EXPECT_TRUE(InJournalOrder({"SendMessageTimeoutA other", "FindWindowA VQWindow"}));
    // Waited for only when it ends; the host is touched only after.
    EXPECT_EQ(JournalCount("WaitForSingleObject process 1000"), c.otherEnds ? 1 : 0);
    if (c.otherEnds) {
      EXPECT_TRUE(InJournalOrder({"WaitForSingleObject process", "FindWindowA VQWindow"}));
    }
    EXPECT_EQ(JournalCount("EM_SETSEL"), 0);
    EXPECT_FALSE(sim::Hung());
  }
}

TEST_F(ProgramRun, AnEntryLeftByARunThatDiedIsFreedAndNothingWaitsForIt) {
  struct Case {
    const char *name;
    sim::DeadRun how;
    bool asked;
  } cases[] = {
      {"its id unused", sim::DeadRun::kGone, false},
      {"its id now another process's", sim::DeadRun::kIdTakenByTheHost, false},
      {"its process ended but still named by a handle", sim::DeadRun::kStillNamed, false},
      // This run takes that entry: the request was not for it.
      {"asked to give way before it died", sim::DeadRun::kGone, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    NewProcess();
    const sim::Host Host = sim::StartHost("red green");
    sim::ARunDiedInTheRegister(c.how, c.asked);
    sim::ChooseEntry(0);
    EXPECT_EQ(Run("1 1"), 0);
    EXPECT_EQ(JournalCount("SendMessageTimeoutA other"), 0);
    EXPECT_EQ(JournalCount("WaitForSingleObject process 1000"), 0);
    EXPECT_EQ(sim::SleptMilliseconds(), 100);
    EXPECT_EQ(sim::TextOf(Host.field), "red");
    // Its entry is free again, and this run gave back its own.
    EXPECT_EQ(sim::RegisteredRuns(), 0);
  }
}

// A run whose process this one may not open (elevated with another
// account's rights) still runs: it is asked and its entry stays its own.
TEST_F(ProgramRun, ARunWhoseProcessCannotBeOpenedIsAskedAsAnyOther) {
  sim::PutFile(kHistoryFile, "h1\r\n");
  const sim::Host Host = sim::StartHost("second");
  sim::StartOtherRun(true, kHistoryFile, "first");
  sim::OtherRunsCannotBeOpened();
  sim::ChooseEntry(0);
  EXPECT_EQ(Run("1 1"), 0);
  EXPECT_TRUE(sim::OtherRunEnded());
  EXPECT_EQ(sim::Menus().size(), 1u);
  EXPECT_EQ(sim::TextOf(Host.field), "second");
  EXPECT_EQ(History(), "second\r\nfirst\r\nh1\r\n");
}

// A run before Alt+K has no window to be asked at: only its entry tells
// it, or its menu would open beside this one's.
TEST_F(ProgramRun, ARunWithoutAWindowYetIsToldByItsEntry) {
  const sim::Host Host = sim::StartHost("red green");
  sim::StartRegisteredRuns(1, false);
  sim::ChooseEntry(0);
  EXPECT_EQ(Run("1 1"), 0);
  EXPECT_EQ(sim::RegisteredRunsInTheirMenus(), 0);
  EXPECT_EQ(sim::Menus().size(), 1u);
  EXPECT_EQ(sim::TextOf(Host.field), "red");
}

// The register has an entry for each of 64 live runs. A run that finds
// none free asks the others all the same, and takes the entry of one that
// gave way once it has ended; when none gives way, it goes on without one,
// and a later run cannot ask it.
TEST_F(ProgramRun, ARunAtTheRegistersLimitTakesAnEntryOnceOneIsFree) {
  struct Case {
    const char *name;
    bool inTheirErrors;
    bool laterRunFindsIt;
  } cases[] = {
      {"all on their way: they give way", false, true},
      {"all in their errors: none gives way", true, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    NewProcess();
    const sim::Host Host = sim::StartHost("red green");
    sim::StartRegisteredRuns(kRunEntries, c.inTheirErrors);
    sim::ChooseEntry(0);
    sim::LaterRunAsks();
    EXPECT_EQ(Run("1 1"), 0);
    EXPECT_EQ(sim::RegisteredRunsInTheirMenus(), 0);
    EXPECT_EQ(sim::Menus().size(), 1u);
    EXPECT_EQ(sim::LaterRunAsked(), c.laterRunFindsIt);
    // Asked in its menu, it closes it; not found, the user's choice stands.
    EXPECT_EQ(sim::TextOf(Host.field), c.laterRunFindsIt ? "red green" : "red");
    EXPECT_EQ(sim::RegisteredRuns(), c.inTheirErrors ? kRunEntries : 0);
    // Runs in their error boxes answer no from their windows at once: none
    // is waited for, and the menu comes after the 100 ms for the keys.
    if (c.inTheirErrors) {
      EXPECT_EQ(sim::SleptMilliseconds(), 100);
    }
  }
}

TEST_F(ProgramRun, AnotherRunThatGivesWayButEndsLateIsWaitedForASecondOnly) {
  sim::PutFile(kHistoryFile, "h1\r\n");
  const sim::Host Host = sim::StartHost("second");
  sim::StartOtherRun(true, kHistoryFile, "first");
  sim::OtherRunEndsLate();
  sim::ChooseEntry(0);
  EXPECT_EQ(Run("1 1"), 0);
  EXPECT_EQ(JournalCount("WaitForSingleObject process 1000"), 1);
  // The second it waited, then the 100 ms for the keys.
  EXPECT_EQ(sim::SleptMilliseconds(), 1100);
  EXPECT_TRUE(sim::OtherRunEnded());
  EXPECT_EQ(sim::TextOf(Host.field), "second");
  // Its save came while this run waited for its capture: both are kept.
  EXPECT_EQ(History(), "second\r\nfirst\r\nh1\r\n");
}

TEST_F(ProgramRun, AStoppedRunIsAskedThroughItsQueueAndItsMenuClosesWhenItComesBack) {
  sim::PutFile(kHistoryFile, "h1\r\n");
  const sim::Host Host = sim::StartHost("second");
  sim::StartOtherRun(true, kHistoryFile, "first");
  sim::StopOtherRun();
  sim::ChooseEntry(0);
  EXPECT_EQ(Run("1 1"), 0);
  // Waited for it a second, then went on with the menu.
  EXPECT_EQ(JournalCount("PostMessageA other"), 1);
  EXPECT_EQ(sim::TextOf(Host.field), "second");
  EXPECT_EQ(History(), "second\r\nh1\r\n");

  sim::ResumeOtherRun();
  EXPECT_TRUE(sim::OtherRunEnded());
  EXPECT_EQ(History(), "first\r\nsecond\r\nh1\r\n");
}
