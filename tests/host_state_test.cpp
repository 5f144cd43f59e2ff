// The host as users leave it: minimized, disabled behind a dialog of its
// own, busy, hung, kept from the front, or run as administrator. The run
// reads and replaces only the host's own field, and where it cannot, it
// ends with the warning beep and changes nothing; waits are bounded by the
// clock.
#include <string>
#include <vector>

#include "program_run.h"

namespace {

const std::string kHistoryBefore = "h1\r\n";
// The box for a host run as administrator, as the user guide gives it, with
// the full stop the box appends.
const std::string kHostRunsAboveBox =
    "アプリが管理者として実行されているため、操作できません。"
    "tobrel も管理者として実行してください.";

}  // namespace

TEST_F(ProgramRun, TheHostIsReadAndWrittenOnlyWhereItCanBe) {
  struct Case {
    const char *name;
    void (*arrange)(const sim::Host &);
    bool reached;  // its field read, listed and replaced by the first word
    bool keys;     // Alt+K pressed
    bool box;      // the error box instead
    int sleptMs;   // on the desktop's clock when the run ended
  } cases[] = {
      {"minimized: restored, then read as usual", [](const sim::Host &) { sim::MinimizeHost(); },
       true, true, false, 100},
      {"disabled: nothing pressed", [](const sim::Host &) { sim::DisableHost(); }, false, false,
       false, 0},
      {"showing its own dialog: the dialog keeps the front",
       [](const sim::Host &) { sim::HostShowsDialog("dialog text"); }, false, false, false, 0},
      {"focus on its window itself: its caption is not read",
       [](const sim::Host &Host) {
         sim::SetHostIgnoresAltK(true);
         sim::SetHostFocus(Host.window);
       },
       false, true, false, 100},
      {"kept from the front: nothing pressed into the program in front",
       [](const sim::Host &) {
         sim::StartOtherApp("Notepad", "memo");
         sim::LockForeground();
       },
       false, false, false, 500},
      {"busy when the run starts: waited for", [](const sim::Host &) { sim::HostBusy(0, 300); },
       true, true, false, 400},
      // The keys arrive as the hotkey is let go, at 50 ms.
      {"busy when Alt+K arrives: given its time once it answers",
       [](const sim::Host &) {
         sim::HoldKey(VK_LCONTROL, 50);
         sim::HostBusy(50, 350);
       },
       true, true, false, 450},
      {"hung from the start: given up after the limit",
       [](const sim::Host &) { sim::HostBusy(0, sim::kForever); }, false, false, false, 2000},
      {"hangs once it has the keys",
       [](const sim::Host &) {
         sim::HoldKey(VK_LCONTROL, 50);
         sim::HostBusy(50, sim::kForever);
       },
       false, true, false, 2150},
      {"hangs before its field is read",
       [](const sim::Host &) { sim::HostBusy(100, sim::kForever); }, false, true, false, 2100},
      {"run as administrator: the error box",
       [](const sim::Host &) { sim::HostRunsAsAdministrator(); }, false, false, true, 0},
      {"run as administrator, its level kept from the program: nothing reaches it",
       [](const sim::Host &) { sim::HostRunsAsAdministrator(false); }, false, false, false, 0},
      {"run as administrator, and so is the program",
       [](const sim::Host &) {
         sim::HostRunsAsAdministrator();
         sim::ProgramRunsAsAdministrator();
       },
       true, true, false, 100},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    NewProcess();
    sim::PutFile(kHistoryFile, kHistoryBefore);
    const sim::Host Host = sim::StartHost("red green");
    c.arrange(Host);
    sim::ChooseEntry(0);
    EXPECT_EQ(Run("1 1"), 0);

    EXPECT_EQ(JournalCount("keybd_event"), c.keys ? 4 : 0);
    EXPECT_EQ(sim::TextOf(Host.other), "Search");
    EXPECT_EQ(sim::SleptMilliseconds(), c.sleptMs);
    EXPECT_FALSE(sim::Hung());
    if (c.reached) {
      EXPECT_EQ(ShownCaptions(), (Lines{"red", "green", "-", "red green", "h1"}));
      EXPECT_EQ(sim::TextOf(Host.field), "red");
      EXPECT_EQ(History(), "red green\r\n" + kHistoryBefore);
      EXPECT_FALSE(IsIconic(Host.window));
    } else {
      EXPECT_TRUE(sim::Menus().empty());
      EXPECT_EQ(sim::TextOf(Host.field), "red green");
      EXPECT_EQ(History(), kHistoryBefore);
    }
    if (c.box) {
      ASSERT_EQ(sim::Boxes().size(), 1u);
      EXPECT_EQ(sim::Boxes()[0].text, kHostRunsAboveBox);
      EXPECT_TRUE(AnyWindowShown());  // the form, as after any error before the menu
    } else {
      EXPECT_TRUE(sim::Boxes().empty());
      EXPECT_FALSE(AnyWindowShown());
    }
    const bool quietEnd = !c.reached && !c.box;
    EXPECT_EQ(sim::Beeps(), quietEnd ? std::vector<UINT>{MB_ICONWARNING} : std::vector<UINT>{});
  }
}

// Under Wine the host comes to the front some time after it was asked to;
// the keys pressed before would reach whatever is in front.
TEST_F(ProgramRun, AHostActivatedLateIsWaitedForUntilItsLimit) {
  struct Case {
    const char *name;
    int activationMs;
    bool read;
  } cases[] = {
      {"in front after 200 ms", 200, true},
      {"in front after 480 ms", 480, true},
      {"not in front within 500 ms", 600, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    NewProcess();
    sim::PutFile(kHistoryFile, "h1\r\n");
    const sim::Host Host = sim::StartHost("red green");
    const sim::Host Notepad = sim::StartOtherApp("Notepad", "memo");
    sim::ActivationTakes(c.activationMs);
    sim::ChooseEntry(1);
    EXPECT_EQ(Run("1 1"), 0);

    EXPECT_EQ(sim::TextOf(Notepad.field), "memo");
    EXPECT_EQ(sim::TextOf(Host.other), "Search");
    if (c.read) {
      EXPECT_EQ(ShownCaptions(), (Lines{"red", "green", "-", "red green", "h1"}));
      EXPECT_EQ(sim::TextOf(Host.field), "green");
      EXPECT_EQ(History(), "red green\r\nh1\r\n");
      // Alt+K pressed at the first poll that finds the host in front.
      EXPECT_EQ(sim::SleptMilliseconds(), c.activationMs + 100);
      EXPECT_TRUE(sim::Beeps().empty());
    } else {
      EXPECT_EQ(JournalCount("keybd_event"), 0);
      EXPECT_TRUE(sim::Menus().empty());
      EXPECT_EQ(sim::TextOf(Host.field), "red green");
      EXPECT_EQ(History(), "h1\r\n");
      EXPECT_EQ(sim::SleptMilliseconds(), 500);
      EXPECT_EQ(sim::Beeps(), std::vector<UINT>{MB_ICONWARNING});
    }
  }
}

// Each wait ends by the clock, however long each of its turns takes.
TEST_F(ProgramRun, WaitsAreBoundedByTheClockOnALoadedMachine) {
  struct Case {
    const char *name;
    void (*arrange)();
    int limitMs;
  } cases[] = {
      {"keys held past the wait", [] { sim::HoldKey(VK_LMENU, sim::kForever); }, 1000},
      {"the host kept from the front",
       [] {
         sim::StartOtherApp("Notepad", "memo");
         sim::LockForeground();
       },
       500},
  };
  constexpr int kExtraMs = 25;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    NewProcess();
    sim::StartHost("red green");
    c.arrange();
    sim::SetLoad(kExtraMs);
    EXPECT_EQ(Run("1 1"), 0);
    EXPECT_EQ(JournalCount("keybd_event"), 0);
    EXPECT_GE(sim::SleptMilliseconds(), c.limitMs);
    // Within one turn of the limit.
    EXPECT_LT(sim::SleptMilliseconds(), c.limitMs + 10 + kExtraMs);
    EXPECT_EQ(sim::Beeps().size(), 1u);
  }
}

TEST_F(ProgramRun, AMenuThatLosesTheForegroundClosesAsEscapeWould) {
  sim::PutFile(kHistoryFile, kHistoryBefore);
  const sim::Host Host = sim::StartHost("red green");
  sim::ChooseEntry(0);  // the user's click, which the menu closed before would not see
  sim::ForegroundTakenInTheMenu();
  EXPECT_EQ(Run("1 1"), 0);

  EXPECT_EQ(sim::Menus().size(), 1u);
  EXPECT_EQ(sim::TextOf(Host.field), "red green");
  EXPECT_EQ(History(), "red green\r\n" + kHistoryBefore);
  EXPECT_TRUE(sim::Beeps().empty());
  EXPECT_FALSE(sim::Hung());
}
