// The integer conversion of a menu point against a plain reading of its
// rules, and IntToStr read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "../ansi_text.h"
#include "classlib/exceptions.h"
#include "classlib/sysutils.h"

namespace {

bool IsDecimal(char C) { return C >= '0' && C <= '9'; }
bool IsHex(char C) { return IsDecimal(C) || (C >= 'a' && C <= 'f') || (C >= 'A' && C <= 'F'); }

// Digits of `Base` without their leading zeros, or nullopt when a
// non-digit is among them or there are none.
std::optional<std::string> Digits(const std::string &S, bool Hex) {
  if (S.empty()) return std::nullopt;
  for (char C : S)
    if (!(Hex ? IsHex(C) : IsDecimal(C))) return std::nullopt;
  size_t First = S.find_first_not_of('0');
  return First == std::string::npos ? std::string() : S.substr(First);
}

std::optional<int32_t> Reference(const std::string &S) {
  size_t Start = S.find_first_not_of(' ');
  if (Start == std::string::npos) return std::nullopt;
  std::string Rest = S.substr(Start);
  size_t Marker = 0;
  if (Rest[0] == '$' || Rest[0] == 'x' || Rest[0] == 'X') Marker = 1;
  else if (Rest.size() >= 2 && Rest[0] == '0' && (Rest[1] == 'x' || Rest[1] == 'X'))
    Marker = 2;
  if (Marker) {
    auto Hex = Digits(Rest.substr(Marker), true);
    if (!Hex || Hex->size() > 8) return std::nullopt;
    uint32_t Value =
        Hex->empty() ? 0 : static_cast<uint32_t>(std::strtoul(Hex->c_str(), nullptr, 16));
    return static_cast<int32_t>(Value);
  }
  bool Negative = Rest[0] == '-';
  if (Rest[0] == '-' || Rest[0] == '+') Rest.erase(0, 1);
  auto Dec = Digits(Rest, false);
  if (!Dec || Dec->size() > 10) return std::nullopt;
  long long Magnitude = Dec->empty() ? 0 : std::strtoll(Dec->c_str(), nullptr, 10);
  if (Magnitude > (Negative ? 2147483648LL : 2147483647LL)) return std::nullopt;
  return static_cast<int32_t>(Negative ? -Magnitude : Magnitude);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  const std::string S(reinterpret_cast<const char *>(Data), Size);
  const std::optional<int32_t> Want = Reference(S);
  try {
    const int Got = StrToInt(Ansi(S));
    if (!Want || *Want != Got) std::abort();
    if (StrToInt(IntToStr(Got)) != Got) std::abort();
  } catch (const EConvertError &Error) {
    if (Want) std::abort();
    // The message names the parameter as it was given.
    if (Std(Error.Message).compare(0, S.size() + 2, "'" + S + "'") != 0) std::abort();
  }
  return 0;
}
