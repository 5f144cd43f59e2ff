#include <gtest/gtest.h>

#include <functional>

#include "ansi_text.h"
#include "classlib/menus.h"
#include "classlib/string_list.h"

// A change to one of two strings that share their bytes leaves the other
// as it was, however it is made.
TEST(AnsiStringSharing, AChangedCopyLeavesTheOriginal) {
  struct Case {
    const char *name;
    std::function<void(AnsiString &)> change;
    std::string changed;
  } cases[] = {
      {"a byte written", [](AnsiString &S) { S[0] = 'X'; }, "Xed green"},
      {"appended", [](AnsiString &S) { S += " blue"; }, "red green blue"},
      {"appended to itself", [](AnsiString &S) { S += S; }, "red greenred green"},
      {"erased", [](AnsiString &S) { S.erase(3); }, "red"},
      {"cut by resize", [](AnsiString &S) { S.resize(2); }, "re"},
      {"lengthened by resize", [](AnsiString &S) { S.resize(10); }, std::string("red green\0", 10)},
      {"cleared", [](AnsiString &S) { S.clear(); }, ""},
      {"assigned", [](AnsiString &S) { S = "other"; }, "other"},
      {"assigned itself", [](AnsiString &S) { S = *&S; }, "red green"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // With room to grow, so a change could be made in place.
    AnsiString Original;
    Original.reserve(32);
    Original += "red green";
    AnsiString Copy = Original;
    c.change(Copy);
    EXPECT_EQ(Original, "red green");
    EXPECT_EQ(Std(Copy), c.changed);
  }
}

// A reference handed out before a copy writes into the string it came
// from only, as the platform's strings keep it.
TEST(AnsiStringSharing, AReferenceNeverReachesALaterCopy) {
  struct Case {
    const char *name;
    std::function<AnsiString(const AnsiString &)> copy;
  } cases[] = {
      {"copied", [](const AnsiString &S) { return AnsiString(S); }},
      {"assigned",
       [](const AnsiString &S) {
         AnsiString Copy("other");
         Copy = S;
         return Copy;
       }},
      {"cut whole", [](const AnsiString &S) { return S.substr(0); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    AnsiString Original("red");
    char &First = Original[0];
    AnsiString Copy = c.copy(Original);
    First = 'X';
    EXPECT_EQ(Original, "Xed");
    EXPECT_EQ(Copy, "red");
  }
}

// What a 1 MB history costs in memory rests on it: an entry's caption is
// the history's line, not a second copy of it.
TEST(AnsiStringSharing, ACaptionTakenFromAHistoryLineSharesItsBytes) {
  TStringList History;
  History.SetText("first query\r\nsecond query\r\n");
  TMenuItem Entry(nullptr);
  Entry.Caption = History.Strings(1);
  EXPECT_EQ(Entry.Caption.data(), History.Strings(1).data());
}

TEST(AnsiStringEditing, CutsAndSearchesStopAtTheEnd) {
  const AnsiString S("a.b.c");
  EXPECT_EQ(S.substr(2), "b.c");
  EXPECT_EQ(S.substr(2, 1), "b");
  EXPECT_EQ(S.substr(4, 99), "c");
  EXPECT_EQ(S.substr(5), "");
  EXPECT_EQ(S.substr(9), "");
  EXPECT_EQ(S.find('.'), 1u);
  EXPECT_EQ(S.find('.', 2), 3u);
  EXPECT_EQ(S.find('.', 4), AnsiString::npos);
  EXPECT_EQ(S.find('.', 9), AnsiString::npos);
  AnsiString T = S;
  EXPECT_EQ(T.erase(1, 2), "a.c");
  EXPECT_EQ(T.erase(9), "a.c");
  EXPECT_EQ(AnsiString().c_str()[0], '\0');
  // Bytes after a NUL are the string's as any others.
  const AnsiString WithNul("x\0y", 3);
  EXPECT_EQ(WithNul.size(), 3u);
  EXPECT_NE(WithNul, "x");
  EXPECT_EQ(Std(WithNul + "z"), std::string("x\0yz", 4));
}
