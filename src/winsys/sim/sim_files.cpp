// An in-memory disk with Windows' rules for opening, sharing, writing,
// renaming and deleting files. Paths compare case-insensitively.
#include <algorithm>
#include <cstring>

#include "sim_state.h"

using namespace sim::detail;

namespace {

std::string Key(const std::string &path) { return FoldCase(path); }

// Where opening the path leads: through a link to its target.
std::string Opened(const std::string &key) {
  auto link = W().links.find(key);
  return link == W().links.end() ? key : Key(link->second);
}

// Position of the last backslash, not counting trail bytes, or npos.
std::size_t LastBackslash(const std::string &path) {
  std::size_t last = std::string::npos;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (IsLead(static_cast<unsigned char>(path[i]))) {
      ++i;
    } else if (path[i] == '\\') {
      last = i;
    }
  }
  return last;
}

std::string FolderOf(const std::string &key) {
  const std::size_t last = LastBackslash(key);
  return last == std::string::npos ? std::string() : key.substr(0, last);
}

std::string FolderKey(std::string folder) {
  while (!folder.empty() && LastBackslash(folder) == folder.size() - 1) folder.pop_back();
  return Key(folder);
}

FilePtr FileAt(const std::string &key) {
  auto it = W().files.find(key);
  return it == W().files.end() ? nullptr : it->second;
}

// A file's attributes: a file made or changed is marked for backup.
DWORD AttributesOf(const FileData &file) {
  return FILE_ATTRIBUTE_ARCHIVE | (file.readOnly ? FILE_ATTRIBUTE_READONLY : 0);
}

// Folders exist explicitly or because something lies inside them.
bool IsDirectory(const std::string &key) {
  if (key.empty()) return false;
  if (W().directories.count(key) != 0) return true;
  const std::string inside = key + "\\";
  auto under = [&inside](const std::string &other) {
    return other.compare(0, inside.size(), inside) == 0;
  };
  for (const auto &entry : W().files) {
    if (under(entry.first)) return true;
  }
  if (std::any_of(W().directories.begin(), W().directories.end(), under)) return true;
  // The program's own folder, and those above it, hold its exe.
  return Key(W().moduleFileName).compare(0, inside.size(), inside) == 0;
}

// A path's folder: the drive itself, a relative path's current folder, or
// a folder that is there.
bool FolderExists(const std::string &folder) {
  return folder.empty() || (folder.size() == 2 && folder[1] == ':') || IsDirectory(folder) ||
         W().deniedFolders.count(folder) != 0;
}

// Why a path cannot be reached, or ERROR_SUCCESS when its folder is there.
DWORD PathError(const std::string &key) {
  if (key.empty()) return ERROR_PATH_NOT_FOUND;
  return FolderExists(FolderOf(key)) ? ERROR_SUCCESS : ERROR_PATH_NOT_FOUND;
}

// Why nothing is at the path.
DWORD MissingError(const std::string &key) {
  const DWORD error = PathError(key);
  return error != ERROR_SUCCESS ? error : ERROR_FILE_NOT_FOUND;
}

std::vector<const OpenRec *> OpensOf(const FilePtr &file) {
  std::vector<const OpenRec *> opens;
  for (const OpenRec &hold : W().holds) {
    if (hold.file == file && hold.heldUntil > W().slept) opens.push_back(&hold);
  }
  for (const auto &entry : W().handles) {
    if (entry.second.file == file) opens.push_back(&entry.second);
  }
  return opens;
}

bool ShareAllows(DWORD share, DWORD access) {
  if ((access & GENERIC_READ) != 0 && (share & FILE_SHARE_READ) == 0) return false;
  if ((access & GENERIC_WRITE) != 0 && (share & FILE_SHARE_WRITE) == 0) return false;
  if ((access & DELETE) != 0 && (share & FILE_SHARE_DELETE) == 0) return false;
  return true;
}

// An open that neither reads, writes nor deletes, as one for the file's
// name, takes no part in sharing.
bool Shares(DWORD access) { return (access & (GENERIC_READ | GENERIC_WRITE | DELETE)) != 0; }

bool SharingConflict(const FilePtr &file, DWORD access, DWORD share) {
  if (!Shares(access)) return false;
  for (const OpenRec *open : OpensOf(file)) {
    if (!Shares(open->access)) continue;
    if (!ShareAllows(open->share, access) || !ShareAllows(share, open->access)) return true;
  }
  return false;
}

// Renaming or deleting needs every open to share delete.
bool DeleteBlocked(const FilePtr &file) {
  for (const OpenRec *open : OpensOf(file)) {
    if (Shares(open->access) && (open->share & FILE_SHARE_DELETE) == 0) return true;
  }
  return false;
}

OpenRec *HandleOf(HANDLE h) {
  auto it = W().handles.find(HandleValue(h));
  return it == W().handles.end() ? nullptr : &it->second;
}

HANDLE FailOpen(DWORD error) {
  SetLastError(error);
  return INVALID_HANDLE_VALUE;
}

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// '*' any run of characters, '?' one; letters in either case.
bool Matches(const char *pattern, const char *name) {
  if (*pattern == '\0') return *name == '\0';
  if (*pattern == '*')
    return Matches(pattern + 1, name) || (*name != '\0' && Matches(pattern, name + 1));
  if (*name == '\0') return false;
  if (*pattern != '?' && FoldCase(std::string(1, *pattern)) != FoldCase(std::string(1, *name)))
    return false;
  return Matches(pattern + 1, name + 1);
}

void Report(std::deque<std::pair<std::string, DWORD>> &left, LPWIN32_FIND_DATAA data) {
  *data = WIN32_FIND_DATAA{};
  data->dwFileAttributes = left.front().second;
  std::strncpy(data->cFileName, left.front().first.c_str(), MAX_PATH - 1);
  left.pop_front();
}

}  // namespace

namespace sim {

void PutFile(const std::string &path, const std::string &bytes) {
  FilePtr &file = W().files[Key(path)];
  if (!file) {
    file = std::make_shared<FileData>();
    file->path = path;
  }
  file->bytes = bytes;  // in place: whoever holds it open still does
}

void PutDirectory(const std::string &path) { W().directories.insert(FolderKey(path)); }

void PutLink(const std::string &path, const std::string &target) {
  W().files.erase(Key(path));
  W().links[Key(path)] = target;
}

bool IsLink(const std::string &path) { return W().links.count(Key(path)) != 0; }

std::optional<std::string> FileBytes(const std::string &path) {
  FilePtr file = FileAt(Opened(Key(path)));
  if (!file) return std::nullopt;
  return file->bytes;
}

std::vector<std::string> FilesIn(const std::string &folder) {
  const std::string key = FolderKey(folder);
  std::vector<std::string> paths;
  for (const auto &entry : W().files) {
    if (FolderOf(entry.first) == key) paths.push_back(entry.second->path);
  }
  return paths;
}

void SetReadOnly(const std::string &path, bool readOnly) {
  if (FilePtr file = FileAt(Key(path))) file->readOnly = readOnly;
}

void HoldOpen(const std::string &path, DWORD access, DWORD share, int untilMs) {
  // Only an existing file can be held open.
  if (!FileAt(Key(path))) PutFile(path, "");
  W().holds.push_back(OpenRec{FileAt(Key(path)), access, share, 0, {}, untilMs});
}

void DenyCreate(const std::string &folder, DWORD error, int untilMs) {
  W().deniedFolders[FolderKey(folder)] = {error, untilMs};
}

void SetDiskFree(long long bytes) { W().diskFree = bytes; }
void FailNextFlush() { W().failNextFlush = true; }

int OpenFileHandles() { return static_cast<int>(W().handles.size() + W().searches.size()); }

}  // namespace sim

HANDLE WINAPI CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                          LPSECURITY_ATTRIBUTES, DWORD dwCreationDisposition, DWORD, HANDLE) {
  if (FileOperationAfterDeath()) return FailOpen(ERROR_INVALID_HANDLE);
  const std::string path = lpFileName != nullptr ? lpFileName : "";
  // The program creates anew (CREATE_NEW only where nothing is),
  // or opens what exists.
  const bool creates = dwCreationDisposition == CREATE_ALWAYS;
  const bool createsNew = dwCreationDisposition == CREATE_NEW;
  if (!creates && !createsNew && dwCreationDisposition != OPEN_EXISTING)
    return FailOpen(ERROR_INVALID_PARAMETER);
  Log("CreateFileA " + path +
      (creates      ? " CREATE_ALWAYS"
       : createsNew ? " CREATE_NEW"
                    : " OPEN_EXISTING"));
  const std::string key = Opened(Key(path));
  if (const DWORD error = PathError(key)) return FailOpen(error);
  // A folder is there: only a file could be opened or made in its place.
  if (IsDirectory(key)) return FailOpen(createsNew ? ERROR_FILE_EXISTS : ERROR_ACCESS_DENIED);
  const std::string folder = FolderOf(key);

  FilePtr file = FileAt(key);
  if (file && createsNew) return FailOpen(ERROR_FILE_EXISTS);
  if (!file) {
    if (!creates && !createsNew) return FailOpen(ERROR_FILE_NOT_FOUND);
    auto denied = W().deniedFolders.find(folder);
    if (denied != W().deniedFolders.end() && denied->second.until > W().slept)
      return FailOpen(denied->second.error);
    file = std::make_shared<FileData>();
    file->path = path;
    W().files[key] = file;
  } else {
    if (file->readOnly && ((dwDesiredAccess & GENERIC_WRITE) != 0 || creates)) {
      return FailOpen(ERROR_ACCESS_DENIED);
    }
    // Emptying the file counts as writing it, as Windows has it (Wine lets
    // it through under a reader that does not share writing).
    const DWORD effective = dwDesiredAccess | (creates ? GENERIC_WRITE : 0);
    if (SharingConflict(file, effective, dwShareMode)) return FailOpen(ERROR_SHARING_VIOLATION);
    if (creates) file->bytes.clear();
  }
  const UINT_PTR h = NewHandle();
  W().handles[h] = OpenRec{file, dwDesiredAccess, dwShareMode, 0, file->bytes};
  return AsHandle<HANDLE>(h);
}

DWORD WINAPI GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh) {
  if (lpFileSizeHigh != nullptr) *lpFileSizeHigh = 0;
  OpenRec *open = FileOperationAfterDeath() ? nullptr : HandleOf(hFile);
  if (open == nullptr) {
    Fail(ERROR_INVALID_HANDLE);
    return INVALID_FILE_SIZE;
  }
  return static_cast<DWORD>(open->file->bytes.size());
}

BOOL WINAPI ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead,
                     LPDWORD lpNumberOfBytesRead, LPOVERLAPPED) {
  if (FileOperationAfterDeath()) return Fail(ERROR_INVALID_HANDLE);
  if (lpNumberOfBytesRead != nullptr) *lpNumberOfBytesRead = 0;
  OpenRec *open = HandleOf(hFile);
  if (open == nullptr) return Fail(ERROR_INVALID_HANDLE);
  if ((open->access & GENERIC_READ) == 0) return Fail(ERROR_ACCESS_DENIED);
  const std::string &bytes = open->file->bytes;
  const std::size_t left = open->pos < bytes.size() ? bytes.size() - open->pos : 0;
  const std::size_t count = std::min<std::size_t>(left, nNumberOfBytesToRead);
  if (count > 0) std::memcpy(lpBuffer, bytes.data() + open->pos, count);
  open->pos += count;
  if (lpNumberOfBytesRead != nullptr) *lpNumberOfBytesRead = static_cast<DWORD>(count);
  return TRUE;
}

BOOL WINAPI WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite,
                      LPDWORD lpNumberOfBytesWritten, LPOVERLAPPED) {
  if (FileOperationAfterDeath()) return Fail(ERROR_INVALID_HANDLE);
  if (lpNumberOfBytesWritten != nullptr) *lpNumberOfBytesWritten = 0;
  OpenRec *open = HandleOf(hFile);
  if (open == nullptr) return Fail(ERROR_INVALID_HANDLE);
  Log("WriteFile " + open->file->path + " " + std::to_string(nNumberOfBytesToWrite));
  if ((open->access & GENERIC_WRITE) == 0) return Fail(ERROR_ACCESS_DENIED);
  std::size_t count = nNumberOfBytesToWrite;
  if (W().diskFree) {
    const long long room = std::max(0LL, *W().diskFree);
    count = std::min<std::size_t>(count, static_cast<std::size_t>(room));
    *W().diskFree -= static_cast<long long>(count);
  }
  std::string &bytes = open->file->bytes;
  if (bytes.size() < open->pos + count) bytes.resize(open->pos + count, '\0');
  if (count > 0) std::memcpy(&bytes[open->pos], lpBuffer, count);
  open->pos += count;
  if (lpNumberOfBytesWritten != nullptr) *lpNumberOfBytesWritten = static_cast<DWORD>(count);
  if (count < nNumberOfBytesToWrite) return Fail(ERROR_DISK_FULL);
  return TRUE;
}

BOOL WINAPI FlushFileBuffers(HANDLE hFile) {
  if (FileOperationAfterDeath()) return Fail(ERROR_INVALID_HANDLE);
  OpenRec *open = HandleOf(hFile);
  if (open == nullptr) return Fail(ERROR_INVALID_HANDLE);
  if ((open->access & GENERIC_WRITE) == 0) return Fail(ERROR_ACCESS_DENIED);
  if (W().failNextFlush) {
    W().failNextFlush = false;
    open->file->bytes = open->onDisk;
    return Fail(ERROR_LOST_WRITEBEHIND_DATA);
  }
  open->onDisk = open->file->bytes;
  return TRUE;
}

BOOL WINAPI CloseHandle(HANDLE hObject) {
  if (FileOperationAfterDeath()) return Fail(ERROR_INVALID_HANDLE);
  OpenRec *open = HandleOf(hObject);
  if (open == nullptr) {
    if (CloseKernelObject(hObject)) return TRUE;
    Log("CloseHandle invalid");
    return Fail(ERROR_INVALID_HANDLE);
  }
  Log("CloseHandle " + open->file->path);
  W().handles.erase(HandleValue(hObject));
  return TRUE;
}

DWORD WINAPI GetFileAttributesA(LPCSTR lpFileName) {
  const std::string key = Opened(Key(lpFileName != nullptr ? lpFileName : ""));
  if (IsDirectory(key)) return FILE_ATTRIBUTE_DIRECTORY;
  FilePtr file = FileAt(key);
  if (!file) {
    SetLastError(MissingError(key));
    return INVALID_FILE_ATTRIBUTES;
  }
  return AttributesOf(*file);
}

BOOL WINAPI MoveFileExA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, DWORD dwFlags) {
  if (FileOperationAfterDeath()) return Fail(ERROR_INVALID_HANDLE);
  const std::string from = lpExistingFileName != nullptr ? lpExistingFileName : "";
  const std::string to = lpNewFileName != nullptr ? lpNewFileName : "";
  Log("MoveFileExA " + from + " " + to);
  const std::string fromKey = Key(from);
  const std::string toKey = Key(to);
  FilePtr source = FileAt(fromKey);
  if (!source) {
    return Fail(IsDirectory(fromKey) ? ERROR_ACCESS_DENIED : MissingError(fromKey));
  }
  if (DeleteBlocked(source)) return Fail(ERROR_SHARING_VIOLATION);
  if (const DWORD error = PathError(toKey)) return Fail(error);
  FilePtr target = FileAt(toKey);  // a link is replaced, not followed
  const bool targetIsDirectory = IsDirectory(toKey);
  if (target && (dwFlags & MOVEFILE_REPLACE_EXISTING) == 0) return Fail(ERROR_ALREADY_EXISTS);
  // A replaced file may have no open at all, even one that shares delete;
  // read-only, it stays (which Wine does not keep to).
  if (targetIsDirectory || (target && (target->readOnly || !OpensOf(target).empty())))
    return Fail(ERROR_ACCESS_DENIED);
  // The name is added to the folder, also in place of a file there.
  auto denied = W().deniedFolders.find(FolderOf(toKey));
  if (denied != W().deniedFolders.end() && denied->second.until > W().slept)
    return Fail(ERROR_ACCESS_DENIED);
  W().files.erase(fromKey);
  W().links.erase(toKey);
  source->path = to;
  W().files[toKey] = source;
  return TRUE;
}

BOOL WINAPI DeleteFileA(LPCSTR lpFileName) {
  if (FileOperationAfterDeath()) return Fail(ERROR_INVALID_HANDLE);
  const std::string path = lpFileName != nullptr ? lpFileName : "";
  Log("DeleteFileA " + path);
  const std::string key = Key(path);
  FilePtr file = FileAt(key);
  if (!file) {
    return Fail(IsDirectory(key) ? ERROR_ACCESS_DENIED : MissingError(key));
  }
  if (file->readOnly) return Fail(ERROR_ACCESS_DENIED);
  if (DeleteBlocked(file)) return Fail(ERROR_SHARING_VIOLATION);
  W().files.erase(key);
  return TRUE;
}

// Only the last part of the path may hold wildcards, as the program asks.
HANDLE WINAPI FindFirstFileA(LPCSTR lpFileName, LPWIN32_FIND_DATAA lpFindFileData) {
  const std::string path = lpFileName != nullptr ? lpFileName : "";
  Log("FindFirstFileA " + path);
  const std::size_t last = LastBackslash(path);
  const std::string folder = last == std::string::npos ? std::string() : path.substr(0, last);
  const std::string pattern = path.substr(last == std::string::npos ? 0 : last + 1);
  std::deque<std::pair<std::string, DWORD>> found;
  const std::string folderKey = FolderKey(folder);
  for (const auto &entry : W().files) {
    if (FolderOf(entry.first) != folderKey) continue;
    const std::string &full = entry.second->path;
    const std::string name = full.substr(LastBackslash(full) + 1);
    if (Matches(pattern.c_str(), name.c_str()))
      found.emplace_back(name, AttributesOf(*entry.second));
  }
  for (const std::string &dir : W().directories) {
    if (FolderOf(dir) != folderKey) continue;
    const std::string name = dir.substr(LastBackslash(dir) + 1);
    if (Matches(pattern.c_str(), name.c_str())) found.emplace_back(name, FILE_ATTRIBUTE_DIRECTORY);
  }
  if (found.empty()) {
    if (FolderExists(folderKey)) return FailOpen(ERROR_FILE_NOT_FOUND);
    return FailOpen(FileAt(folderKey) ? ERROR_INVALID_NAME : ERROR_PATH_NOT_FOUND);
  }
  Report(found, lpFindFileData);
  const UINT_PTR h = NewHandle();
  W().searches[h] = found;
  return AsHandle<HANDLE>(h);
}

BOOL WINAPI FindNextFileA(HANDLE hFindFile, LPWIN32_FIND_DATAA lpFindFileData) {
  auto search = W().searches.find(HandleValue(hFindFile));
  if (search == W().searches.end()) return Fail(ERROR_INVALID_HANDLE);
  if (search->second.empty()) return Fail(ERROR_NO_MORE_FILES);
  Report(search->second, lpFindFileData);
  return TRUE;
}

BOOL WINAPI FindClose(HANDLE hFindFile) {
  if (W().searches.erase(HandleValue(hFindFile)) == 0) return Fail(ERROR_INVALID_HANDLE);
  return TRUE;
}

// The path the file was opened by, through any link, as "\\?\C:\...".
DWORD WINAPI GetFinalPathNameByHandleA(HANDLE hFile, LPSTR lpszFilePath, DWORD cchFilePath, DWORD) {
  OpenRec *open = HandleOf(hFile);
  if (open == nullptr) return Fail(ERROR_INVALID_HANDLE);
  const std::string path = "\\\\?\\" + open->file->path;
  if (path.size() >= cchFilePath) return static_cast<DWORD>(path.size() + 1);
  std::memcpy(lpszFilePath, path.c_str(), path.size() + 1);
  return static_cast<DWORD>(path.size());
}
