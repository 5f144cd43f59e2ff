// Memory running out anywhere in a run: the error box tells the user, and
// the history stays as it was.
#include <cstdlib>
#include <new>

#include "program_run.h"

namespace {

// From the moment a case arms it, the next allocation of at least
// `atLeast` bytes fails, as one past what the process can have does.
struct AllocationFault {
  bool armed = false;
  size_t atLeast = 0;
  size_t journalAtFailure = 0;  // lines the journal had then
  bool failed = false;
} Fault;

void *Allocate(size_t Size) {
  if (Fault.armed && Size >= Fault.atLeast) {
    Fault.armed = false;
    Fault.failed = true;
    Fault.journalAtFailure = sim::Journal().size();
    throw std::bad_alloc();
  }
  if (void *Block = std::malloc(Size ? Size : 1)) return Block;
  throw std::bad_alloc();
}

}  // namespace

void *operator new(size_t Size) { return Allocate(Size); }
void *operator new[](size_t Size) { return Allocate(Size); }
void operator delete(void *Block) noexcept { std::free(Block); }
void operator delete[](void *Block) noexcept { std::free(Block); }
void operator delete(void *Block, size_t) noexcept { std::free(Block); }
void operator delete[](void *Block, size_t) noexcept { std::free(Block); }

TEST_F(ProgramRun, MemoryRunningOutIsToldAndTheHistoryStaysAsItWas) {
  std::string Lines4000;
  for (int i = 0; i < 4000; i++) Lines4000 += "query " + std::to_string(i) + "\r\n";
  const std::string LongLines = std::string(4 * 100000, 'q');
  struct Case {
    const char *name;
    std::string history;
    const char *armedAt;  // the journal's line, and its count
    int nth;
    size_t atLeast;
    const char *before;  // the step the failure comes before
    bool formShown;      // an error before the menu leaves the form
  } cases[] = {
      // Room for the whole file, taken as it is opened.
      {"at the read", LongLines, "CreateFileA C:\\tools\\tobrel.dat", 1, 300000,
       "CloseHandle C:\\tools\\tobrel.dat", true},
      // An entry for each line.
      {"at the menu", Lines4000, "ReleaseMutex", 2, 16384, "TrackPopupMenu", true},
      // The file's new text, once the menu has closed.
      {"at the save", Lines4000, "CreateMutexA Ttobrel.History", 2, 16384, "MoveFileExA", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    NewProcess();
    sim::PutFile(kHistoryFile, c.history);
    sim::Host Host = sim::StartHost("red green");
    Fault = AllocationFault{};
    Fault.atLeast = c.atLeast;
    sim::AtStep(c.armedAt, c.nth, [] { Fault.armed = true; });
    EXPECT_EQ(Run("5 5"), 0);
    Fault.armed = false;

    ASSERT_TRUE(Fault.failed);
    const std::vector<std::string> &Journal = sim::Journal();
    EXPECT_EQ(std::count_if(Journal.begin(), Journal.begin() + Fault.journalAtFailure,
                            [&](const std::string &Line) { return Line.rfind(c.before, 0) == 0; }),
              0);
    ASSERT_EQ(sim::Boxes().size(), 1u);
    EXPECT_EQ(sim::Boxes()[0].text, "std::bad_alloc.");
    EXPECT_EQ(History(), c.history);
    EXPECT_EQ(sim::FilesIn("C:\\tools"), Lines{kHistoryFile});
    EXPECT_EQ(sim::TextOf(Host.field), "red green");
    EXPECT_EQ(AnyWindowShown(), c.formShown);
    EXPECT_FALSE(sim::Hung());
  }
}
