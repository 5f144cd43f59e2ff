// The command line split into parameters: against a plain reading of the
// rule, through ParamCount and ParamStr, and quoted back together.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "../ansi_text.h"
#include "classlib/params.h"
#include "sim/sim.h"

namespace {

bool Separates(unsigned char C) { return C != 0 && C <= ' '; }

std::vector<std::string> Reference(const std::string &Line) {
  std::vector<std::string> Params;
  size_t i = 0;
  const size_t n = Line.size();
  while (true) {
    // Separators and empty pairs of quotes before a parameter.
    while (i < n && (Separates(static_cast<unsigned char>(Line[i])) ||
                     (Line[i] == '"' && i + 1 < n && Line[i + 1] == '"'))) {
      i += Line[i] == '"' ? 2 : 1;
    }
    if (i >= n) return Params;
    std::string Param;
    bool Quoted = false;
    for (; i < n; i++) {
      const unsigned char C = static_cast<unsigned char>(Line[i]);
      if (Separates(C) && !Quoted) break;
      if (C == '"') {
        Quoted = !Quoted;
      } else {
        Param += static_cast<char>(C);
      }
    }
    Params.push_back(Param);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  std::string Line(reinterpret_cast<const char *>(Data), Size);
  Line = Line.substr(0, Line.find('\0'));  // a command line is a C string

  const std::vector<std::string> Params = Std(SplitCommandLine(Line.c_str()));
  if (Params != Reference(Line)) std::abort();
  for (const std::string &Param : Params)
    if (Param.find('"') != std::string::npos) std::abort();

  sim::Reset();
  sim::SetCommandLine(Line);
  const int Count = ParamCount();
  if (Count != (Params.empty() ? 0 : static_cast<int>(Params.size()) - 1)) std::abort();
  // Each ParamStr splits the whole line again: the first few and the last
  // keep a long line fast.
  for (int i = 1; i <= Count; i++) {
    if (i > 8 && i < Count) i = Count;
    if (Std(ParamStr(i)) != Params[static_cast<size_t>(i)]) std::abort();
  }
  if (!ParamStr(Count + 1).empty()) std::abort();

  // Non-empty parameters, each quoted, split back into themselves.
  std::string Joined;
  std::vector<std::string> NonEmpty;
  for (const std::string &Param : Params) {
    if (Param.empty()) continue;
    NonEmpty.push_back(Param);
    Joined += " \"" + Param + "\"";
  }
  if (Std(SplitCommandLine(Joined.c_str())) != NonEmpty) std::abort();
  return 0;
}
