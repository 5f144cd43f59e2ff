#include "classlib/file_replace.h"

#include "classlib/exceptions.h"
#include "classlib/file_stream.h"
#include "winsys.h"

namespace {

// Removes the temporary file unless it has taken the target's place.
struct TemporaryFile {
  AnsiString Name;
  bool Placed = false;
  ~TemporaryFile() {
    if (!Placed) DeleteFileA(Name.c_str());
  }
};

bool IsReadOnly(const AnsiString &FileName) {
  DWORD Attributes = GetFileAttributesA(FileName.c_str());
  return Attributes != INVALID_FILE_ATTRIBUTES && (Attributes & FILE_ATTRIBUTE_READONLY);
}

void RewriteInPlace(const AnsiString &FileName, const AnsiString &Content) {
  TFileStream Stream(FileName, fmCreate);
  Stream.WriteBuffer(Content.data(), Content.size());
}

}  // namespace

void ReplaceFileContent(const AnsiString &FileName, const AnsiString &Content) {
  // Windows refuses a rename onto a read-only file but Wine does not, and
  // the file must stay untouched on both.
  if (IsReadOnly(FileName)) throw EFCreateError(FileName);

  TemporaryFile Temporary{FileName + ".tmp"};
  HANDLE Handle = CreateFileA(Temporary.Name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (Handle == INVALID_HANDLE_VALUE) {
    // A folder that takes no new file: keep working as a plain rewrite.
    Temporary.Placed = true;
    RewriteInPlace(FileName, Content);
    return;
  }
  {
    TFileStream Stream(Handle, Temporary.Name);
    Stream.WriteBuffer(Content.data(), Content.size());
    if (!Stream.Flush()) throw EWriteError();
  }
  if (!MoveFileExA(Temporary.Name.c_str(), FileName.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    throw EFCreateError(FileName);
  Temporary.Placed = true;
}
