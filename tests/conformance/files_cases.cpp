// Files: sharing between processes, renames over existing, open and
// read-only files, flushing and sizes, folders in the way or missing, and
// attributes.
#include <string>

#include "conformance.h"
#include "kernel_peers.h"

namespace {

using conformance::ScratchPath;
using conformance::kernel::MakeFolder;
using conformance::kernel::MakeReadOnly;
using conformance::kernel::ProcessHoldsOpen;

constexpr DWORD R = GENERIC_READ, W = GENERIC_WRITE, RW = GENERIC_READ | GENERIC_WRITE;
constexpr DWORD kShareR = FILE_SHARE_READ, kShareRW = FILE_SHARE_READ | FILE_SHARE_WRITE;
constexpr DWORD kShareRD = FILE_SHARE_READ | FILE_SHARE_DELETE;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE Open(const std::string &path, DWORD access, DWORD share, DWORD disposition) {
  return CreateFileA(path.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
}

bool Put(const std::string &path, const std::string &bytes) {
  HANDLE h = Open(path, W, 0, CREATE_ALWAYS);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL wrote =
      WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(h);
  return wrote && written == bytes.size();
}

// The file's bytes, or "<none>" when it cannot be read.
std::string Read(const std::string &path) {
  HANDLE h = Open(path, R, kShareAll, OPEN_EXISTING);
  if (h == INVALID_HANDLE_VALUE) return "<none>";
  char buffer[256];
  DWORD read = 0;
  ReadFile(h, buffer, sizeof buffer, &read, nullptr);
  CloseHandle(h);
  return std::string(buffer, read);
}

// What opening gives: ERROR_SUCCESS when it opens (and is closed again).
DWORD OpenError(const std::string &path, DWORD access, DWORD share, DWORD disposition) {
  SetLastError(0);
  HANDLE h = Open(path, access, share, disposition);
  if (h == INVALID_HANDLE_VALUE) return GetLastError();
  CloseHandle(h);
  return ERROR_SUCCESS;
}

DWORD MoveError(const std::string &from, const std::string &to, DWORD flags) {
  SetLastError(0);
  return MoveFileExA(from.c_str(), to.c_str(), flags) ? ERROR_SUCCESS : GetLastError();
}

DWORD DeleteError(const std::string &path) {
  SetLastError(0);
  return DeleteFileA(path.c_str()) ? ERROR_SUCCESS : GetLastError();
}

constexpr DWORD kReplace = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;

}  // namespace

// Sharing is kept between processes; an open that neither reads, writes
// nor deletes (one for the name, as the program's look through a link)
// takes no part in it.
CONFORMANCE_CASE(Files, AnOpenMustShareWhatAnotherProcessDoesAndBeSharedWhatItDoes) {
  struct Case {
    DWORD heldAccess, heldShare;
    DWORD access, share;
    DWORD error;
  };
  const Case cases[] = {
      {R, kShareR, R, kShareR, ERROR_SUCCESS},
      {R, kShareR, R, kShareAll, ERROR_SUCCESS},
      {R, kShareR, W, kShareAll, ERROR_SHARING_VIOLATION},
      {R, kShareR, DELETE, kShareAll, ERROR_SHARING_VIOLATION},
      {R, kShareR, 0, 0, ERROR_SUCCESS},
      {R, kShareRD, DELETE, kShareAll, ERROR_SUCCESS},
      {RW, kShareRW, R, kShareR, ERROR_SHARING_VIOLATION},
      {RW, kShareRW, RW, kShareRW, ERROR_SUCCESS},
      {0, 0, W, kShareAll, ERROR_SUCCESS},
      {0, 0, R, 0, ERROR_SUCCESS},
  };
  int n = 0;
  for (const Case &c : cases) {
    const std::string path = ScratchPath("shared" + std::to_string(n++) + ".txt");
    REQUIRE(Put(path, "old"));
    ProcessHoldsOpen(path, c.heldAccess, c.heldShare);
    CHECK_EQ(OpenError(path, c.access, c.share, OPEN_EXISTING), c.error);
  }
}

CONFORMANCE_CASE(Files, TheProgramsOwnOpensShareAsAnotherProcesssDo) {
  const std::string path = ScratchPath("own.txt");
  REQUIRE(Put(path, "old"));
  HANDLE h = Open(path, R, 0, OPEN_EXISTING);
  REQUIRE(h != INVALID_HANDLE_VALUE);
  CHECK_EQ(OpenError(path, R, kShareAll, OPEN_EXISTING),
           static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  CloseHandle(h);
  // Paths compare without case; the file keeps the name it was made with.
  CHECK_EQ(Read(ScratchPath("OWN.TXT")), std::string("old"));
  h = Open(ScratchPath("OWN.TXT"), 0, kShareAll, OPEN_EXISTING);
  REQUIRE(h != INVALID_HANDLE_VALUE);
  char final[MAX_PATH] = "";
  const DWORD length = GetFinalPathNameByHandleA(h, final, sizeof final, FILE_NAME_NORMALIZED);
  CHECK_EQ(std::string(final), "\\\\?\\" + path);
  CHECK_EQ(length, static_cast<DWORD>(std::string(final).size()));
  CloseHandle(h);
}

// Emptying a file (CREATE_ALWAYS) writes it, whatever access is asked.
WINDOWS_RULE(Files, EmptyingAFileAnotherProcessReadsWithoutSharingWritesIsRefused,
             "learn.microsoft.com, IFS: Checking for Other Special Cases on IRP_MJ_CREATE "
             "(FILE_OVERWRITE needs rights not asked for)") {
  const std::string path = ScratchPath("read.txt");
  REQUIRE(Put(path, "old"));
  ProcessHoldsOpen(path, R, kShareR);
  CHECK_EQ(OpenError(path, R, kShareAll, CREATE_ALWAYS),
           static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  CHECK_EQ(Read(path), std::string("old"));
}
WINE_TWIN(Files, EmptyingAFileAnotherProcessReadsWithoutSharingWritesIsRefused) {
  const std::string path = ScratchPath("read.txt");
  REQUIRE(Put(path, "old"));
  ProcessHoldsOpen(path, R, kShareR);
  CHECK_EQ(OpenError(path, R, kShareAll, CREATE_ALWAYS), static_cast<DWORD>(ERROR_SUCCESS));
  CHECK_EQ(Read(path), std::string(""));
}

// Deleting or renaming a file away needs each open of it to share delete.
CONFORMANCE_CASE(Files, AFileHeldOpenGoesOnlyWhereItsOpensShareDelete) {
  struct Case {
    DWORD heldAccess, heldShare;
    DWORD error;
  };
  const Case cases[] = {
      {R, kShareR, ERROR_SHARING_VIOLATION},
      {RW, kShareRW, ERROR_SHARING_VIOLATION},
      {R, kShareRD, ERROR_SUCCESS},
      {0, 0, ERROR_SUCCESS},
  };
  int n = 0;
  for (const Case &c : cases) {
    const std::string path = ScratchPath("held" + std::to_string(n) + ".txt");
    const std::string moved = ScratchPath("moved" + std::to_string(n++) + ".txt");
    REQUIRE(Put(path, "old"));
    ProcessHoldsOpen(path, c.heldAccess, c.heldShare);
    CHECK_EQ(MoveError(path, moved, kReplace), c.error);
    const std::string left = c.error == ERROR_SUCCESS ? moved : path;
    CHECK_EQ(Read(left), std::string("old"));
    CHECK_EQ(DeleteError(left), c.error);
  }
}

// A file is replaced by a rename only while nothing has it open, even
// sharing delete (FILE_RENAME_INFORMATION, learn.microsoft.com: only POSIX
// semantics, which MoveFileEx does not ask for, replace a file that has
// handles): the program's save is refused while another program reads
// the history.
CONFORMANCE_CASE(Files, ARenameOntoAFileAnotherProcessHasOpenIsRefused) {
  struct Case {
    DWORD heldAccess, heldShare;
  };
  const Case cases[] = {{R, kShareR}, {R, kShareAll}, {0, FILE_SHARE_DELETE}};
  int n = 0;
  for (const Case &c : cases) {
    const std::string from = ScratchPath("new" + std::to_string(n) + ".tmp");
    const std::string to = ScratchPath("target" + std::to_string(n++) + ".txt");
    REQUIRE(Put(from, "new") && Put(to, "old"));
    ProcessHoldsOpen(to, c.heldAccess, c.heldShare);
    CHECK_EQ(MoveError(from, to, kReplace), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    CHECK_EQ(Read(to), std::string("old"));
    CHECK_EQ(Read(from), std::string("new"));
  }
}

// One that holds it for a moment, as a virus scanner does, lets the rename
// through once it has let go.
CONFORMANCE_CASE(Files, ARenameOntoAFileHeldForAMomentGoesThroughOnceLetGo) {
  const std::string from = ScratchPath("new.tmp");
  const std::string to = ScratchPath("target.txt");
  REQUIRE(Put(from, "new") && Put(to, "old"));
  ProcessHoldsOpen(to, R, kShareR, 300);
  CHECK_EQ(MoveError(from, to, kReplace), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  Sleep(1000);
  CHECK_EQ(MoveError(from, to, kReplace), static_cast<DWORD>(ERROR_SUCCESS));
  CHECK_EQ(Read(to), std::string("new"));
}

CONFORMANCE_CASE(Files, MoveFileExReplacesAFileOnlyWhenAskedAndNeverAFolder) {
  const std::string from = ScratchPath("new.tmp"), to = ScratchPath("target.txt");
  REQUIRE(Put(from, "new") && Put(to, "old"));
  CHECK_EQ(MoveError(from, to, 0), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  CHECK_EQ(Read(to), std::string("old"));
  CHECK_EQ(MoveError(from, to, kReplace), static_cast<DWORD>(ERROR_SUCCESS));
  CHECK_EQ(Read(to), std::string("new"));
  CHECK_EQ(Read(from), std::string("<none>"));
  CHECK_EQ(MoveError(from, to, kReplace), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

  const std::string folder = ScratchPath("folder");
  MakeFolder(folder);
  CHECK_EQ(MoveError(to, folder, kReplace), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  CHECK_EQ(Read(to), std::string("new"));
}

CONFORMANCE_CASE(Files, AReadOnlyFileIsReadButNeitherWrittenNorEmptiedNorDeleted) {
  const std::string path = ScratchPath("ro.txt");
  REQUIRE(Put(path, "old"));
  MakeReadOnly(path);
  CHECK_EQ(GetFileAttributesA(path.c_str()),
           static_cast<DWORD>(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
  CHECK_EQ(OpenError(path, W, 0, OPEN_EXISTING), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  CHECK_EQ(OpenError(path, R, 0, CREATE_ALWAYS), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  CHECK_EQ(DeleteError(path), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  CHECK_EQ(Read(path), std::string("old"));
  // Renamed, it stays read-only.
  const std::string moved = ScratchPath("moved.txt");
  CHECK_EQ(MoveError(path, moved, kReplace), static_cast<DWORD>(ERROR_SUCCESS));
  CHECK_EQ(GetFileAttributesA(moved.c_str()),
           static_cast<DWORD>(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
  CHECK_EQ(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);
}

// Replacing deletes the target, which a read-only file refuses; the
// program checks the attribute itself, as Wine lets the rename through.
WINDOWS_RULE(Files, ARenameOntoAReadOnlyFileIsRefused,
             "learn.microsoft.com, IFS: Rename and Hard Link Processing (a read-only target is "
             "not replaced)") {
  const std::string from = ScratchPath("new.tmp"), to = ScratchPath("ro.txt");
  REQUIRE(Put(from, "new") && Put(to, "old"));
  MakeReadOnly(to);
  CHECK_EQ(MoveError(from, to, kReplace), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  CHECK_EQ(Read(to), std::string("old"));
}
WINE_TWIN(Files, ARenameOntoAReadOnlyFileIsRefused) {
  const std::string from = ScratchPath("new.tmp"), to = ScratchPath("ro.txt");
  REQUIRE(Put(from, "new") && Put(to, "old"));
  MakeReadOnly(to);
  CHECK_EQ(MoveError(from, to, kReplace), static_cast<DWORD>(ERROR_SUCCESS));
  CHECK_EQ(Read(to), std::string("new"));
  CHECK_EQ(GetFileAttributesA(to.c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE));
}

CONFORMANCE_CASE(Files, FlushAndSizeNeedAHandleThatMayDoIt) {
  const std::string path = ScratchPath("f.txt");
  HANDLE h = Open(path, W, FILE_SHARE_READ, CREATE_NEW);
  REQUIRE(h != INVALID_HANDLE_VALUE);
  DWORD written = 0;
  CHECK(WriteFile(h, "hello", 5, &written, nullptr));
  DWORD high = 99;
  CHECK_EQ(GetFileSize(h, &high), 5u);
  CHECK_EQ(high, 0u);
  CHECK(FlushFileBuffers(h));
  // Another open sees what was written.
  HANDLE reader = Open(path, R, kShareRW, OPEN_EXISTING);
  REQUIRE(reader != INVALID_HANDLE_VALUE);
  CHECK_EQ(GetFileSize(reader, nullptr), 5u);
  SetLastError(0);
  CHECK(!FlushFileBuffers(reader));
  CHECK_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  SetLastError(0);
  CHECK(!WriteFile(reader, "x", 1, &written, nullptr));
  CHECK_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  char byte = 0;
  DWORD read = 99;
  SetLastError(0);
  CHECK(!ReadFile(h, &byte, 1, &read, nullptr));
  CHECK_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  CHECK_EQ(read, 0u);
  CloseHandle(reader);
  CloseHandle(h);

  SetLastError(0);
  CHECK_EQ(GetFileSize(INVALID_HANDLE_VALUE, nullptr), INVALID_FILE_SIZE);
  CHECK_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  SetLastError(0);
  CHECK(!FlushFileBuffers(INVALID_HANDLE_VALUE));
  CHECK_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

// CREATE_NEW where a folder is must say the name is taken: the program
// then tries its next temporary name instead of rewriting in place.
CONFORMANCE_CASE(Files, AFolderWhereAFileIsOpenedIsTakenOrRefused) {
  const std::string folder = ScratchPath("sub");
  MakeFolder(folder);
  struct Case {
    DWORD access, disposition;
    DWORD error;
  };
  const Case cases[] = {
      {W, CREATE_NEW, ERROR_FILE_EXISTS},
      {W, CREATE_ALWAYS, ERROR_ACCESS_DENIED},
      {R, OPEN_EXISTING, ERROR_ACCESS_DENIED},
      {W, OPEN_EXISTING, ERROR_ACCESS_DENIED},
  };
  for (const Case &c : cases) CHECK_EQ(OpenError(folder, c.access, 0, c.disposition), c.error);
  CHECK_EQ(DeleteError(folder), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

// A file made or written is marked for backup: attributes are tested by
// their bits, never compared with FILE_ATTRIBUTE_NORMAL.
CONFORMANCE_CASE(Files, AttributesOfFilesAndFolders) {
  const std::string file = ScratchPath("f.txt"), folder = ScratchPath("sub");
  REQUIRE(Put(file, "x"));
  MakeFolder(folder);
  CHECK_EQ(GetFileAttributesA(file.c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE));
  CHECK_EQ(GetFileAttributesA(folder.c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
  WIN32_FIND_DATAA found{};
  HANDLE search = FindFirstFileA(ScratchPath("f.*").c_str(), &found);
  REQUIRE(search != INVALID_HANDLE_VALUE);
  CHECK_EQ(std::string(found.cFileName), std::string("f.txt"));
  CHECK_EQ(found.dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE));
  CHECK(!FindNextFileA(search, &found));
  CHECK_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
  FindClose(search);
}

// A name in a folder that is not there, or below a file, is a path not
// found; a name missing from a folder that is there, a file not found.
CONFORMANCE_CASE(Files, AMissingFolderIsAPathNotFound) {
  REQUIRE(Put(ScratchPath("f.txt"), "x"));
  REQUIRE(Put(ScratchPath("g.tmp"), "x"));
  struct Case {
    std::string path;
    DWORD error;
    DWORD searchError;  // of a search there
  };
  const Case cases[] = {
      {ScratchPath("none\\x.txt"), ERROR_PATH_NOT_FOUND, ERROR_PATH_NOT_FOUND},
      {ScratchPath("f.txt\\x.txt"), ERROR_PATH_NOT_FOUND, ERROR_INVALID_NAME},
      {ScratchPath("x.txt"), ERROR_FILE_NOT_FOUND, ERROR_FILE_NOT_FOUND},
  };
  for (const Case &c : cases) {
    const char *path = c.path.c_str();
    CHECK_EQ(OpenError(c.path, R, kShareR, OPEN_EXISTING), c.error);
    SetLastError(0);
    CHECK_EQ(GetFileAttributesA(path), INVALID_FILE_ATTRIBUTES);
    CHECK_EQ(GetLastError(), c.error);
    CHECK_EQ(DeleteError(c.path), c.error);
    CHECK_EQ(MoveError(c.path, ScratchPath("y.txt"), kReplace), c.error);
    WIN32_FIND_DATAA found;
    SetLastError(0);
    CHECK(FindFirstFileA((c.path + ".*.tmp").c_str(), &found) == INVALID_HANDLE_VALUE);
    CHECK_EQ(GetLastError(), c.searchError);
  }
  // Nothing can be made where the folder is missing.
  CHECK_EQ(OpenError(ScratchPath("none\\x.txt"), W, 0, CREATE_NEW),
           static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  CHECK_EQ(MoveError(ScratchPath("g.tmp"), ScratchPath("none\\g.tmp"), kReplace),
           static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

// A folder without the right to create takes no new name, neither made nor
// renamed into it: the program then rewrites the history in place.
CONFORMANCE_CASE(Files, AFolderWithoutTheRightToCreateTakesNoNewName) {
  const std::string folder = conformance::kernel::FolderWithoutTheRightToCreate();
  if (folder.empty()) SKIP("this process may create files everywhere");
  const std::string name = folder + "\\tobrel-conformance.tmp";
  CHECK_EQ(OpenError(name, W, 0, CREATE_NEW), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  CHECK_EQ(OpenError(name, W, 0, CREATE_ALWAYS), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  const std::string from = ScratchPath("new.tmp");
  REQUIRE(Put(from, "new"));
  CHECK_EQ(MoveError(from, name, kReplace), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  CHECK_EQ(Read(from), std::string("new"));
}
