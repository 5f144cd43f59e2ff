// A run that finds another run of the program in its menu ends that menu
// and waits for that run before it reads anything; one that shows its error
// is left alone, and no run's form is ever read as a query.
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
  } cases[] = {
      {"its id unused", sim::DeadRun::kGone},
      {"its id now another process's", sim::DeadRun::kIdTakenByTheHost},
      {"its process ended but still named by a handle", sim::DeadRun::kStillNamed},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    NewProcess();
    const sim::Host Host = sim::StartHost("red green");
    sim::ARunDiedInTheRegister(c.how);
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

// Runs of a burst wait in turn for their captures: one asked while it
// waits gives way as its turn comes, before Alt+K, or the later run would
// wait for each of their captures in turn.
TEST_F(ProgramRun, ARunAskedWhileItWaitsForItsTurnToCaptureNeverPressesAltK) {
  sim::PutFile(kHistoryFile, "h1\r\n");
  const sim::Host Host = sim::StartHost("red green");
  sim::AnotherRunCaptures(true, 300);
  sim::LaterRunAsks(true);
  EXPECT_EQ(Run("1 1"), 0);
  EXPECT_TRUE(sim::LaterRunAsked());
  EXPECT_EQ(JournalCount("keybd_event"), 0);
  EXPECT_TRUE(sim::Menus().empty());
  EXPECT_EQ(sim::TextOf(Host.field), "red green");
  EXPECT_EQ(History(), "h1\r\n");
  EXPECT_TRUE(sim::Beeps().empty());  // the later run does the work
}

TEST_F(ProgramRun, ALaterRunEndsThisOnesMenuButNotItsError) {
  struct Case {
    const char *name;
    bool historyFails;
    LRESULT answer;
    std::string field;
    bool formShown;
    std::string file;
  } cases[] = {
      // The entry the user was about to choose is not chosen; the history
      // is saved all the same.
      {"asked in its menu: closes it as Escape would", false, TRUE, "red green", false,
       "red green\r\n"},
      {"asked in its error box: stays", true, FALSE, "red green", true, "<none>"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    NewProcess();
    if (c.historyFails) sim::PutDirectory(kHistoryFile);
    sim::Host Host = sim::StartHost("red green");
    sim::ChooseEntry(1);
    sim::LaterRunAsks();
    EXPECT_EQ(Run("1 1"), 0);
    EXPECT_EQ(sim::LaterRunAnswer(), c.answer);
    EXPECT_EQ(sim::TextOf(Host.field), c.field);
    EXPECT_EQ(AnyWindowShown(), c.formShown);
    EXPECT_EQ(History(), c.file);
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

TEST_F(ProgramRun, ARequestPostedByALaterRunEndsTheRunAsEscapeWould) {
  struct Case {
    const char *name;
    sim::Posted when;
    size_t menus;
    std::string file;
  } cases[] = {
      // It never presses Alt+K, which would reach the later run's host.
      {"asked before it has a window: it reads nothing", sim::Posted::kBeforeItHasAWindow, 0,
       "<none>"},
      // Its menu would take the foreground from the later run's capture.
      {"posted before its menu: it opens none", sim::Posted::kBeforeItsMenu, 0, "red green\r\n"},
      {"posted while its menu was open: the menu closes", sim::Posted::kInItsMenu, 1,
       "red green\r\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    NewProcess();
    const sim::Host Host = sim::StartHost("red green");
    sim::ChooseEntry(1);
    sim::LaterRunPostsItsRequest(c.when);
    EXPECT_EQ(Run("1 1"), 0);
    EXPECT_EQ(JournalCount("keybd_event"), c.when == sim::Posted::kBeforeItHasAWindow ? 0 : 4);
    EXPECT_EQ(sim::Menus().size(), c.menus);
    EXPECT_EQ(sim::TextOf(Host.field), "red green");
    EXPECT_EQ(History(), c.file);
    EXPECT_FALSE(AnyWindowShown());
  }
}
