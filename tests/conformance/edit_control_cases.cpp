// Another process's edit control as an ANSI program meets it: its text
// read into a buffer of a given size, its selection and its replacement,
// with double-byte characters of code page 932 and several lines.
#include <cstring>
#include <string>

#include "conformance.h"
#include "peers.h"

namespace {

std::string TextOf(HWND control) {
  char buffer[512];
  const LRESULT n =
      SendMessageA(control, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer));
  return std::string(buffer, static_cast<std::size_t>(n));
}

void Select(HWND control, int start, int end) {
  SendMessageA(control, EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
}

void Replace(HWND control, const std::string &text) {
  SendMessageA(control, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
}

}  // namespace

// A buffer too small for the text gets what fits before a character: a
// double-byte character is never cut in two.
CONFORMANCE_CASE(EditControls, GetTextStopsBeforeACharacterThatDoesNotFit) {
  const std::string text = "ab検索";  // 検 and 索 are two bytes each
  const HWND field = conformance::peers::StartHost(text).field;
  CHECK_EQ(SendMessageA(field, WM_GETTEXTLENGTH, 0, 0), static_cast<LRESULT>(text.size()));
  struct Case {
    WPARAM size;
    std::string copied;
  };
  const Case cases[] = {
      {1, ""},   {2, "a"},   {3, "ab"}, {4, "ab"}, {5, text.substr(0, 4)}, {6, text.substr(0, 4)},
      {7, text}, {64, text},
  };
  for (const Case &c : cases) {
    char buffer[80];
    std::memset(buffer, 'x', sizeof buffer);
    const LRESULT n = SendMessageA(field, WM_GETTEXT, c.size, reinterpret_cast<LPARAM>(buffer));
    CHECK_EQ(n, static_cast<LRESULT>(c.copied.size()));
    CHECK_EQ(std::string(buffer), c.copied);
    CHECK_EQ(buffer[c.size], 'x');
  }
}

// Selection positions count characters, a double-byte one as one.
CONFORMANCE_CASE(EditControls, SetSelCountsCharacters) {
  struct Case {
    int start, end;
    std::string with;
    std::string after;
  };
  const Case cases[] = {
      {1, 2, "X", "検Xabc"}, {0, 2, "", "abc"},       {2, 3, "-", "検索-bc"},
      {0, -1, "new", "new"}, {3, 3, "+", "検索a+bc"}, {4, 99, "!", "検索ab!"},
  };
  for (const Case &c : cases) {
    const HWND field = conformance::peers::StartHost("検索abc").field;
    Select(field, c.start, c.end);
    Replace(field, c.with);
    CHECK_EQ(TextOf(field), c.after);
  }
}

// The caret ends after what was put in, so a second replacement follows it.
CONFORMANCE_CASE(EditControls, ReplaceSelLeavesTheCaretAfterTheNewText) {
  const HWND field = conformance::peers::StartHost("old text").field;
  Replace(field, "never selected: ");  // the caret starts at the start
  CHECK_EQ(TextOf(field), "never selected: old text");
  Select(field, 0, -1);
  Replace(field, "新しい");
  Replace(field, "!");
  CHECK_EQ(TextOf(field), "新しい!");
  Select(field, 0, 0);
  Replace(field, "[");
  CHECK_EQ(TextOf(field), "[新しい!");
}

CONFORMANCE_CASE(EditControls, SeveralLinesAreOneText) {
  const std::string text = "one\r\n二行目\r\nthree";
  const HWND field = conformance::peers::StartHost(text).field;
  CHECK_EQ(SendMessageA(field, WM_GETTEXTLENGTH, 0, 0), static_cast<LRESULT>(text.size()));
  CHECK_EQ(TextOf(field), text);
  Select(field, 0, -1);
  Replace(field, "a\r\nb");
  CHECK_EQ(TextOf(field), "a\r\nb");
}
