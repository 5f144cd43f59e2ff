#include <gtest/gtest.h>

#include "ansi_text.h"
#include "classlib/exceptions.h"
#include "classlib/string_list.h"
#include "lines.h"
#include "sim/sim.h"

namespace {

Lines LinesOf(const TStringList &List) {
  Lines Result;
  for (int i = 0; i < List.Count(); i++) Result.push_back(Std(List.Strings(i)));
  return Result;
}

}  // namespace

TEST(StringListText, SplitsAtEveryKindOfLineEnd) {
  struct Case {
    std::string text;
    Lines lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb\n", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\r\r\nb", {"a", "", "b"}},
      {"a\n\rb", {"a", "", "b"}},
      {"\r\n", {""}},
      {"\n\n", {"", ""}},
      {"x\r\n\r\ny\r\n", {"x", "", "y"}},
      {std::string("a\r\nb\0c\r\nd", 9), {"a", "b"}},
      {std::string("\0a", 2), {}},
      {std::string(5000, 'q') + "\r\nz", {std::string(5000, 'q'), "z"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.text.substr(0, 20)));
    TStringList List;
    List.SetText(Ansi(c.text));
    EXPECT_EQ(LinesOf(List), c.lines);
  }
}

TEST(StringListText, WritesEveryLineWithCrLf) {
  TStringList List;
  EXPECT_EQ(List.Text(), "");
  List.SetText("a\nb\r\rc");
  EXPECT_EQ(List.Text(), "a\r\nb\r\n\r\nc\r\n");
}

TEST(StringListIndexOf, IgnoresLetterCaseButNotWidth) {
  sim::Reset();
  TStringList List;
  // "Alpha", full-width "ＡＢ", half-width "AB", "" and "gamma delta".
  List.SetText("Alpha\r\n\x82\x60\x82\x61\r\nAB\r\n\r\ngamma delta\r\n");
  struct Case {
    std::string query;
    int index;
  } cases[] = {
      {"alpha", 0}, {"ALPHA", 0},   {"\x82\x81\x82\x82", 1},  // "ａｂ"
      {"ab", 2},    {"", 3},        {"Gamma Delta", 4},
      {"alph", -1}, {"alpha ", -1}, {"\x82\x60", -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.query);
    EXPECT_EQ(List.IndexOf(Ansi(c.query)), c.index);
  }
}

TEST(StringListEditing, InsertMoveDelete) {
  TStringList List;
  List.SetText("a\nb\nc\nd\n");
  List.Move(2, 0);
  EXPECT_EQ(LinesOf(List), (Lines{"c", "a", "b", "d"}));
  List.Move(0, 0);
  List.Insert(0, "e");
  List.Delete(4);
  EXPECT_EQ(LinesOf(List), (Lines{"e", "c", "a", "b"}));
}

TEST(StringListFile, LoadsUnlessAnotherProgramMayWriteTheFile) {
  struct Case {
    const char *holder;
    DWORD access;
    DWORD share;
    bool loads;
  } cases[] = {
      {"another program writes it", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, false},
      {"another program reads it, sharing nothing", GENERIC_READ, 0, false},
      {"another program only reads it", GENERIC_READ, FILE_SHARE_READ, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.holder);
    sim::Reset();
    sim::PutFile("C:\\tools\\tobrel.dat", "a\nb");
    sim::HoldOpen("C:\\tools\\tobrel.dat", c.access, c.share);
    TStringList List;
    try {
      List.LoadFromFile("C:\\tools\\tobrel.dat");
      EXPECT_TRUE(c.loads) << "no error";
      EXPECT_EQ(LinesOf(List), (Lines{"a", "b"}));
    } catch (const EFOpenError &Error) {
      EXPECT_FALSE(c.loads) << Error.Message;
      EXPECT_EQ(Error.Message, "ファイル C:\\tools\\tobrel.dat は開けません");
    }
    EXPECT_EQ(sim::OpenFileHandles(), 0);
  }
}
