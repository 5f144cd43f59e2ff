#include "classlib/file_replace.h"

#include <cstring>

#include "classlib/exceptions.h"
#include "classlib/file_stream.h"
#include "classlib/sysutils.h"
#include "classlib/waits.h"
#include "winsys.h"

namespace {

// Names tried beside the target before giving up; another run of the
// program has a process id of its own, so only a leftover of an earlier
// process with ours can be in the way.
constexpr int kTemporaryNames = 16;
// How long another program may hold the file up before the save gives up.
constexpr DWORD kHeldUpMs = 1000;

// A virus scanner, the search indexer or a sync client opens a file just
// written for a moment, often without letting anyone else use it...
bool HeldOpenByAnother(DWORD Error) {
  return Error == ERROR_SHARING_VIOLATION || Error == ERROR_LOCK_VIOLATION;
}

// ...or replace it: a rename onto a file that is open is refused.
bool KeptFromReplacing(DWORD Error) {
  return HeldOpenByAnother(Error) || Error == ERROR_ACCESS_DENIED;
}

// Removes the temporary file, once made, unless it has taken the target's
// place.
struct TemporaryFile {
  AnsiString Name;  // empty until it is made
  bool Placed = false;
  ~TemporaryFile() {
    if (!Name.empty() && !Placed) DeleteFileA(Name.c_str());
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

// Name.<id>.tmp or Name.<id>-<n>.tmp, as TemporaryName makes them: the
// search also finds names it must not touch, and matches short names.
bool IsTemporaryName(const char *Candidate, const AnsiString &Name) {
  // A shorter candidate has its NUL among these bytes, so fewer
  // characters: never equal, whether the NUL counts or not.
  if (CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, Candidate, static_cast<int>(Name.size()),
                     Name.data(), static_cast<int>(Name.size())) != CSTR_EQUAL)
    return false;
  const char *P = Candidate + Name.size();
  auto Digits = [&P] {
    const char *Start = P;
    while (*P >= '0' && *P <= '9') P++;
    return P > Start;
  };
  if (*P++ != '.' || !Digits()) return false;
  if (*P == '-' && (++P, !Digits())) return false;
  return strcmp(P, ".tmp") == 0;
}

// Temporary files of earlier saves: left by a run killed mid-save, they
// would pile up and, as process ids repeat, take every name a later run
// could use. Saves take turns under the history lock, so no other is in
// progress; one that went on without it, its wait run out, holds its file
// open, which then cannot be deleted and stays.
void RemoveLeftovers(const AnsiString &FileName) {
  const AnsiString Name = ExtractFileName(FileName);
  const AnsiString Folder = FileName.substr(0, FileName.size() - Name.size());
  WIN32_FIND_DATAA Found;
  HANDLE Search = FindFirstFileA((FileName + ".*.tmp").c_str(), &Found);
  if (Search == INVALID_HANDLE_VALUE) return;
  do {
    if (!(Found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
        IsTemporaryName(Found.cFileName, Name))
      DeleteFileA((Folder + Found.cFileName).c_str());
  } while (FindNextFileA(Search, &Found));
  FindClose(Search);
}

// Creates a new temporary file of this run beside FileName and returns its
// handle, or INVALID_HANDLE_VALUE when the folder takes no new file; a name
// already taken, by a file or a folder, is passed over, never reused.
HANDLE CreateTemporary(const AnsiString &FileName, const AnsiString &ShownName,
                       TemporaryFile &Temporary) {
  for (int Attempt = 0; Attempt < kTemporaryNames; Attempt++) {
    AnsiString Name = TemporaryName(FileName, Attempt);
    if (Exists(Name)) continue;
    HANDLE Handle = INVALID_HANDLE_VALUE;
    // Access denied here is no right to create, which waiting never gives.
    if (TryFor(
            kHeldUpMs,
            [&] {
              Handle = CreateFileA(Name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
              return Handle != INVALID_HANDLE_VALUE;
            },
            HeldOpenByAnother)) {
      Temporary.Name = Name;
      return Handle;
    }
    DWORD Error = GetLastError();
    if (Error == ERROR_FILE_EXISTS || Error == ERROR_ALREADY_EXISTS) continue;
    // No right to create here, or no folder to create in: rewrite in
    // place, which tells why when it cannot either. Anything else, a full
    // disk above all, would cut the file short in place too.
    if (Error == ERROR_ACCESS_DENIED || Error == ERROR_FILE_NOT_FOUND ||
        Error == ERROR_PATH_NOT_FOUND)
      return INVALID_HANDLE_VALUE;
    break;
  }
  throw EFCreateError(ShownName);
}

// Where FileName is a link, the file it leads to: that file's content is
// replaced, beside it, and the link stays. FileName itself otherwise.
AnsiString FinalPathOf(const AnsiString &FileName) {
  HANDLE Handle =
      CreateFileA(FileName.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (Handle == INVALID_HANDLE_VALUE) return FileName;
  char Path[MAX_PATH];
  DWORD Length = GetFinalPathNameByHandleA(Handle, Path, sizeof Path, FILE_NAME_NORMALIZED);
  CloseHandle(Handle);
  if (Length == 0 || Length >= sizeof Path) return FileName;
  // "\\?\C:\..." or "\\?\UNC\server\...".
  if (strncmp(Path, "\\\\?\\UNC\\", 8) == 0) return AnsiString("\\\\") + (Path + 8);
  return strncmp(Path, "\\\\?\\", 4) == 0 ? Path + 4 : Path;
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

  const AnsiString Target = FinalPathOf(FileName);
  RemoveLeftovers(Target);
  TemporaryFile Temporary;
  HANDLE Handle = CreateTemporary(Target, FileName, Temporary);
  if (Handle == INVALID_HANDLE_VALUE) {
    // A folder that takes no new file: keep working as a plain rewrite.
    RewriteInPlace(FileName, Content);
    return;
  }
  {
    TFileStream Stream(Handle);  // it owns the handle
    Stream.WriteBuffer(Content.data(), Content.size());
    if (!Stream.Flush()) throw EWriteError();
  }
  if (!TryFor(
          kHeldUpMs,
          [&] {
            return MoveFileExA(Temporary.Name.c_str(), Target.c_str(),
                               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
          },
          KeptFromReplacing))
    throw EFCreateError(FileName);
  Temporary.Placed = true;
}
