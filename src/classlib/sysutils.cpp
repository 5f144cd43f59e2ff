#include "classlib/sysutils.h"

#include <cstdint>
#include <cstring>

#include "classlib/exceptions.h"
#include "classlib/messages.h"
#include "winsys.h"

AnsiString Format(const AnsiString &Pattern, const AnsiString &Arg) {
  for (size_t i = 0; i + 1 < Pattern.size(); i++) {
    if (Pattern[i] == '%' && (Pattern[i + 1] == 's' || Pattern[i + 1] == 'd'))
      return Pattern.substr(0, i) + Arg + Pattern.substr(i + 2);
  }
  return Pattern;
}

AnsiString IntToStr(int Value) {
  unsigned Magnitude = Value < 0 ? 0U - static_cast<unsigned>(Value) : static_cast<unsigned>(Value);
  char Digits[12];
  char *First = Digits + sizeof Digits;
  do {
    *--First = static_cast<char>('0' + Magnitude % 10);
    Magnitude /= 10;
  } while (Magnitude);
  if (Value < 0) *--First = '-';
  return AnsiString(First, static_cast<size_t>(Digits + sizeof Digits - First));
}

namespace {

int HexDigit(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return -1;
}

// False when S is no integer.
bool ParseInteger(const AnsiString &S, int &Value) {
  size_t i = 0;
  while (i < S.size() && S[i] == ' ') i++;

  size_t HexStart = 0;
  if (i < S.size() && (S[i] == '$' || S[i] == 'x' || S[i] == 'X')) {
    HexStart = i + 1;
  } else if (i + 1 < S.size() && S[i] == '0' && (S[i + 1] == 'x' || S[i + 1] == 'X')) {
    HexStart = i + 2;
  }

  if (HexStart) {
    if (HexStart == S.size()) return false;
    uint64_t Hex = 0;
    for (size_t k = HexStart; k < S.size(); k++) {
      int Digit = HexDigit(S[k]);
      if (Digit < 0) return false;
      Hex = Hex * 16 + static_cast<uint64_t>(Digit);
      if (Hex > 0xFFFFFFFFu) return false;
    }
    Value = static_cast<int32_t>(static_cast<uint32_t>(Hex));
    return true;
  }

  bool Negative = false;
  if (i < S.size() && (S[i] == '+' || S[i] == '-')) {
    Negative = S[i] == '-';
    i++;
  }
  if (i == S.size()) return false;
  int64_t Magnitude = 0;
  for (; i < S.size(); i++) {
    if (S[i] < '0' || S[i] > '9') return false;
    Magnitude = Magnitude * 10 + (S[i] - '0');
    if (Magnitude > 2147483648LL) return false;
  }
  if (!Negative && Magnitude > 2147483647LL) return false;
  Value = static_cast<int>(Negative ? -Magnitude : Magnitude);
  return true;
}

}  // namespace

int StrToInt(const AnsiString &S) {
  int Value = 0;
  if (!ParseInteger(S, Value)) throw EConvertError(Format(messages::kInvalidInteger, S));
  return Value;
}

size_t CharLength(const AnsiString &S, size_t Index) {
  return IsDBCSLeadByte(static_cast<BYTE>(S[Index])) && Index + 1 < S.size() ? 2 : 1;
}

size_t AnsiPos(const AnsiString &Substr, const AnsiString &S) {
  if (Substr.empty()) return 0;
  for (size_t i = 0; i + Substr.size() <= S.size(); i += CharLength(S, i)) {
    if (std::memcmp(S.data() + i, Substr.data(), Substr.size()) == 0) return i + 1;
  }
  return 0;
}

namespace {

// Start of the last "." after which no "\" or ":" stands, or npos; scanned
// by character so a trail byte equal to "\" is no delimiter.
size_t ExtensionStart(const AnsiString &FileName) {
  size_t Dot = AnsiString::npos;
  for (size_t i = 0; i < FileName.size(); i += CharLength(FileName, i)) {
    char C = FileName[i];
    if (C == '.') Dot = i;
    else if (C == '\\' || C == ':')
      Dot = AnsiString::npos;
  }
  return Dot;
}

}  // namespace

AnsiString ChangeFileExt(const AnsiString &FileName, const AnsiString &Extension) {
  return FileName.substr(0, ExtensionStart(FileName)) + Extension;
}

AnsiString ExtractFileName(const AnsiString &FileName) {
  size_t Start = 0;
  for (size_t i = 0; i < FileName.size(); i += CharLength(FileName, i)) {
    if (FileName[i] == '\\' || FileName[i] == ':') Start = i + 1;
  }
  return FileName.substr(Start);
}

bool FileExists(const AnsiString &FileName) {
  DWORD Attributes = GetFileAttributesA(FileName.c_str());
  return Attributes != INVALID_FILE_ATTRIBUTES && !(Attributes & FILE_ATTRIBUTE_DIRECTORY);
}
