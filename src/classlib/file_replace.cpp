#include "classlib/file_replace.h"

#include "classlib/exceptions.h"
#include "classlib/file_stream.h"
#include "classlib/sysutils.h"
#include "winsys.h"

namespace {

// Names tried beside the target before giving up; another run of the
// program has a process id of its own, so only a leftover of an earlier
// process with ours can be in the way.
constexpr int kTemporaryNames = 16;

// Removes the temporary file unless it has taken the target's place.
struct TemporaryFile {
  AnsiString Name;
  HANDLE Handle = INVALID_HANDLE_VALUE;
  bool Placed = false;
  ~TemporaryFile() {
    if (Handle != INVALID_HANDLE_VALUE && !Placed) DeleteFileA(Name.c_str());
  }
};

bool IsReadOnly(const AnsiString &FileName) {
  DWORD Attributes = GetFileAttributesA(FileName.c_str());
  return Attributes != INVALID_FILE_ATTRIBUTES && (Attributes & FILE_ATTRIBUTE_READONLY);
}

bool Exists(const AnsiString &FileName) {
  return GetFileAttributesA(FileName.c_str()) != INVALID_FILE_ATTRIBUTES;
}

AnsiString TemporaryName(const AnsiString &FileName, int Attempt) {
  AnsiString Name = FileName + "." + IntToStr(GetCurrentProcessId());
  if (Attempt > 0) Name += "-" + IntToStr(Attempt);
  return Name + ".tmp";
}

// Creates a new temporary file of this run beside FileName. False when the
// folder takes no new file; a name already taken, by a file or a folder,
// is passed over, never reused.
bool CreateTemporary(const AnsiString &FileName, TemporaryFile &Temporary) {
  for (int Attempt = 0; Attempt < kTemporaryNames; Attempt++) {
    AnsiString Name = TemporaryName(FileName, Attempt);
    if (Exists(Name)) continue;
    HANDLE Handle = CreateFileA(Name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (Handle != INVALID_HANDLE_VALUE) {
      Temporary.Name = Name;
      Temporary.Handle = Handle;
      return true;
    }
    DWORD Error = GetLastError();
    if (Error != ERROR_FILE_EXISTS && Error != ERROR_ALREADY_EXISTS) return false;
  }
  throw EFCreateError(FileName);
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

  TemporaryFile Temporary;
  if (!CreateTemporary(FileName, Temporary)) {
    // A folder that takes no new file: keep working as a plain rewrite.
    RewriteInPlace(FileName, Content);
    return;
  }
  {
    TFileStream Stream(Temporary.Handle, Temporary.Name);
    Stream.WriteBuffer(Content.data(), Content.size());
    if (!Stream.Flush()) throw EWriteError();
  }
  if (!MoveFileExA(Temporary.Name.c_str(), FileName.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    throw EFCreateError(FileName);
  Temporary.Placed = true;
}
