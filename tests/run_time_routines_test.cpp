#include <gtest/gtest.h>

#include "ansi_text.h"
#include "classlib/exceptions.h"
#include "classlib/params.h"
#include "classlib/sysutils.h"
#include "lines.h"
#include "sim/sim.h"

TEST(CommandLine, SplitsByThePlatformRule) {
  struct Case {
    const char *line;
    Lines params;
  } cases[] = {
      {"prog.exe 100 200", {"prog.exe", "100", "200"}},
      {"prog.exe", {"prog.exe"}},
      {"  prog.exe\t1 \x01 2  ", {"prog.exe", "1", "2"}},
      {"\"C:\\Program Files\\t.exe\" 1 2", {"C:\\Program Files\\t.exe", "1", "2"}},
      {"p \"1 0\"0 2", {"p", "1 00", "2"}},
      {"p a\"b c\"d", {"p", "ab cd"}},
      {"p \"\" 5", {"p", "5"}},  // an empty pair before a parameter is skipped
      {"p \"\"\"\" 5", {"p", "5"}},
      {"p 5 \"", {"p", "5", ""}},  // a quote open to the end is an empty parameter
      {"p \"unterminated text", {"p", "unterminated text"}},
      {"p \x83\x5c 1", {"p", "\x83\x5c", "1"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(Std(SplitCommandLine(c.line)), c.params);
  }
}

TEST(CommandLine, ParamCountAndParamStrReadTheProcessCommandLine) {
  sim::Reset();
  sim::SetModuleFileName("C:\\tools\\tobrel.exe");
  sim::SetCommandLine("tobrel.exe  -20 \"5\"");
  EXPECT_EQ(ParamCount(), 2);
  EXPECT_EQ(ParamStr(0), "C:\\tools\\tobrel.exe");
  EXPECT_EQ(ParamStr(1), "-20");
  EXPECT_EQ(ParamStr(2), "5");
  EXPECT_EQ(ParamStr(3), "");
}

TEST(StrToInt, AcceptsDecimalAndHexadecimalForms) {
  struct Case {
    const char *text;
    int value;
  } cases[] = {
      {"0", 0},
      {"100", 100},
      {"-20", -20},
      {"+7", 7},
      {"   42", 42},
      {"007", 7},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"$1F", 31},
      {"x1f", 31},
      {"X1F", 31},
      {"0x1F", 31},
      {"0XaB", 171},
      {"  $10", 16},
      {"$7FFFFFFF", 2147483647},
      {"$FFFFFFFF", -1},
      {"$80000000", -2147483647 - 1},
      {"$000000001", 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(StrToInt(c.text), c.value);
  }
}

TEST(StrToInt, RejectsAnythingElseWithTheConversionMessage) {
  const char *rejected[] = {
      "",           "a",           " ",          "-",     "+",        "1 ",    "1a",
      "12.5",       "$",           "0x",         "x",     "$G",       "-$10",  "- 5",
      "2147483648", "-2147483649", "$100000000", "0x1FG", "\x82\x4f", "1,000",
  };
  for (const char *text : rejected) {
    SCOPED_TRACE(text);
    try {
      StrToInt(text);
      ADD_FAILURE() << "no error";
    } catch (const EConvertError &Error) {
      EXPECT_EQ(Error.Message, std::string("'") + text + "' は整数ではありません");
    }
  }
}

TEST(AnsiPos, MatchesOnlyAtCharacterBoundaries) {
  sim::Reset();
  struct Case {
    const char *sub;
    const char *text;
    size_t pos;
  } cases[] = {
      {" ", "red green", 4},       {" ", "red", 0},        {" ", " red", 1}, {" ", "", 0},
      {"\x5c", "\x83\x5c\x5c", 3},  // the trail byte of the first character is no match
      {" ", "\x81\x40 a", 3},       // a full-width space is no single-byte space
      {"\x40", "\x81\x40", 0},     {"gr", "red green", 5},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(AnsiPos(c.sub, c.text), c.pos);
  }
}

TEST(FileNames, ChangeFileExtReplacesOnlyARealExtension) {
  sim::Reset();
  struct Case {
    const char *name;
    const char *changed;
  } cases[] = {
      {"C:\\tools\\pick.exe", "C:\\tools\\pick.dat"},
      {"C:\\tools\\pick", "C:\\tools\\pick.dat"},
      {"C:\\my.tools\\pick", "C:\\my.tools\\pick.dat"},
      {"C:\\tools\\pick.old.exe", "C:\\tools\\pick.old.dat"},
      {"C:pick", "C:pick.dat"},
      {"C:\\tools\\pick.", "C:\\tools\\pick.dat"},
      // A trail byte equal to "\" does not end the extension.
      {"C:\\tools\\a.\x95\x5c", "C:\\tools\\a.dat"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ChangeFileExt(c.name, ".dat"), c.changed);
  }
}

TEST(FileNames, ExtractFileNameTakesWhatFollowsTheLastDelimiter) {
  sim::Reset();
  struct Case {
    const char *path;
    const char *name;
  } cases[] = {
      {"C:\\tools\\tobrel.exe", "tobrel.exe"},
      {"D:prog.exe", "prog.exe"},
      {"tobrel.exe", "tobrel.exe"},
      {"C:\\tools\\", ""},
      // A trail byte equal to "\" is no delimiter, in the name or a folder.
      {"C:\\tools\\表示.exe", "表示.exe"},
      {"C:\\表\\tobrel.exe", "tobrel.exe"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(ExtractFileName(c.path), c.name);
  }
}

TEST(FileNames, FileExistsCountsFilesNotDirectories) {
  sim::Reset();
  sim::PutFile("C:\\tools\\a.dat", "");
  sim::PutDirectory("C:\\tools\\b.dat");
  EXPECT_TRUE(FileExists("C:\\tools\\a.dat"));
  EXPECT_TRUE(FileExists("C:\\TOOLS\\A.DAT"));
  EXPECT_FALSE(FileExists("C:\\tools\\b.dat"));
  EXPECT_FALSE(FileExists("C:\\tools\\c.dat"));
}
