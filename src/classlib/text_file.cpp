#include "classlib/text_file.h"

#include "classlib/exceptions.h"
#include "winsys.h"

void AssignFile(TextFile &F, const AnsiString &FileName) {
  F.Name = FileName;
  F.Handle = nullptr;
}

void Rewrite(TextFile &F) {
  HANDLE Handle = CreateFileA(F.Name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (Handle == INVALID_HANDLE_VALUE) throw EInOutError(GetLastError());
  F.Handle = Handle;
}

void CloseFile(TextFile &F) {
  HANDLE Handle = F.Handle;
  F.Handle = nullptr;
  if (!CloseHandle(Handle)) throw EInOutError(GetLastError());
}
