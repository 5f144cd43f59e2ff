// Kernel objects other than files: named mutexes, which other processes
// may hold, processes and their handles, and named shared memory. A named
// object lives while a handle names it: the last one closed, the name is
// free and the next to open it makes a new one.
#include <algorithm>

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

// A process started on the desktop that runs until it is ended, holding
// named shared memory open if it is given one, and whose object a handle
// of another process may keep after its end.
class PlainProcess : public Peer {
 public:
  PlainProcess(DWORD id, std::string maps, int endsAtMs)
      : id_(id), maps_(std::move(maps)), endsAt_(endsAtMs) {}
  void TimePassed(int) override {
    if (!ended_ && W().slept >= endsAt_) sim::EndProcess(id_, true);
  }
  void End(bool named) {
    ended_ = true;
    named_ = named;
  }
  DWORD Id() const { return id_; }
  bool Named() const { return ended_ && named_; }
  bool Runs(DWORD id) const override { return id == id_ && !ended_; }
  bool Maps(const std::string &name) const override { return !ended_ && name == maps_; }

 private:
  DWORD id_;
  std::string maps_;
  int endsAt_;  // by itself, on the desktop's clock
  bool ended_ = false;
  bool named_ = false;
};

PlainProcess *PlainProcessOf(DWORD id) {
  for (const std::unique_ptr<Peer> &peer : W().peers) {
    auto *process = dynamic_cast<PlainProcess *>(peer.get());
    if (process != nullptr && process->Id() == id) return process;
  }
  return nullptr;
}

bool ProgramOpened(const std::string &mutexName) {
  for (const auto &mutex : W().mutexes) {
    if (mutex.second == mutexName) return true;
  }
  return false;
}

// An ended process's object lives on while a handle names it: opened, it
// is already signalled.
bool StillNamed(DWORD id) {
  for (const auto &handle : W().processHandles) {
    if (handle.second.id == id) return true;
  }
  const PlainProcess *process = PlainProcessOf(id);
  return process != nullptr && process->Named();
}

// Times in 100 ns steps since 1601: the program started early in 2027, at
// the desktop's clock 0.
constexpr ULONGLONG kProgramStart = 0x01DD9C0000000000ULL;
constexpr ULONGLONG kPerMs = 10000;

FILETIME AsFileTime(ULONGLONG t) {
  return FILETIME{static_cast<DWORD>(t), static_cast<DWORD>(t >> 32)};
}

}  // namespace

namespace sim {

void AnotherProcessHolds(const std::string &mutexName) { AddPeer<LockKeeper>(mutexName); }

void AnotherProcessDiedHolding(const std::string &mutexName, bool anotherProcessHasItOpen) {
  if (anotherProcessHasItOpen) W().mutexesOpenElsewhere.insert(mutexName);
  // With no other handle, the mutex went with the process that held it.
  if (anotherProcessHasItOpen || ProgramOpened(mutexName)) W().mutexesAbandoned.insert(mutexName);
}

namespace {

DWORD Started(const std::string &maps, int endsAtMs = kForever) {
  // Ids after those of the desktop's own processes.
  const DWORD id = W().lastStartedProcess == 0 ? 2000 : W().lastStartedProcess + 4;
  W().lastStartedProcess = id;
  // Started after the program, and after one another.
  W().processStarts[id] = kProgramStart + static_cast<ULONGLONG>(W().slept) * kPerMs + id;
  AddPeer<PlainProcess>(id, maps, endsAtMs);
  return id;
}

}  // namespace

DWORD AnotherProcessMaps(const std::string &name) {
  SharedMemory(name, 0);
  return Started(name);
}

DWORD StartProcess(int endsAtMs) { return Started("", endsAtMs); }

void EndProcess(DWORD processId, bool aHandleStillNamesIt) {
  PlainProcess *process = PlainProcessOf(processId);
  if (process == nullptr) return;
  process->End(aHandleStillNamesIt);
  W().processEnds[processId] =
      kProgramStart + static_cast<ULONGLONG>(W().slept) * kPerMs + processId + 1;
  DropUnheldSharedMemory();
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
  if (W().processHandles.erase(value) != 0) {
    Log("CloseHandle kernel object");
    return true;
  }
  auto mutex = W().mutexes.find(value);
  if (mutex != W().mutexes.end()) {
    const std::string name = mutex->second;
    W().mutexes.erase(mutex);
    if (!ProgramOpened(name) && W().mutexesOpenElsewhere.count(name) == 0)
      W().mutexesAbandoned.erase(name);
    Log("CloseHandle kernel object");
    return true;
  }
  if (W().mappings.erase(value) != 0) {
    DropUnheldSharedMemory();
    Log("CloseHandle kernel object");
    return true;
  }
  if (!CloseToken(handle)) return false;
  Log("CloseHandle kernel object");
  return true;
}

LONG *SharedMemory(const std::string &name, size_t bytes) {
  std::shared_ptr<std::vector<LONG>> &memory = W().sharedMemory[name];
  if (!memory) memory = std::make_shared<std::vector<LONG>>();
  const size_t longs = (bytes + sizeof(LONG) - 1) / sizeof(LONG);
  if (memory->size() < longs) memory->resize(longs, 0);
  return memory->data();
}

void DropUnheldSharedMemory() {
  for (auto memory = W().sharedMemory.begin(); memory != W().sharedMemory.end();) {
    const std::string &name = memory->first;
    bool held = PeerMaps(name);
    for (const auto &mapping : W().mappings) held = held || mapping.second == name;
    memory = held ? std::next(memory) : W().sharedMemory.erase(memory);
  }
}

FILETIME ProcessStart(DWORD processId) {
  if (processId == W().processId) return AsFileTime(kProgramStart);
  auto started = W().processStarts.find(processId);
  // The desktop's own processes were there a second before the program.
  return AsFileTime(started != W().processStarts.end() ? started->second
                                                       : kProgramStart - 1000 * kPerMs + processId);
}

DWORD ProcessOfHandle(HANDLE handle) {
  auto process = W().processHandles.find(HandleValue(handle));
  return process != W().processHandles.end() ? process->second.id : 0;
}

}  // namespace sim::detail

// A process at a higher integrity level may refuse to be opened.
HANDLE WINAPI OpenProcess(DWORD dwDesiredAccess, BOOL, DWORD dwProcessId) {
  Log("OpenProcess " + std::to_string(dwProcessId));
  if (W().dead || (!PeerRuns(dwProcessId) && !StillNamed(dwProcessId))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (PeerRefusesOpening(dwProcessId)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  const UINT_PTR h = NewHandle();
  W().processHandles[h] = ProcessHandleRec{dwProcessId, dwDesiredAccess};
  return AsHandle<HANDLE>(h);
}

HANDLE WINAPI CreateMutexA(LPSECURITY_ATTRIBUTES, BOOL, LPCSTR lpName) {
  const std::string name = lpName != nullptr ? lpName : "";
  Log("CreateMutexA " + name);
  if (W().dead) return nullptr;  // the process is gone: nothing it asks for exists
  const bool exists = ProgramOpened(name) || W().mutexesOpenElsewhere.count(name) != 0 ||
                      W().mutexesAbandoned.count(name) != 0 || LockHeldFor(name) > 0;
  SetLastError(exists ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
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
  if ((process->second.access & SYNCHRONIZE) == 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return WAIT_FAILED;
  }
  // Over as soon as the process ends, not at the limit.
  constexpr int kStepMs = 10;
  const int limit = static_cast<int>(std::min<DWORD>(dwMilliseconds, kForever));
  for (int waited = 0; PeerRuns(process->second.id); waited += kStepMs) {
    if (waited >= limit) return WAIT_TIMEOUT;
    ClockMoves(std::min(kStepMs, limit - waited));
  }
  return WAIT_OBJECT_0;
}

// Only what the program maps: memory of its own, not a file's.
HANDLE WINAPI CreateFileMappingA(HANDLE hFile, LPSECURITY_ATTRIBUTES, DWORD, DWORD,
                                 DWORD dwMaximumSizeLow, LPCSTR lpName) {
  const std::string name = lpName != nullptr ? lpName : "";
  Log("CreateFileMappingA " + name);
  if (W().dead || hFile != INVALID_HANDLE_VALUE) return nullptr;
  DropUnheldSharedMemory();
  SetLastError(W().sharedMemory.count(name) != 0 ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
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
  const std::shared_ptr<std::vector<LONG>> &memory = W().sharedMemory[mapping->second];
  W().views.emplace(memory->data(), memory);
  return memory->data();
}

BOOL WINAPI UnmapViewOfFile(LPCVOID lpBaseAddress) {
  Log("UnmapViewOfFile");
  auto view = W().views.find(lpBaseAddress);
  if (view == W().views.end()) return FALSE;
  W().views.erase(view);
  return TRUE;
}

BOOL WINAPI GetProcessTimes(HANDLE hProcess, FILETIME *lpCreationTime, FILETIME *lpExitTime,
                            FILETIME *lpKernelTime, FILETIME *lpUserTime) {
  const DWORD id = hProcess == GetCurrentProcess() ? W().processId : ProcessOfHandle(hProcess);
  if (id == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  *lpCreationTime = ProcessStart(id);
  *lpKernelTime = *lpUserTime = FILETIME{0, 0};
  auto ended = W().processEnds.find(id);
  *lpExitTime = ended != W().processEnds.end() ? AsFileTime(ended->second) : FILETIME{0, 0};
  return TRUE;
}
