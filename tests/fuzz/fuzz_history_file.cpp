// The history file: bytes to lines, the query promoted, the list trimmed,
// the lines written, and what was written read back.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "../ansi_text.h"
#include "classlib/string_list.h"
#include "history/query_history.h"
#include "picker/run_identity.h"
#include "sim/sim.h"

namespace {

constexpr char kFile[] = "C:\\tools\\tobrel.dat";

// Lines end at CR, LF or CR LF; the last needs none; NUL ends the text.
std::vector<std::string> Reference(std::string Bytes) {
  Bytes = Bytes.substr(0, Bytes.find('\0'));
  std::vector<std::string> Lines;
  std::string Line;
  for (size_t i = 0; i < Bytes.size(); i++) {
    if (Bytes[i] != '\r' && Bytes[i] != '\n') {
      Line += Bytes[i];
      continue;
    }
    if (Bytes[i] == '\r' && i + 1 < Bytes.size() && Bytes[i + 1] == '\n') i++;
    Lines.push_back(Line);
    Line.clear();
  }
  if (!Line.empty()) Lines.push_back(Line);
  return Lines;
}

std::vector<std::string> LinesOf(const TStringList &List) {
  std::vector<std::string> Lines;
  for (int i = 0; i < List.Count(); i++) Lines.push_back(Std(List.Strings(i)));
  return Lines;
}

bool SameIgnoringCase(const std::string &A, const std::string &B) {
  return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, A.data(), static_cast<int>(A.size()),
                        B.data(), static_cast<int>(B.size())) == CSTR_EQUAL;
}

}  // namespace

// The first byte gives the query's length; the query follows (without NUL
// bytes, as a query text has none), then the file's bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  if (Size == 0) return 0;
  const std::string Input(reinterpret_cast<const char *>(Data) + 1, Size - 1);
  const size_t QueryLength = Data[0] % 64 < Input.size() ? Data[0] % 64 : Input.size();
  std::string Query = Input.substr(0, QueryLength);
  Query.erase(std::remove(Query.begin(), Query.end(), '\0'), Query.end());
  const std::string Bytes = Input.substr(QueryLength);

  sim::Reset();
  sim::PutFile(kFile, Bytes);
  const THistoryRead Read = OpenHistory(HistoryLockName, HistorySavesName);
  std::vector<std::string> Lines = LinesOf(*History);
  if (Lines != Reference(Bytes)) std::abort();

  PromoteQuery(Ansi(Query));
  std::vector<std::string> Want = Lines;
  size_t Found = 0;
  while (Found < Want.size() && !SameIgnoringCase(Want[Found], Query)) Found++;
  if (Found < Want.size()) {
    std::string Line = Want[Found];
    Want.erase(Want.begin() + static_cast<long>(Found));
    Want.insert(Want.begin(), Line);
  } else if (!Query.empty()) {
    Want.insert(Want.begin(), Query);
  }
  if (LinesOf(*History) != Want) std::abort();

  TrimHistory();
  if (Want.size() > 4) Want.erase(Want.begin() + 4);
  if (LinesOf(*History) != Want) std::abort();

  SaveHistory(HistoryLockName, Read, Ansi(Query));
  std::string Written;
  for (const std::string &Line : Want) Written += Line + "\r\n";
  if (History != nullptr || sim::FileBytes(kFile) != Written) std::abort();
  if (sim::OpenFileHandles() != 0 || sim::FilesIn("C:\\tools").size() != 1) std::abort();

  // Read back: the same lines, unless the query brought line breaks of its
  // own, which then end lines as any others do.
  TStringList Reread;
  Reread.LoadFromFile(kFile);
  if (LinesOf(Reread) != Reference(Written)) std::abort();
  if (Query.find_first_of("\r\n") == std::string::npos && LinesOf(Reread) != Want) std::abort();
  return 0;
}
