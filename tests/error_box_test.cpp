#include <gtest/gtest.h>

#include "ansi_text.h"
#include "classlib/application.h"
#include "sim/sim.h"

TEST(ErrorBox, AFullStopFollowsAMessageEndingAfterIt) {
  sim::Reset();
  struct Case {
    std::string message;
    std::string text;
  } cases[] = {
      {"", ""},
      {"done.", "done."},
      {"a", "a."},
      {"file -", "file -"},  // "-" sorts before "."
      {"5/", "5/."},         // "/" sorts after "."
      {"end!", "end!"},
      {"\x83\x5c", "\x83\x5c."},  // a double-byte last character
      {"\x81\x42", "\x81\x42."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(ErrorBoxText(Ansi(c.message)), c.text);
  }
}

TEST(ErrorBox, TitleIsTheProgramNameCutAndLowerCased) {
  sim::Reset();
  struct Case {
    const char *program;
    const char *title;
  } cases[] = {
      {"C:\\tools\\tobrel.exe", "tobrel"},
      {"C:\\TOOLS\\TOBREL.EXE", "Tobrel"},
      {"C:\\a.b\\Pick.Me.exe", "Pick"},
      {"C:\\tools\\noext", "noext"},
      {"D:prog.exe", "prog"},
      // A double-byte first character stays whole; "Ａ" is lowered after it.
      {"C:\\\x83\x41\x82\x60.exe", "\x83\x41\x82\x81"},
      // 表's trail byte is "\"; ア's is "A", which stays as it is.
      {"C:\\tools\\表示.exe", "表示"},
      {"C:\\tools\\表アB.exe", "表アb"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.program);
    EXPECT_EQ(DefaultTitle(c.program), c.title);
  }
}
