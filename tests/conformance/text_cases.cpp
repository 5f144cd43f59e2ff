// Text in code page 932: comparing without case, lowering, lead bytes.
#include <cstring>
#include <string>

#include "conformance.h"

namespace {

int Compare(DWORD flags, const std::string &a, const std::string &b) {
  return CompareStringA(LOCALE_USER_DEFAULT, flags, a.data(), static_cast<int>(a.size()), b.data(),
                        static_cast<int>(b.size()));
}

}  // namespace

// The program asks only whether two texts are equal; where this table
// orders, the simulation orders as Wine does.
CONFORMANCE_CASE(Text, CompareStringFoldsTheCaseOfLettersOnly) {
  if (GetACP() != 932) SKIP("the ANSI code page is not 932");
  struct Case {
    const char *a;
    const char *b;
    DWORD flags;
    int expected;
  };
  const Case cases[] = {
      {"abc", "ABC", NORM_IGNORECASE, CSTR_EQUAL},
      {"TOBREL.DAT", "tobrel.dat", NORM_IGNORECASE, CSTR_EQUAL},
      {"ＡＢＣ", "ａｂｃ", NORM_IGNORECASE, CSTR_EQUAL},
      {"ΑΒΓ", "αβγ", NORM_IGNORECASE, CSTR_EQUAL},
      {"АБЁЯ", "абёя", NORM_IGNORECASE, CSTR_EQUAL},
      {"Ⅰ", "ⅰ", NORM_IGNORECASE, CSTR_EQUAL},
      {"表示", "表示", NORM_IGNORECASE, CSTR_EQUAL},
      // Case decides only where the letters agree: small first.
      {"abc", "ABC", 0, CSTR_LESS_THAN},
      {"ＡＢＣ", "ａｂｃ", 0, CSTR_GREATER_THAN},
      {"B", "a", 0, CSTR_GREATER_THAN},
      {"a", "B", NORM_IGNORECASE, CSTR_LESS_THAN},
      {"Z", "a", NORM_IGNORECASE, CSTR_GREATER_THAN},
      // Width and kana type are not folded.
      {"ABC", "ＡＢＣ", NORM_IGNORECASE, CSTR_LESS_THAN},
      {"ａ", "A", NORM_IGNORECASE, CSTR_GREATER_THAN},
      {"ア", "ｱ", NORM_IGNORECASE, -CSTR_EQUAL},
      {"あ", "ア", NORM_IGNORECASE, -CSTR_EQUAL},
      {"ガ", "カ", NORM_IGNORECASE, CSTR_GREATER_THAN},
      // The trail byte of ア is 'A', of 表 '\': neither is a letter.
      {"ア", "ヂ", NORM_IGNORECASE, CSTR_LESS_THAN},
      {"表", "怖", NORM_IGNORECASE, CSTR_LESS_THAN},
      {"ab", "abc", 0, CSTR_LESS_THAN},
      {"", "", 0, CSTR_EQUAL},
  };
  for (const Case &c : cases) {
    const int got = Compare(c.flags, c.a, c.b);
    // -CSTR_EQUAL: not equal, in whichever order.
    if (c.expected == -CSTR_EQUAL) {
      if (!CHECK(got == CSTR_LESS_THAN || got == CSTR_GREATER_THAN))
        conformance::Failed(__FILE__, __LINE__, std::string(c.a) + " / " + c.b);
    } else if (!CHECK_EQ(got, c.expected)) {
      conformance::Failed(__FILE__, __LINE__, std::string(c.a) + " / " + c.b);
    }
  }
  CHECK_EQ(CompareStringA(LOCALE_USER_DEFAULT, 0, "abc", 2, "abd", 2), CSTR_EQUAL);
}

// A NUL inside the counted text weighs nothing: the program's look at a
// shorter name, counted past its end, must still differ by its letters.
CONFORMANCE_CASE(Text, CompareStringIgnoresANulInsideTheCount) {
  CHECK_EQ(Compare(0, std::string("a\0b", 3), "ab"), CSTR_EQUAL);
  CHECK_EQ(Compare(0, std::string("ab\0", 3), "ab"), CSTR_EQUAL);
  CHECK_EQ(Compare(NORM_IGNORECASE, std::string("tobrel.da\0", 10), "tobrel.dat"), CSTR_LESS_THAN);
  CHECK_EQ(Compare(NORM_IGNORECASE, "tobrel.dat", std::string("tobrel.da\0", 10)),
           CSTR_GREATER_THAN);
}

CONFORMANCE_CASE(Text, CharLowerBuffLowersCapitalsAndLeavesTrailBytesAlone) {
  if (GetACP() != 932) SKIP("the ANSI code page is not 932");
  struct Case {
    std::string text;
    std::string lowered;
    DWORD returned;
  };
  const Case cases[] = {
      {"ＡBアZ", "ａbアz", 6},
      {"ΑΩАЁЯ", "αωаёя", 10},
      {"Ⅰ", "ⅰ", 2},
      {"ｱ表", "ｱ表", 3},
      {std::string("A\0B", 3), std::string("a\0b", 3), 3},
      // Cut inside a character, the text is not lowered through, and 0
      // comes back.
      {"aB\x82", "ab\x82", 0},
  };
  for (const Case &c : cases) {
    std::string text = c.text;
    CHECK_EQ(CharLowerBuffA(&text[0], static_cast<DWORD>(text.size())), c.returned);
    CHECK_EQ(text, c.lowered);
  }
}

CONFORMANCE_CASE(Text, LeadBytesAreThoseOfCodePage932) {
  if (GetACP() != 932) SKIP("the ANSI code page is not 932");
  for (int b = 0; b < 256; ++b) {
    const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    if (!CHECK_EQ(IsDBCSLeadByte(static_cast<BYTE>(b)) != FALSE, lead))
      conformance::Failed(__FILE__, __LINE__, "byte " + std::to_string(b));
  }
}
