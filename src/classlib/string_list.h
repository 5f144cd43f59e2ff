// An ordered list of lines, loaded from and saved to a text file.
#pragma once

#include <vector>

#include "classlib/classes.h"

class TStringList : public TObject {
 public:
  int Count() const { return static_cast<int>(FLines.size()); }
  const AnsiString &Strings(int Index) const { return FLines[static_cast<size_t>(Index)]; }

  void Insert(int Index, const AnsiString &S);
  void Delete(int Index);
  void Move(int CurIndex, int NewIndex);
  // First line equal to S, ignoring letter case as the user's locale
  // does, or -1.
  int IndexOf(const AnsiString &S) const;

  // Lines end at CR, LF or CR LF; the last needs none; the first NUL ends
  // the text.
  void SetText(const AnsiString &Text);
  // Every line followed by CR LF.
  AnsiString Text() const;

  // Others may read the file meanwhile, but not write it.
  void LoadFromFile(const AnsiString &FileName);
  void SaveToFile(const AnsiString &FileName) const;

 private:
  std::vector<AnsiString> FLines;
};
