// Code page 932 texts: double-byte characters, case folding, comparison.
#include <algorithm>
#include <cstring>

#include "sim_state.h"

namespace sim::detail {

bool IsLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

namespace {

// The small letter of a double-byte capital, or 0 for none: full-width
// Latin, Greek and Cyrillic, and the Roman numerals, whose small ones sit
// in the IBM extension (as converting through Unicode gives them).
unsigned SmallOf(unsigned c) {
  if (c >= 0x8260 && c <= 0x8279) return c + 0x21;
  if (c >= 0x839F && c <= 0x83B6) return c + 0x20;
  if (c >= 0x8440 && c <= 0x8460) {
    const unsigned small = c + 0x30;
    return small >= 0x847F ? small + 1 : small;  // 0x7F is never a trail byte
  }
  if (c >= 0x8754 && c <= 0x875D) return c - 0x8754 + 0xFA40;
  if (c >= 0xFA4A && c <= 0xFA53) return c - 0xFA4A + 0xFA40;
  return 0;
}

// Lowers the capitals in [text, text + length); false when the text ends
// inside a double-byte character, which stays as it is.
bool Lower(char *text, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (IsLead(c)) {
      if (i + 1 == length) return false;
      const unsigned small = SmallOf(c << 8 | static_cast<unsigned char>(text[i + 1]));
      if (small != 0) {
        text[i] = static_cast<char>(small >> 8);
        text[i + 1] = static_cast<char>(small & 0xFF);
      }
      ++i;
    } else if (c >= 'A' && c <= 'Z') {
      text[i] = static_cast<char>(c + ('a' - 'A'));
    }
  }
  return true;
}

}  // namespace

std::string FoldCase(const std::string &text) {
  std::string out = text;
  if (!out.empty()) Lower(&out[0], out.size());
  return out;
}

}  // namespace sim::detail

using namespace sim::detail;

UINT WINAPI GetACP() { return 932; }

BOOL WINAPI IsDBCSLeadByte(BYTE TestChar) { return IsLead(TestChar) ? TRUE : FALSE; }

// Through Unicode, as Wine converts: a text cut inside a character does
// not convert back, and gives 0.
DWORD WINAPI CharLowerBuffA(LPSTR lpsz, DWORD cchLength) {
  if (lpsz == nullptr) return 0;
  return Lower(lpsz, cchLength) ? cchLength : 0;
}

BOOL WINAPI OemToCharA(LPCSTR pSrc, LPSTR pDst) {
  if (pSrc == nullptr || pDst == nullptr) return FALSE;
  std::memmove(pDst, pSrc, std::strlen(pSrc) + 1);
  return TRUE;
}

namespace {

std::string Counted(LPCSTR text, int count) {
  std::string out =
      count < 0 ? std::string(text) : std::string(text, static_cast<std::size_t>(count));
  out.erase(std::remove(out.begin(), out.end(), '\0'), out.end());  // NULs weigh nothing
  return out;
}

int Order(int compared) { return compared < 0 ? -1 : compared > 0 ? 1 : 0; }

}  // namespace

// Letters first by what they are, case folded, then, unless case is
// ignored, a small letter before its capital at the first place they
// differ, as the linguistic order has it. Otherwise by bytes, which keeps
// kana, width and punctuation apart, but not in the order Wine gives them.
int WINAPI CompareStringA(LCID, DWORD dwCmpFlags, LPCSTR lpString1, int cchCount1, LPCSTR lpString2,
                          int cchCount2) {
  if (lpString1 == nullptr || lpString2 == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::string a = Counted(lpString1, cchCount1);
  const std::string b = Counted(lpString2, cchCount2);
  int order = Order(FoldCase(a).compare(FoldCase(b)));
  // Folded alike, both have the same length and the same characters.
  if (order == 0 && (dwCmpFlags & NORM_IGNORECASE) == 0) order = -Order(a.compare(b));
  return order < 0 ? CSTR_LESS_THAN : order > 0 ? CSTR_GREATER_THAN : CSTR_EQUAL;
}
