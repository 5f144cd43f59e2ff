#include "classlib/string_list.h"

#include "classlib/file_replace.h"
#include "classlib/file_stream.h"
#include "winsys.h"

void TStringList::Insert(int Index, const AnsiString &S) {
  FLines.insert(FLines.begin() + Index, S);
}

void TStringList::Delete(int Index) { FLines.erase(FLines.begin() + Index); }

void TStringList::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  AnsiString Line = FLines[static_cast<size_t>(CurIndex)];
  Delete(CurIndex);
  Insert(NewIndex, Line);
}

int TStringList::IndexOf(const AnsiString &S) const {
  for (size_t i = 0; i < FLines.size(); i++) {
    if (CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, FLines[i].data(),
                       static_cast<int>(FLines[i].size()), S.data(),
                       static_cast<int>(S.size())) == CSTR_EQUAL)
      return static_cast<int>(i);
  }
  return -1;
}

void TStringList::SetText(const AnsiString &Text) {
  FLines.clear();
  size_t End = Text.find('\0');
  if (End == AnsiString::npos) End = Text.size();
  // Room for every line and one more, as a history takes a new query: a
  // list grown by doubling keeps up to half its room unused.
  size_t Breaks = 0;
  for (size_t i = 0; i < End; i++)
    Breaks += Text[i] == '\n' || (Text[i] == '\r' && (i + 1 == End || Text[i + 1] != '\n'));
  FLines.reserve(Breaks + 2);
  size_t Start = 0;
  while (Start < End) {
    size_t Break = Start;
    while (Break < End && Text[Break] != '\r' && Text[Break] != '\n') Break++;
    FLines.push_back(Text.substr(Start, Break - Start));
    if (Break < End && Text[Break] == '\r') {
      Break++;
      if (Break < End && Text[Break] == '\n') Break++;
    } else if (Break < End) {
      Break++;
    }
    Start = Break;
  }
}

AnsiString TStringList::Text() const {
  size_t Size = 0;
  for (const AnsiString &Line : FLines) Size += Line.size() + 2;
  AnsiString Result;
  Result.reserve(Size);
  for (const AnsiString &Line : FLines) {
    Result += Line;
    Result += "\r\n";
  }
  return Result;
}

void TStringList::LoadFromFile(const AnsiString &FileName) {
  SetText(TFileStream(FileName, fmOpenRead | fmShareDenyWrite).ReadAll());
}

void TStringList::SaveToFile(const AnsiString &FileName) const {
  ReplaceFileContent(FileName, Text());
}
