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

void CreateEmptyFile(const AnsiString &FileName) {
  TextFile F;
  AssignFile(F, FileName);
  Rewrite(F);
  CloseFile(F);
}

}  // namespace

AnsiString OpenHistory(const char *LockName) {
  HistoryFileName = ChangeFileExt(ParamStr(0), ".dat");
  TMutexHold Lock(LockName, kHistoryLockWaitMs);
  if (!FileExists(HistoryFileName)) CreateEmptyFile(HistoryFileName);
  auto Loaded = std::make_unique<TStringList>();
  Loaded->LoadFromFile(HistoryFileName);
  AnsiString ReadText = Loaded->Text();
  History = Loaded.release();
  return ReadText;
}

void PromoteQuery(const AnsiString &Query) { Promote(*History, Query); }

void TrimHistory() { Trim(*History); }

void ApplyQuery(TStringList &Lines, const AnsiString &Query) {
  Promote(Lines, Query);
  Trim(Lines);
}

void SaveHistory(const char *LockName, const AnsiString &ReadText, const AnsiString &Query) {
  // Released whether or not the write succeeds.
  std::unique_ptr<TStringList> Saved(History);
  History = nullptr;
  TMutexHold Lock(LockName, kHistoryLockWaitMs);
  AnsiString Current;
  if (ReadWholeFile(HistoryFileName, Current)) {
    auto Now = std::make_unique<TStringList>();
    Now->SetText(Current);
    if (Now->Text() != ReadText) {
      ApplyQuery(*Now, Query);
      Saved = std::move(Now);
    }
  }
  Saved->SaveToFile(HistoryFileName);
}
