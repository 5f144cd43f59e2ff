// A run killed while it held one of the program's locks leaves that lock
// abandoned: the next run to wait for it gets it at once, and must let it
// go, or every run after would wait out its limit.
#include "program_run.h"

namespace {

constexpr char kStartUpLock[] = "Ttobrel.StartUp";
constexpr char kCaptureLock[] = "Ttobrel.Capture";
constexpr char kHistoryLock[] = "Ttobrel.History";

}  // namespace

TEST_F(ProgramRun, ALockLeftByADeadRunIsTakenAndLetGo) {
  struct Case {
    const char *lock;
  } cases[] = {{kStartUpLock}, {kCaptureLock}, {kHistoryLock}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.lock);
    NewProcess();
    sim::PutFile(kHistoryFile, "h1\r\n");
    const sim::Host Host = sim::StartHost("red green");
    // Another run waiting for it keeps it: otherwise it would have gone
    // with the dead one.
    sim::AnotherProcessDiedHolding(c.lock, true);
    sim::ChooseEntry(1);
    EXPECT_EQ(Run("1 1"), 0);  // and no mutex left held

    EXPECT_EQ(sim::TextOf(Host.field), "green");
    EXPECT_EQ(History(), "red green\r\nh1\r\n");
    EXPECT_TRUE(sim::Boxes().empty());
    EXPECT_EQ(sim::SleptMilliseconds(), 100);  // only the host's time for the keys
  }
}
