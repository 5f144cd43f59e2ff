#include "history/query_history.h"

#include <memory>

#include "classlib/file_stream.h"
#include "classlib/params.h"
#include "classlib/sync_objs.h"
#include "classlib/sysutils.h"
#include "classlib/text_file.h"

AnsiString HistoryFileName;
TStringList *History = nullptr;

namespace {

constexpr int kKeptLines = 4;

// Runs started together take turns for the file's short moments, so none
// meets another's open file, and none saves over a save it has not seen.
constexpr unsigned kHistoryLockWaitMs = 3000;

void Promote(TStringList &Lines, const AnsiString &Query) {
  int Found = Lines.IndexOf(Query);
  if (Found >= 0) Lines.Move(Found, 0);
  else if (!Query.empty())
    Lines.Insert(0, Query);
}

void Trim(TStringList &Lines) {
  if (Lines.Count() > kKeptLines) Lines.Delete(kKeptLines);
}

struct Finalization {
  ~Finalization() {
    delete History;
    History = nullptr;
    HistoryFileName.clear();
  }
} UnitFinalization;

// FNV-1a: a change another run's save makes is all but sure to change it.
THistoryRead FingerprintOf(const AnsiString &Bytes) {
  unsigned long long Hash = 14695981039346656037ull;
  for (unsigned char Byte : Bytes) Hash = (Hash ^ Byte) * 1099511628211ull;
  return {Bytes.size(), Hash};
}

void CreateEmptyFile(const AnsiString &FileName) {
  TextFile F;
  AssignFile(F, FileName);
  Rewrite(F);
  CloseFile(F);
}

}  // namespace

THistoryRead OpenHistory(const char *LockName) {
  HistoryFileName = ChangeFileExt(ParamStr(0), ".dat");
  TMutexHold Lock(LockName, kHistoryLockWaitMs);
  if (!FileExists(HistoryFileName)) CreateEmptyFile(HistoryFileName);
  auto Loaded = std::make_unique<TStringList>();
  const THistoryRead Read = FingerprintOf(Loaded->LoadFromFile(HistoryFileName));
  History = Loaded.release();
  return Read;
}

void PromoteQuery(const AnsiString &Query) { Promote(*History, Query); }

void TrimHistory() { Trim(*History); }

void ApplyQuery(TStringList &Lines, const AnsiString &Query) {
  Promote(Lines, Query);
  Trim(Lines);
}

void SaveHistory(const char *LockName, const THistoryRead &Read, const AnsiString &Query) {
  // Released whether or not the write succeeds.
  std::unique_ptr<TStringList> Saved(History);
  History = nullptr;
  TMutexHold Lock(LockName, kHistoryLockWaitMs);
  {
    // The bytes are compared before any line is made of them.
    AnsiString Current;
    if (ReadWholeFile(HistoryFileName, Current) && FingerprintOf(Current) != Read) {
      auto Now = std::make_unique<TStringList>();
      Now->SetText(Current);
      ApplyQuery(*Now, Query);
      Saved = std::move(Now);
    }
  }
  Saved->SaveToFile(HistoryFileName);
}
