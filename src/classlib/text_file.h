// Text files as the run-time library opens them; each operation raises
// EInOutError with the system error's message when it fails.
#pragma once

#include "classlib/classes.h"

struct TextFile {
  AnsiString Name;
  void *Handle = nullptr;
};

void AssignFile(TextFile &F, const AnsiString &FileName);
// Creates the file, or empties it if present, for writing.
void Rewrite(TextFile &F);
void CloseFile(TextFile &F);
