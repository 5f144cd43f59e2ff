// Every listed entry delivers its own text, however long the history.
#include <algorithm>

#include "program_run.h"

TEST_F(ProgramRun, EveryListedEntryDeliversItsOwnText) {
  // Far more entries than a 16-bit command can tell apart.
  constexpr int kLines = 65536;
  std::string File;
  for (int i = 0; i < kLines; i++) File += "line" + std::to_string(i) + "\r\n";

  struct Case {
    const char *name;
    int index;
  } cases[] = {{"the first entry", 0}, {"the last listed entry", -1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    NewProcess();
    sim::PutFile(kHistoryFile, File);
    sim::Host Host = sim::StartHost("q");
    sim::ChooseEntry(c.index);
    EXPECT_EQ(Run("1 1"), 0);
    const Lines Shown = ShownCaptions();
    ASSERT_GT(Shown.size(), 3u);
    const std::string &Chosen = c.index < 0 ? Shown.back() : Shown.front();
    EXPECT_EQ(sim::TextOf(Host.field), Chosen);
    // Ids are what the choice travels by: no two alike, all within 16 bits.
    std::vector<UINT_PTR> Ids;
    for (const sim::MenuEntry &Entry : sim::Menus().back().entries)
      if (!(Entry.flags & MF_SEPARATOR)) Ids.push_back(Entry.id);
    std::sort(Ids.begin(), Ids.end());
    EXPECT_EQ(std::adjacent_find(Ids.begin(), Ids.end()), Ids.end());
    EXPECT_LE(Ids.back(), 0xFFFFu);
    // Only entries that can be chosen take one, so every id is used.
    EXPECT_EQ(Ids.size(), 0xFFFFu);
    // Entries left out of the menu stay in the file: the query joins the
    // lines and the trim takes one.
    const std::string Saved = History();
    EXPECT_EQ(std::count(Saved.begin(), Saved.end(), '\n'), kLines);
  }
}
