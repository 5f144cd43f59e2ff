#include "picker/run_identity.h"
#include "program_run.h"

TEST_F(ProgramRun, ThePointComesFromTwoParametersOrTheCursor) {
  struct Case {
    const char *parameters;
    int x, y;
  } cases[] = {
      {"100 200", 100, 200}, {"-20 5", -20, 5}, {"$10 0x20", 16, 32}, {"$FFFFFFFF 0", -1, 0},
      {"100", 7, 9},         {"", 7, 9},        {"1 2 3", 7, 9},      {"\"\" 100 200", 100, 200},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.parameters);
    NewProcess();
    sim::SetCursor(7, 9);
    sim::StartHost("q");
    EXPECT_EQ(Run(c.parameters), 0);
    ASSERT_EQ(sim::Menus().size(), 1u);
    EXPECT_EQ(sim::Menus()[0].x, c.x);
    EXPECT_EQ(sim::Menus()[0].y, c.y);
  }
}

TEST_F(ProgramRun, TheMenuIsTrackedByTheProgramsForegroundWindow) {
  sim::StartHost("q");
  Run("1 2");
  const sim::ShownMenu &Menu = sim::Menus().at(0);
  EXPECT_EQ(Menu.flags, static_cast<UINT>(TPM_LEFTALIGN | TPM_RIGHTBUTTON));
  std::vector<sim::ProgramWindow> Windows = sim::ProgramWindows();
  auto Form = std::find_if(Windows.begin(), Windows.end(), [](const sim::ProgramWindow &W) {
    return W.className == ProgramFormClass;
  });
  ASSERT_NE(Form, Windows.end());
  EXPECT_EQ(Menu.foregroundAtShow, Form->hwnd);
  EXPECT_FALSE(Form->everShown);
  EXPECT_FALSE(sim::Hung());
}

TEST_F(ProgramRun, WordEntriesThenSeparatorThenHistory) {
  struct Case {
    const char *name;
    std::string query;
    std::string file;
    Lines shown;
  } cases[] = {
      {"three words", "red green blue", "", {"red", "green", "blue", "-", "red green blue"}},
      {"double space", "red  green blue", "", {"red", "", "green", "blue", "-", "red  green blue"}},
      {"leading space", " red", "", {"", "red", "-", " red"}},
      {"trailing space", "red ", "", {"red", "-", "red "}},
      {"empty query, no history", "", "", {""}},
      {"empty query, history", "", "a\r\n", {"", "-", "a"}},
      {"hyphen word", "a - b", "", {"a", "-", "b", "-", "a - b"}},
      {"only a hyphen: nothing to show", "-", "", {}},
      {"full-width space is no separator",
       "\x93\xfa\x96\x7b\x81\x40\x8c\xea ok",
       "",
       {"\x93\xfa\x96\x7b\x81\x40\x8c\xea", "ok", "-", "\x93\xfa\x96\x7b\x81\x40\x8c\xea ok"}},
      {"trail byte 0x20-free text",
       "\x83\x5c\x83\x74\x83\x67",
       "",
       {"\x83\x5c\x83\x74\x83\x67", "-", "\x83\x5c\x83\x74\x83\x67"}},
      {"four lines and a new query",
       "e",
       "a\r\nb\r\nc\r\nd\r\n",
       {"e", "-", "e", "a", "b", "c", "d"}},
      {"history line that is a hyphen", "q", "-\r\nz\r\n", {"q", "-", "q", "-", "z"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    NewProcess();
    if (!c.file.empty()) sim::PutFile(kHistoryFile, c.file);
    sim::StartHost(c.query);
    EXPECT_EQ(Run("10 10"), 0);
    EXPECT_EQ(ShownCaptions(), c.shown);
  }
}

TEST_F(ProgramRun, SeparatorsAtTheEdgesOrInARunAreHidden) {
  // "-" words and history lines are separators too; only those between two
  // entries show, one per run.
  sim::PutFile(kHistoryFile, "-\r\n");
  sim::StartHost("- a - - b -");
  Run("0 0");
  EXPECT_EQ(ShownCaptions(), (Lines{"a", "-", "b", "-", "- a - - b -"}));
  for (const sim::MenuEntry &Entry : sim::Menus()[0].entries)
    EXPECT_EQ(Entry.caption == "-", (Entry.flags & MF_SEPARATOR) != 0) << Entry.caption;
}

TEST_F(ProgramRun, HistoryEntriesAreRadioEntriesAndWordsAreNot) {
  sim::PutFile(kHistoryFile, "old\r\n");
  sim::StartHost("new");
  Run("0 0");
  const auto &Entries = sim::Menus().at(0).entries;
  ASSERT_EQ(Entries.size(), 4u);
  EXPECT_FALSE(Entries[0].flags & MFT_RADIOCHECK);
  EXPECT_TRUE(Entries[2].flags & MFT_RADIOCHECK);
  EXPECT_TRUE(Entries[3].flags & MFT_RADIOCHECK);
  for (const auto &Entry : Entries) EXPECT_FALSE(Entry.flags & MF_CHECKED);
}

TEST_F(ProgramRun, ARunCapturesShowsSavesAndEnds) {
  sim::PutFile(kHistoryFile, "old\r\n");
  sim::StartHost("red green blue");
  EXPECT_EQ(Run("100 200"), 0);
  EXPECT_EQ(ShownCaptions(), (Lines{"red", "green", "blue", "-", "red green blue", "old"}));
  EXPECT_EQ(History(), "red green blue\r\nold\r\n");
  EXPECT_TRUE(sim::Boxes().empty());
  EXPECT_FALSE(AnyWindowShown());
  EXPECT_EQ(sim::QuitCode(), 0);
  EXPECT_FALSE(sim::Hung());
}

TEST_F(ProgramRun, ABadCoordinateTouchesNothingAndShowsTheForm) {
  struct Case {
    const char *parameters;
    const char *text;
  } cases[] = {
      {"a 5", "'a' は整数ではありません."}, {"5 a", "'a' は整数ではありません."},
      {"x y", "'x' は整数ではありません."},  // the first is converted first
      {"5 \"", "'' は整数ではありません."}, {"2147483648 0", "'2147483648' は整数ではありません."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.parameters);
    NewProcess();
    sim::Host Host = sim::StartHost("keep me");
    sim::StartOtherApp("Notepad", "memo");
    EXPECT_EQ(Run(c.parameters), 0);

    ASSERT_EQ(sim::Boxes().size(), 1u);
    EXPECT_EQ(sim::Boxes()[0].text, c.text);
    EXPECT_EQ(sim::Boxes()[0].caption, "tobrel");
    EXPECT_EQ(sim::Boxes()[0].type, static_cast<UINT>(MB_OK | MB_ICONERROR));

    EXPECT_NE(GetForegroundWindow(), Host.window);
    EXPECT_EQ(sim::TextOf(Host.field), "keep me");
    EXPECT_EQ(sim::FileBytes(kHistoryFile), std::nullopt);
    EXPECT_TRUE(sim::Menus().empty());

    // The form is shown once the box has closed, until the user closes it;
    // then the run ends.
    EXPECT_TRUE(InJournalOrder({"MessageBoxA closed", "user closes tobrel"}));
    EXPECT_FALSE(sim::Hung());
    // Behind, the host has no focus; the user, back in it, finds it where it was.
    SetForegroundWindow(Host.window);
    EXPECT_EQ(sim::FocusOf(sim::kHostThread), Host.other);
  }
}

TEST_F(ProgramRun, TheFormShownAfterAnErrorHasItsStoredSettings) {
  Run("a 5");
  const std::vector<sim::ProgramWindow> Shown = ShownWindows();
  ASSERT_EQ(Shown.size(), 1u);
  const sim::ProgramWindow *Form = &Shown[0];
  EXPECT_EQ(Form->caption, "tobrel");
  EXPECT_EQ(Form->x, 192);
  EXPECT_EQ(Form->y, 133);
  EXPECT_EQ(Form->width, 112);
  EXPECT_EQ(Form->height, 64);
  EXPECT_EQ(Form->fontFace, "ＭＳ Ｐゴシック");
  EXPECT_EQ(Form->fontHeight, -12);
  EXPECT_EQ(Form->fontCharSet, static_cast<DWORD>(SHIFTJIS_CHARSET));
}

TEST_F(ProgramRun, HistoryFaultsBeforeTheMenuShowTheirError) {
  struct Case {
    const char *fault;
    void (*inject)();
    const char *text;
  } cases[] = {
      {"folder takes no file", [] { sim::DenyCreate("C:\\tools"); },
       "ファイルへのアクセスが拒否されました."},
      {"folder gone", [] { sim::DenyCreate("C:\\tools", ERROR_PATH_NOT_FOUND); },
       "パスが見つかりません."},
      {"disk full", [] { sim::DenyCreate("C:\\tools", ERROR_DISK_FULL); },
       "ディスクがいっぱいです."},
      {"written by another program",
       [] {
         sim::PutFile(kHistoryFile, "a\r\n");
         sim::HoldOpen(kHistoryFile, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
       },
       "ファイル C:\\tools\\tobrel.dat は開けません."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.fault);
    NewProcess();
    sim::Host Host = sim::StartHost("q");
    c.inject();
    EXPECT_EQ(Run("1 1"), 0);
    ASSERT_EQ(sim::Boxes().size(), 1u);
    EXPECT_EQ(sim::Boxes()[0].text, c.text);
    EXPECT_TRUE(sim::Menus().empty());
    EXPECT_EQ(sim::TextOf(Host.field), "q");
    EXPECT_TRUE(AnyWindowShown());
    EXPECT_FALSE(sim::Hung());
  }
}
