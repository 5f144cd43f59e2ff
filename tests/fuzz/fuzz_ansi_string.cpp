// Strings that share their bytes behave as if each had its own: a run of
// edits on a few strings, copied into one another at random, against the
// standard library's strings doing the same. A reference into one of them
// is held across the copies and written through now and then.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "classlib/ansi_string.h"

namespace {

constexpr size_t kSlots = 4;
// Strings joined to themselves double: a cap keeps a run short.
constexpr size_t kMostBytes = 4096;

void Check(const AnsiString &Got, const std::string &Want) {
  if (Got.size() != Want.size() || std::memcmp(Got.data(), Want.data(), Want.size()) != 0 ||
      Got.c_str()[Got.size()] != '\0')
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  AnsiString Got[kSlots];
  std::string Want[kSlots];
  // A reference into Got[Held], valid until that string next changes.
  char *Reference = nullptr;
  size_t Held = 0, HeldAt = 0;
  size_t At = 0;
  auto Next = [&]() -> uint8_t { return At < Size ? Data[At++] : 0; };
  while (At < Size) {
    const uint8_t Op = Next();
    const size_t A = Next() % kSlots, B = Next() % kSlots;
    const size_t N = Next() % 40, M = Next() % 40;
    const bool Joinable = Want[A].size() + Want[B].size() <= kMostBytes;
    // Only reading B, copying it elsewhere, or taking a reference into A
    // keeps a reference into it alive.
    if (Reference && Held == A && Op % 12 != 10 && Op % 12 != 11) Reference = nullptr;
    if (Reference && Op % 12 == 8 && Held == B) Reference = nullptr;
    switch (Op % 12) {
      case 10:
        if (N < Want[A].size()) {
          Reference = &Got[A][N];
          Held = A;
          HeldAt = N;
        }
        break;
      case 11:
        if (Reference) {
          *Reference = static_cast<char>(M);
          Want[Held][HeldAt] = static_cast<char>(M);
        }
        break;
      case 0:
        Got[A] = Got[B];
        Want[A] = Want[B];
        break;
      case 1: {
        // Bytes of the input, NULs included.
        const size_t Length = N < Size - At ? N : Size - At;
        const char *Bytes = reinterpret_cast<const char *>(Data + At);
        Got[A].append(Bytes, Length);
        Want[A].append(Bytes, Length);
        At += Length;
        break;
      }
      case 2:
        if (!Joinable) break;
        Got[A] += Got[B];
        Want[A] += Want[B];
        break;
      case 3:
        Got[A].erase(N, M);
        if (N < Want[A].size()) Want[A].erase(N, M);
        break;
      case 4:
        Got[A] = Got[B].substr(N, M);
        Want[A] = N < Want[B].size() ? Want[B].substr(N, M) : std::string();
        break;
      case 5:
        Got[A].resize(N);
        Want[A].resize(N);
        break;
      case 6:
        if (N < Want[A].size()) {
          Got[A][N] = static_cast<char>(M);
          Want[A][N] = static_cast<char>(M);
        }
        break;
      case 7:
        if (!Joinable) break;
        Got[A] = Got[B] + Got[A];
        Want[A] = Want[B] + Want[A];
        break;
      case 8:
        Got[A] = std::move(Got[B]);
        Want[A] = Want[B];
        Got[B] = AnsiString(N, 'x');
        Want[B] = std::string(N, 'x');
        break;
      default:
        Got[A].reserve(N + M);
        if (Got[A].find(static_cast<char>(M), N) != Want[A].find(static_cast<char>(M), N))
          std::abort();
        break;
    }
    for (size_t i = 0; i < kSlots; i++) Check(Got[i], Want[i]);
  }
  return 0;
}
