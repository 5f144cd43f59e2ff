// The class library's strings beside the standard library's, as tests
// write their cases in one and the program answers in the other.
#pragma once

#include <ostream>
#include <string>

#include "classlib/ansi_string.h"
#include "lines.h"

inline AnsiString Ansi(const std::string &S) { return AnsiString(S.data(), S.size()); }
inline std::string Std(const AnsiString &S) { return std::string(S.data(), S.size()); }

inline bool operator==(const AnsiString &A, const std::string &B) { return Std(A) == B; }
inline bool operator==(const std::string &A, const AnsiString &B) { return A == Std(B); }

inline Lines Std(const std::vector<AnsiString> &List) {
  Lines Result;
  for (const AnsiString &S : List) Result.push_back(Std(S));
  return Result;
}

// Failed expectations show the text, not the string's bytes in memory.
inline std::ostream &operator<<(std::ostream &Out, const AnsiString &S) { return Out << Std(S); }
