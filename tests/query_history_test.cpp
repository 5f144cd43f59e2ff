#include <gtest/gtest.h>

#include "ansi_text.h"
#include "history/query_history.h"
#include "journal.h"
#include "lines.h"
#include "picker/run_identity.h"
#include "sim/sim.h"

namespace {

Lines HistoryLines() {
  Lines Result;
  for (int i = 0; i < History->Count(); i++) Result.push_back(Std(History->Strings(i)));
  return Result;
}

}  // namespace

TEST(HistoryFile, LiesBesideTheProgramWithTheDatExtension) {
  struct Case {
    const char *program;
    const char *history;
  } cases[] = {
      {"C:\\tools\\pick.exe", "C:\\tools\\pick.dat"},
      {"C:\\TOOLS\\TOBREL.EXE", "C:\\TOOLS\\TOBREL.dat"},
      {"C:\\my.tools\\tobrel", "C:\\my.tools\\tobrel.dat"},
      // The folder's name ends in a trail byte equal to "\\".
      {"C:\\\x95\x5c\\pick.exe", "C:\\\x95\x5c\\pick.dat"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.program);
    sim::Reset();
    sim::SetModuleFileName(c.program);
    const THistoryRead Read = OpenHistory(HistoryLockName, HistorySavesName);
    EXPECT_EQ(HistoryFileName, c.history);
    EXPECT_EQ(sim::FileBytes(c.history), "");  // created empty
    SaveHistory(HistoryLockName, Read, "");
  }
}

TEST(HistoryFile, PromotionAndTrimKeepTheMostRecentFour) {
  struct Case {
    const char *name;
    std::string file;
    std::string query;
    Lines offered;      // the lines after promotion, as the menu lists them
    std::string saved;  // the file after the run
  } cases[] = {
      {"first query", "", "alpha", {"alpha"}, "alpha\r\n"},
      {"first query empty", "", "", {}, ""},
      {"known in another case", "Alpha\r\n", "alpha", {"Alpha"}, "Alpha\r\n"},
      {"known, moved up",
       "a\r\nb\r\nc\r\nd\r\n",
       "c",
       {"c", "a", "b", "d"},
       "c\r\na\r\nb\r\nd\r\n"},
      {"new, fifth dropped",
       "a\r\nb\r\nc\r\nd\r\n",
       "e",
       {"e", "a", "b", "c", "d"},
       "e\r\na\r\nb\r\nc\r\n"},
      {"hand-edited seven lines",
       "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n",
       "new",
       {"new", "1", "2", "3", "4", "5", "6", "7"},
       "new\r\n1\r\n2\r\n3\r\n5\r\n6\r\n7\r\n"},
      {"LF line ends", "x\ny\n", "z", {"z", "x", "y"}, "z\r\nx\r\ny\r\n"},
      {"NUL ends the content", std::string("x\r\ny\0junk\r\n", 11), "x", {"x", "y"}, "x\r\ny\r\n"},
      {"empty query finds an empty line", "x\r\n\r\ny\r\n", "", {"", "x", "y"}, "\r\nx\r\ny\r\n"},
      {"multi-line query", "a\r\n", "p\r\nq", {"p\r\nq", "a"}, "p\r\nq\r\na\r\n"},
      {"full-width letters fold", "\x82\x60\r\n", "\x82\x81", {"\x82\x60"}, "\x82\x60\r\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    sim::Reset();
    if (!c.file.empty()) sim::PutFile("C:\\tools\\tobrel.dat", c.file);
    const THistoryRead Read = OpenHistory(HistoryLockName, HistorySavesName);
    PromoteQuery(Ansi(c.query));
    EXPECT_EQ(HistoryLines(), c.offered);
    TrimHistory();
    SaveHistory(HistoryLockName, Read, Ansi(c.query));
    EXPECT_EQ(History, nullptr);
    EXPECT_EQ(sim::FileBytes("C:\\tools\\tobrel.dat"), c.saved);
  }
}

TEST(HistoryFile, IsReplacedOnce) {
  sim::Reset();
  sim::PutFile("C:\\tools\\tobrel.dat", "a\r\n");
  const THistoryRead Read = OpenHistory(HistoryLockName, HistorySavesName);
  PromoteQuery("b");
  TrimHistory();
  SaveHistory(HistoryLockName, Read, "b");
  EXPECT_EQ(JournalCount("MoveFileExA"), 1);
  EXPECT_EQ(sim::FileBytes("C:\\tools\\tobrel.dat"), "b\r\na\r\n");
}

// Two runs that read the file before either saved: the later save finds the
// earlier one counted and puts its query on top of it, whichever saves
// first. Without the count shared between them, the second save would
// write the lines it read and lose the first run's query.
TEST(HistoryFile, ASaveAfterAnotherRunsSaveKeepsBothQueries) {
  sim::Reset();
  sim::PutFile("C:\\tools\\tobrel.dat", "a\r\n");
  const THistoryRead ReadFirst = OpenHistory(HistoryLockName, HistorySavesName);
  TStringList *First = History;
  History = nullptr;
  const THistoryRead ReadSecond = OpenHistory(HistoryLockName, HistorySavesName);
  PromoteQuery("second");
  TrimHistory();
  SaveHistory(HistoryLockName, ReadSecond, "second");
  EXPECT_EQ(sim::FileBytes("C:\\tools\\tobrel.dat"), "second\r\na\r\n");

  History = First;
  PromoteQuery("first");
  TrimHistory();
  SaveHistory(HistoryLockName, ReadFirst, "first");
  EXPECT_EQ(sim::FileBytes("C:\\tools\\tobrel.dat"), "first\r\nsecond\r\na\r\n");
  // Only the first run read the file again: two reads, one re-read, and
  // each save's look for a link.
  EXPECT_EQ(JournalCount("CreateFileA C:\\tools\\tobrel.dat OPEN_EXISTING"), 5);
}
