#include "history/query_history.h"

#include <memory>

#include "classlib/params.h"
#include "classlib/sysutils.h"
#include "classlib/text_file.h"

AnsiString HistoryFileName;
TStringList *History = nullptr;

namespace {

constexpr int kKeptLines = 4;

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

void OpenHistory() {
  HistoryFileName = ChangeFileExt(ParamStr(0), ".dat");
  if (!FileExists(HistoryFileName)) CreateEmptyFile(HistoryFileName);
  auto Loaded = std::make_unique<TStringList>();
  Loaded->LoadFromFile(HistoryFileName);
  History = Loaded.release();
}

void PromoteQuery(const AnsiString &Query) {
  int Found = History->IndexOf(Query);
  if (Found >= 0) History->Move(Found, 0);
  else if (!Query.empty()) History->Insert(0, Query);
}

void TrimHistory() {
  if (History->Count() > kKeptLines) History->Delete(kKeptLines);
}

void SaveHistory() {
  // Released whether or not the write succeeds.
  std::unique_ptr<TStringList> Saved(History);
  History = nullptr;
  Saved->SaveToFile(HistoryFileName);
}
