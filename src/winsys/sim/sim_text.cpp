// Code page 932 texts: double-byte characters, case folding, comparison.
#include <cstring>

#include "sim_state.h"

namespace sim::detail {

bool IsLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

namespace {

// Lowers the capitals in [text, text + length), returns nothing: the
// shared core of FoldCase and CharLowerBuffA.
void Lower(char *text, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (IsLead(c)) {
      if (i + 1 == length) break;
      const auto trail = static_cast<unsigned char>(text[i + 1]);
      // Full-width A..Z (82 60..82 79) to full-width a..z (82 81..82 9A).
      if (c == 0x82 && trail >= 0x60 && trail <= 0x79)
        text[i + 1] = static_cast<char>(trail + 0x21);
      ++i;
    } else if (c >= 'A' && c <= 'Z') {
      text[i] = static_cast<char>(c + ('a' - 'A'));
    }
  }
}

}  // namespace

std::string FoldCase(const std::string &text) {
  std::string out = text;
  if (!out.empty()) Lower(&out[0], out.size());
  return out;
}

}  // namespace sim::detail

using namespace sim::detail;

BOOL WINAPI IsDBCSLeadByte(BYTE TestChar) { return IsLead(TestChar) ? TRUE : FALSE; }

DWORD WINAPI CharLowerBuffA(LPSTR lpsz, DWORD cchLength) {
  if (lpsz == nullptr) return 0;
  Lower(lpsz, cchLength);
  return cchLength;
}

BOOL WINAPI OemToCharA(LPCSTR pSrc, LPSTR pDst) {
  if (pSrc == nullptr || pDst == nullptr) return FALSE;
  std::memmove(pDst, pSrc, std::strlen(pSrc) + 1);
  return TRUE;
}

// Ordered by (folded) bytes, which for code page 932 also keeps a lead
// byte with its trail byte, and a shorter prefix first.
int WINAPI CompareStringA(LCID, DWORD dwCmpFlags, LPCSTR lpString1, int cchCount1, LPCSTR lpString2,
                          int cchCount2) {
  if (lpString1 == nullptr || lpString2 == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string a = cchCount1 < 0 ? std::string(lpString1)
                                : std::string(lpString1, static_cast<std::size_t>(cchCount1));
  std::string b = cchCount2 < 0 ? std::string(lpString2)
                                : std::string(lpString2, static_cast<std::size_t>(cchCount2));
  if ((dwCmpFlags & NORM_IGNORECASE) != 0) {
    a = FoldCase(a);
    b = FoldCase(b);
  }
  const int order = a.compare(b);
  return order < 0 ? CSTR_LESS_THAN : order > 0 ? CSTR_GREATER_THAN : CSTR_EQUAL;
}
