#include "picker/run_register.h"

#include <atomic>

namespace {

// Other runs read and write the entries at any time.
LONG Load(LONG &Field) { return std::atomic_ref<LONG>(Field).load(); }
void Store(LONG &Field, LONG Value) { std::atomic_ref<LONG>(Field).store(Value); }
// True when Field held From and now holds To.
bool Exchange(LONG &Field, LONG From, LONG To) {
  return std::atomic_ref<LONG>(Field).compare_exchange_strong(From, To);
}

// An entry a run is filling in: neither free nor yet a run to ask. One
// left so by a run that died in that moment stays taken; the register has
// room to spare.
constexpr LONG kTaking = -1;

// Window handles fit in 32 bits, so that 32- and 64-bit processes share
// them.
LONG WindowValue(HWND Window) { return static_cast<LONG>(reinterpret_cast<LONG_PTR>(Window)); }
HWND AsWindow(LONG Value) { return reinterpret_cast<HWND>(static_cast<LONG_PTR>(Value)); }

FILETIME StartOf(HANDLE Process) {
  FILETIME Started = {}, Ignored;
  GetProcessTimes(Process, &Started, &Ignored, &Ignored, &Ignored);
  return Started;
}

// The process is opened before anything else is done with it: once it has
// ended, its id may name another process, which started later than the
// entry says. One Windows keeps from this run (Process stays nothing) runs
// as far as it can tell.
bool StillRuns(const RunEntry &Entry, DWORD Id, HANDLE &Process) {
  Process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, Id);
  if (!Process) return GetLastError() == ERROR_ACCESS_DENIED;
  const FILETIME Started = StartOf(Process);
  if (WaitForSingleObject(Process, 0) == WAIT_TIMEOUT &&
      Started.dwLowDateTime == Entry.StartedLow && Started.dwHighDateTime == Entry.StartedHigh)
    return true;
  CloseHandle(Process);
  Process = nullptr;
  return false;
}

}  // namespace

TRunRegister::~TRunRegister() {
  if (FOwn) Store(FOwn->Process, 0);
}

std::vector<TOtherRun> TRunRegister::AskTheOthersAndJoin() {
  std::vector<TOtherRun> Others;
  FMemory = TSharedMemory(RunRegisterName, sizeof(RunEntry) * kRunEntries);
  FEntries = static_cast<RunEntry *>(FMemory.Data());
  // Without the register, the run goes on alone, as the first would.
  if (!FEntries) return Others;

  const LONG Self = static_cast<LONG>(GetCurrentProcessId());
  for (int i = 0; i < kRunEntries; i++) {
    RunEntry &Entry = FEntries[i];
    const LONG Id = Load(Entry.Process);
    HANDLE Process = nullptr;
    if (Id > 0 && Id != Self && StillRuns(Entry, static_cast<DWORD>(Id), Process)) {
      // Told before its window is looked at: a run that makes its window
      // meanwhile sees the request before its menu.
      Store(Entry.Asked, TRUE);
      Others.push_back({AsWindow(Load(Entry.Window)), Process});
    } else if (Id > 0) {
      Exchange(Entry.Process, Id, 0);  // it ended without giving its entry back
    }
  }
  Join();
  return Others;
}

void TRunRegister::Join() {
  if (FOwn || !FEntries) return;
  const LONG Self = static_cast<LONG>(GetCurrentProcessId());
  for (int i = 0; i < kRunEntries && !FOwn; i++) {
    RunEntry &Entry = FEntries[i];
    // Claimed first, then filled, then published: a run that looks
    // without the start-up lock (its wait ran out) can neither take the
    // same entry nor find it half filled.
    if (!Exchange(Entry.Process, 0, kTaking)) continue;
    const FILETIME Started = StartOf(GetCurrentProcess());
    Entry.StartedLow = Started.dwLowDateTime;
    Entry.StartedHigh = Started.dwHighDateTime;
    Store(Entry.Window, 0);
    Store(Entry.Asked, FALSE);  // a run that ended may have left a request
    Store(Entry.Process, Self);
    FOwn = &Entry;
  }
}

void TRunRegister::Publish(HWND RunWindow) {
  if (FOwn) Store(FOwn->Window, WindowValue(RunWindow));
}

bool TRunRegister::Asked() const { return FOwn && Load(FOwn->Asked); }
