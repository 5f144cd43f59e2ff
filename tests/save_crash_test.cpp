// Whenever the process dies during a run, the history file holds either
// its old content or the new one, never anything between.
#include "program_run.h"

TEST_F(ProgramRun, DyingAtAnyFileOperationLeavesTheOldOrTheNewHistory) {
  const std::string Old = "a\r\nb\r\nc\r\nd\r\n";
  const std::string New = "q\r\na\r\nb\r\nc\r\n";
  int Operations = 0;
  for (int At = 1;; At++) {
    SCOPED_TRACE("dies at file operation " + std::to_string(At));
    NewProcess();
    sim::PutFile(kHistoryFile, Old);
    sim::StartHost("q");
    sim::DieAtFileOperation(At);
    Run("1 1");
    if (!sim::Died()) {
      Operations = At - 1;
      EXPECT_EQ(History(), New);
      break;
    }
    const std::string Left = History();
    EXPECT_TRUE(Left == Old || Left == New) << "the file holds " << Left;
    ASSERT_LT(At, 100) << "the run never ends its file work";
  }
  // Reading, then writing, flushing and placing the new content.
  EXPECT_GT(Operations, 4);
}
