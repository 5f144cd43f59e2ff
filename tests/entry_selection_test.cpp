#include <optional>

#include "classlib/menus.h"
#include "program_run.h"

TEST_F(ProgramRun, TheChosenEntryBecomesTheFieldsWholeText) {
  struct Case {
    const char *name;
    std::string query;
    std::string file;
    int entry;  // index among the entries shown
    std::string field;
  } cases[] = {
      {"word", "red green blue", "", 1, "green"},
      {"last word", "red green blue", "", 2, "blue"},
      {"empty word from two spaces", "red  green", "", 1, ""},
      {"empty word from a leading space", " red", "", 0, ""},
      {"empty query", "", "", 0, ""},
      {"history entry in its stored case", "alpha", "Alpha Beta\r\nALPHA\r\n", 2, "ALPHA"},
      {"whole stored query", "x", "one two  three\r\n", 3, "one two  three"},
      {"caption with an ampersand", "R&D &&", "", 0, "R&D"},
      {"ampersands travel as stored", "R&D &&", "", 1, "&&"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    NewProcess();
    if (!c.file.empty()) sim::PutFile(kHistoryFile, c.file);
    sim::Host Host = sim::StartHost(c.query);
    sim::ChooseEntry(c.entry);
    EXPECT_EQ(Run("5 5"), 0);
    EXPECT_EQ(sim::TextOf(Host.field), c.field);
    EXPECT_EQ(JournalCount("EM_REPLACESEL"), 1);
    EXPECT_FALSE(sim::Hung());
  }
}

TEST_F(ProgramRun, AChoiceReplacesTheWholeFieldAsItIsWhenChosen) {
  struct Case {
    const char *name;
    std::string field;
    std::optional<std::string> inTheMenu;  // what the host puts there meanwhile
    std::string history;
  } cases[] = {
      // The query holds only the first 255 of the field's 305 bytes.
      {"longer than the query", "head " + std::string(300, 'w'), std::nullopt,
       "head " + std::string(250, 'w') + "\r\n"},
      {"completed while the menu was open", "red", "red and something longer", "red\r\n"},
      {"shortened while the menu was open", "red green", "r", "red green\r\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    NewProcess();
    sim::Host Host = sim::StartHost(c.field);
    if (c.inTheMenu) sim::HostChangesItsFieldInTheMenu(*c.inTheMenu);
    sim::ChooseEntry(0);
    Run("5 5");
    EXPECT_EQ(sim::TextOf(Host.field), c.field.substr(0, c.field.find(' ')));
    EXPECT_EQ(History(), c.history);
  }
}

TEST_F(ProgramRun, DismissingTheMenuChangesNothing) {
  sim::Host Host = sim::StartHost("red green");
  sim::DismissMenu();
  EXPECT_EQ(Run("5 5"), 0);
  EXPECT_EQ(sim::TextOf(Host.field), "red green");
  EXPECT_EQ(JournalCount("EM_REPLACESEL"), 0);
  EXPECT_EQ(History(), "red green\r\n");
}

TEST_F(ProgramRun, TheHistoryIsWrittenBeforeTheChoiceTakesEffect) {
  sim::StartHost("red green");
  sim::ChooseEntry(0);
  Run("5 5");
  EXPECT_TRUE(InJournalOrder({"TrackPopupMenu", "MoveFileExA", "PostQuitMessage",
                              "DispatchMessageA WM_COMMAND", "EM_REPLACESEL red"}));
}

TEST_F(ProgramRun, AFailedHistoryWriteStillAppliesTheChoiceAndEnds) {
  struct Case {
    const char *fault;
    void (*inject)();
    const char *text;
  } cases[] = {
      {"read-only", [] { sim::SetReadOnly(kHistoryFile, true); },
       "ファイル C:\\tools\\tobrel.dat を作成できません."},
      {"locked", [] { sim::HoldOpen(kHistoryFile, GENERIC_READ, FILE_SHARE_READ); },
       "ファイル C:\\tools\\tobrel.dat を作成できません."},
      {"disk full", [] { sim::SetDiskFree(3); }, "ストリームへの書き込みエラー."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.fault);
    NewProcess();
    sim::PutFile(kHistoryFile, "old\r\n");
    sim::Host Host = sim::StartHost("red green");
    c.inject();
    sim::ChooseEntry(1);
    EXPECT_EQ(Run("5 5"), 0);

    ASSERT_EQ(sim::Boxes().size(), 1u);
    EXPECT_EQ(sim::Boxes()[0].text, c.text);
    EXPECT_EQ(sim::TextOf(Host.field), "green");
    // The click is delivered while the box is open; the run ends once it
    // has closed.
    EXPECT_TRUE(InJournalOrder(
        {"MessageBoxA open", "EM_REPLACESEL green", "MessageBoxA closed", "PostQuitMessage 0"}));
    EXPECT_EQ(History(), "old\r\n");
    EXPECT_EQ(sim::FilesIn("C:\\tools"), Lines{kHistoryFile});
    EXPECT_FALSE(sim::Hung());
    EXPECT_FALSE(AnyWindowShown());
  }
}

TEST(MenuItemRadio, CheckingARadioEntryUnchecksItsGroup) {
  TMenuItem Root(nullptr);
  TMenuItem Word(nullptr), RadioA(nullptr), RadioB(nullptr), OtherGroup(nullptr);
  RadioA.RadioItem = RadioB.RadioItem = OtherGroup.RadioItem = true;
  OtherGroup.GroupIndex = 1;
  for (TMenuItem *Item : {&Word, &RadioA, &RadioB, &OtherGroup}) Root.Add(Item);

  Word.SetChecked(true);
  OtherGroup.SetChecked(true);
  RadioA.SetChecked(true);
  RadioB.SetChecked(true);
  EXPECT_TRUE(Word.Checked());
  EXPECT_FALSE(RadioA.Checked());
  EXPECT_TRUE(RadioB.Checked());
  EXPECT_TRUE(OtherGroup.Checked());
}
