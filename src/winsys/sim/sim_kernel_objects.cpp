// Kernel objects other than files: named mutexes, which other processes
// may hold, handles of other processes to wait for, and named shared
// memory.
#include "sim_state.h"

using namespace sim;
using namespace sim::detail;

namespace {

// A process that took a lock and never lets go.
class LockKeeper : public Peer {
 public:
  explicit LockKeeper(std::string name) : name_(std::move(name)) {}
  int HoldsLock(const std::string &name) const override { return name == name_ ? kForever : 0; }

 private:
  std::string name_;
};

}  // namespace

namespace sim {

void AnotherProcessHolds(const std::string &mutexName) { AddPeer<LockKeeper>(mutexName); }

void AnotherProcessDiedHolding(const std::string &mutexName) {
  W().mutexesAbandoned.insert(mutexName);
}

int LiveKernelObjects() {
  return static_cast<int>(W().mutexes.size() + W().processHandles.size() + W().tokens.size() +
                          W().mappings.size() + W().views.size());
}

int MutexesHeld() {
  int held = 0;
  for (const auto &entry : W().mutexOwners) held += entry.second;
  return held;
}

}  // namespace sim

namespace sim::detail {

bool CloseKernelObject(HANDLE handle) {
  const UINT_PTR value = HandleValue(handle);
  if (W().processHandles.erase(value) == 0 && W().mutexes.erase(value) == 0 &&
      W().mappings.erase(value) == 0 && !CloseToken(handle))
    return false;
  Log("CloseHandle kernel object");
  return true;
}

LONG *SharedMemory(const std::string &name, size_t bytes) {
  std::vector<LONG> &memory = W().sharedMemory[name];
  const size_t longs = (bytes + sizeof(LONG) - 1) / sizeof(LONG);
  if (memory.size() < longs) memory.resize(longs, 0);
  return memory.data();
}

// Each process of the desktop started at a time of its own.
FILETIME ProcessStart(DWORD processId) { return {processId, 1}; }

DWORD ProcessOfHandle(HANDLE handle) {
  auto process = W().processHandles.find(HandleValue(handle));
  return process != W().processHandles.end() ? process->second : 0;
}

}  // namespace sim::detail

// Other runs of the program, and the host, whose integrity level Windows
// may keep from the program.
HANDLE WINAPI OpenProcess(DWORD, BOOL, DWORD dwProcessId) {
  Log("OpenProcess " + std::to_string(dwProcessId));
  const bool host = W().host && dwProcessId == HostProcessId();
  if (W().dead || !PeerRuns(dwProcessId)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if ((host && !W().hostLevelKnown) || (!host && W().otherRunsUnopenable)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  const UINT_PTR h = NewHandle();
  W().processHandles[h] = dwProcessId;
  return AsHandle<HANDLE>(h);
}

HANDLE WINAPI CreateMutexA(LPSECURITY_ATTRIBUTES, BOOL, LPCSTR lpName) {
  const std::string name = lpName != nullptr ? lpName : "";
  Log("CreateMutexA " + name);
  if (W().dead) return nullptr;  // the process is gone: nothing it asks for exists
  const UINT_PTR h = NewHandle();
  W().mutexes[h] = name;
  return AsHandle<HANDLE>(h);
}

BOOL WINAPI ReleaseMutex(HANDLE hMutex) {
  Log("ReleaseMutex");
  auto mutex = W().mutexes.find(HandleValue(hMutex));
  if (mutex == W().mutexes.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  auto owned = W().mutexOwners.find(mutex->second);
  if (owned == W().mutexOwners.end()) {
    SetLastError(ERROR_NOT_OWNER);
    return FALSE;
  }
  const std::string name = mutex->second;
  if (--owned->second == 0) {
    W().mutexOwners.erase(owned);
    LockReleased(name);
  }
  return TRUE;
}

DWORD WINAPI WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds) {
  const UINT_PTR value = HandleValue(hHandle);
  auto mutex = W().mutexes.find(value);
  if (mutex != W().mutexes.end()) {
    Log("WaitForSingleObject mutex " + mutex->second);
    const std::string name = mutex->second;
    // Held by another process: it lets go after a while, or the wait runs
    // out first.
    const int held = LockHeldFor(name);
    if (held > static_cast<int>(dwMilliseconds)) {
      ClockMoves(static_cast<int>(dwMilliseconds));
      return WAIT_TIMEOUT;
    }
    if (held > 0) ClockMoves(held);
    ++W().mutexOwners[name];
    // Only the first wait after the holder's death is told.
    if (W().mutexesAbandoned.erase(name) != 0) return WAIT_ABANDONED;
    return WAIT_OBJECT_0;
  }
  auto process = W().processHandles.find(value);
  if (process == W().processHandles.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  Log("WaitForSingleObject process " + std::to_string(dwMilliseconds));
  if (!PeerRuns(process->second)) return WAIT_OBJECT_0;
  ClockMoves(static_cast<int>(dwMilliseconds));
  return PeerRuns(process->second) ? WAIT_TIMEOUT : WAIT_OBJECT_0;
}

// Only what the program maps: memory of its own, not a file's.
HANDLE WINAPI CreateFileMappingA(HANDLE hFile, LPSECURITY_ATTRIBUTES, DWORD, DWORD,
                                 DWORD dwMaximumSizeLow, LPCSTR lpName) {
  const std::string name = lpName != nullptr ? lpName : "";
  Log("CreateFileMappingA " + name);
  if (W().dead || hFile != INVALID_HANDLE_VALUE) return nullptr;
  SharedMemory(name, dwMaximumSizeLow);
  const UINT_PTR h = NewHandle();
  W().mappings[h] = name;
  return AsHandle<HANDLE>(h);
}

LPVOID WINAPI MapViewOfFile(HANDLE hFileMappingObject, DWORD, DWORD, DWORD, SIZE_T) {
  auto mapping = W().mappings.find(HandleValue(hFileMappingObject));
  if (mapping == W().mappings.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  Log("MapViewOfFile " + mapping->second);
  ProgramMaps(mapping->second);
  LONG *view = W().sharedMemory[mapping->second].data();
  W().views.insert(view);
  return view;
}

BOOL WINAPI UnmapViewOfFile(LPCVOID lpBaseAddress) {
  Log("UnmapViewOfFile");
  return W().views.erase(lpBaseAddress) != 0 ? TRUE : FALSE;
}

BOOL WINAPI GetProcessTimes(HANDLE hProcess, FILETIME *lpCreationTime, FILETIME *lpExitTime,
                            FILETIME *lpKernelTime, FILETIME *lpUserTime) {
  const DWORD id = hProcess == GetCurrentProcess() ? W().processId : ProcessOfHandle(hProcess);
  if (id == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  *lpCreationTime = ProcessStart(id);
  *lpExitTime = *lpKernelTime = *lpUserTime = FILETIME{0, 0};
  return TRUE;
}
