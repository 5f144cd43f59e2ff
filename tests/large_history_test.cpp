// A history file is read whole, however many reads it takes.
#include <cstdio>

#include "program_run.h"

TEST_F(ProgramRun, AHistoryFileLargerThanOneReadIsReadWhole) {
  // About 5.4 KB: more than one 4 KB read.
  Lines Stored;
  std::string File;
  for (int i = 0; i < 600; i++) {
    char Line[8];
    std::snprintf(Line, sizeof Line, "line%03d", i);
    Stored.push_back(Line);
    File += std::string(Line) + "\r\n";
  }
  sim::PutFile(kHistoryFile, File);
  sim::StartHost(Stored.back());
  Run("1 1");

  // The last line, beyond the first 4 KB, is found and moved to the top.
  Lines Promoted = Stored;
  Promoted.pop_back();
  Promoted.insert(Promoted.begin(), Stored.back());
  Lines Shown = ShownCaptions();
  ASSERT_GE(Shown.size(), 2u);
  EXPECT_EQ(Lines(Shown.begin() + 2, Shown.end()), Promoted);
  std::string Written;
  for (size_t i = 0; i < Promoted.size(); i++)
    if (i != 4) Written += Promoted[i] + "\r\n";
  EXPECT_EQ(History(), Written);
}
