#include "history/query_history.h"

#include <memory>

#include "classlib/file_stream.h"
#include "classlib/params.h"
#include "classlib/sync_objs.h"
#include "classlib/sysutils.h"
#include "classlib/text_file.h"
#include "history/history_saves.h"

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

THistoryRead OpenHistory(const char *LockName, const char *SavesName) {
  HistoryFileName = ChangeFileExt(ParamStr(0), ".dat");
  TMutexHold Lock(LockName, kHistoryLockWaitMs);
  THistoryRead Read;
  Read.Saves.Open(SavesName);
  Read.SavesAtRead = Read.Saves.Count();
  if (!FileExists(HistoryFileName)) CreateEmptyFile(HistoryFileName);
  auto Loaded = std::make_unique<TStringList>();
  Loaded->LoadFromFile(HistoryFileName);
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
  // Saved by another run since the read, or not known: Query goes on top
  // of what is in the file now, which for an unchanged file is what this
  // run would save.
  if (!Read.SavesAtRead || Read.Saves.Count() != Read.SavesAtRead) {
    AnsiString Current;
    if (ReadWholeFile(HistoryFileName, Current)) {
      Saved = std::make_unique<TStringList>();
      Saved->SetText(Current);
      ApplyQuery(*Saved, Query);
    }
  }
  // Counted first: a save cut short may have changed the file all the same.
  Read.Saves.CountASave();
  Saved->SaveToFile(HistoryFileName);
}
