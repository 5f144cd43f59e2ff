// Kernel objects: a mutex whose holder died, named shared memory and its
// last handle, processes that ended and when processes started.
#include <string>

#include "conformance.h"
#include "kernel_peers.h"

namespace {

using conformance::kernel::EndProcess;
using conformance::kernel::StartProcess;
using conformance::kernel::StartProcessEndingIn;

// Names of the suite's own, apart from those of the program and of other
// runs of the suite.
std::string Name(const char *what) {
  return std::string("tobrel-conformance-") + what + "-" + std::to_string(GetCurrentProcessId());
}

ULONGLONG Value(const FILETIME &t) {
  return static_cast<ULONGLONG>(t.dwHighDateTime) << 32 | t.dwLowDateTime;
}

struct Times {
  ULONGLONG started = 0, ended = 0;
};

Times TimesOf(HANDLE process) {
  FILETIME started{}, ended{}, kernel{}, user{};
  CHECK(GetProcessTimes(process, &started, &ended, &kernel, &user));
  return {Value(started), Value(ended)};
}

// Memory of `bytes` by that name and a view of it, or nulls.
struct Shared {
  HANDLE mapping = nullptr;
  LONG *view = nullptr;
  DWORD error = 0;  // as the creation left it
};

Shared Map(const std::string &name) {
  Shared s;
  s.mapping =
      CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 64, name.c_str());
  s.error = GetLastError();
  if (s.mapping != nullptr)
    s.view = static_cast<LONG *>(MapViewOfFile(s.mapping, FILE_MAP_WRITE, 0, 0, 0));
  return s;
}

void Unmap(Shared &s) {
  if (s.view != nullptr) UnmapViewOfFile(s.view);
  if (s.mapping != nullptr) CloseHandle(s.mapping);
  s = Shared{};
}

// Opens the memory once more: whether it was there, and its first value.
void CheckReopened(const std::string &name, DWORD error, LONG first) {
  Shared s = Map(name);
  if (!CHECK(s.view != nullptr)) return;
  CHECK_EQ(s.error, error);
  CHECK_EQ(s.view[0], first);
  Unmap(s);
}

}  // namespace

// A named mutex lives while a handle names it. Its holder's death abandons
// it to the next waiter only while another handle kept it; with none, the
// name was free and the next to open it makes a new mutex.
CONFORMANCE_CASE(KernelObjects, AMutexWhoseHolderDiedIsAbandonedOnlyWhileAnotherHandleKeptIt) {
  struct Case {
    const char *name;
    bool openBefore;
    DWORD opened;  // as CreateMutexA leaves the last error
    DWORD firstWait;
  };
  const Case cases[] = {
      {"no-other-handle", false, ERROR_SUCCESS, WAIT_OBJECT_0},
      {"open-here", true, ERROR_ALREADY_EXISTS, WAIT_ABANDONED},
  };
  for (const Case &c : cases) {
    const std::string name = Name(c.name);
    HANDLE before = c.openBefore ? CreateMutexA(nullptr, FALSE, name.c_str()) : nullptr;
    conformance::kernel::ProcessDiesHoldingMutex(name);
    HANDLE mutex = CreateMutexA(nullptr, FALSE, name.c_str());
    REQUIRE(mutex != nullptr);
    CHECK_EQ(GetLastError(), c.opened);
    CHECK_EQ(WaitForSingleObject(mutex, 0), c.firstWait);
    CHECK(ReleaseMutex(mutex));
    // Told once: then an ordinary mutex, which this process holds and
    // lets go.
    CHECK_EQ(WaitForSingleObject(mutex, 0), static_cast<DWORD>(WAIT_OBJECT_0));
    CHECK(ReleaseMutex(mutex));
    CHECK(!ReleaseMutex(mutex));
    CHECK_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));
    CloseHandle(mutex);
    if (before != nullptr) CloseHandle(before);
  }
}

// The program's count of saves and its runs' register rely on it: memory
// that every run has closed starts zeroed for the next.
CONFORMANCE_CASE(KernelObjects, NamedSharedMemoryGoesWithItsLastHandle) {
  const std::string name = Name("memory");
  Shared first = Map(name);
  REQUIRE(first.view != nullptr);
  CHECK_EQ(first.error, static_cast<DWORD>(ERROR_SUCCESS));
  first.view[0] = 42;
  Shared second = Map(name);
  REQUIRE(second.view != nullptr);
  CHECK_EQ(second.error, static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  CHECK_EQ(second.view[0], 42);
  Unmap(second);
  CHECK_EQ(first.view[0], 42);

  // A view alone keeps the bytes it sees, not the name.
  CloseHandle(first.mapping);
  Shared again = Map(name);
  REQUIRE(again.view != nullptr);
  CHECK_EQ(again.error, static_cast<DWORD>(ERROR_SUCCESS));
  CHECK_EQ(again.view[0], 0);
  CHECK_EQ(first.view[0], 42);
  UnmapViewOfFile(first.view);
  Unmap(again);
  CheckReopened(name, ERROR_SUCCESS, 0);
}

CONFORMANCE_CASE(KernelObjects, NamedSharedMemoryLivesWhileAnotherProcessHoldsIt) {
  const std::string name = Name("kept");
  Shared mine = Map(name);
  REQUIRE(mine.view != nullptr);
  mine.view[0] = 7;
  const DWORD keeper = conformance::kernel::ProcessMaps(name);
  REQUIRE(keeper != 0);
  Unmap(mine);
  CheckReopened(name, ERROR_ALREADY_EXISTS, 7);
  EndProcess(keeper);
  CheckReopened(name, ERROR_SUCCESS, 0);
}

// An ended process whose object a handle still names opens, as already
// signalled: the program's register must tell it from a running one.
CONFORMANCE_CASE(KernelObjects, AnEndedProcessOpensAsAlreadySignalled) {
  const DWORD id = StartProcess();
  REQUIRE(id != 0);
  HANDLE running = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
  REQUIRE(running != nullptr);
  CHECK_EQ(WaitForSingleObject(running, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  EndProcess(id);
  CHECK_EQ(WaitForSingleObject(running, 0), static_cast<DWORD>(WAIT_OBJECT_0));
  HANDLE ended = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
  REQUIRE(ended != nullptr);
  CHECK_EQ(WaitForSingleObject(ended, 0), static_cast<DWORD>(WAIT_OBJECT_0));
  CHECK_EQ(TimesOf(ended).started, TimesOf(running).started);
  CloseHandle(ended);
  CloseHandle(running);
}

// A run waits for another to end: the wait is over when it ends, not at
// its limit.
CONFORMANCE_CASE(KernelObjects, AWaitForAProcessIsOverWhenItEnds) {
  const DWORD soon = StartProcessEndingIn(300);
  const DWORD late = StartProcessEndingIn(3000);
  REQUIRE(soon != 0 && late != 0);
  HANDLE first = OpenProcess(SYNCHRONIZE, FALSE, soon);
  HANDLE second = OpenProcess(SYNCHRONIZE, FALSE, late);
  REQUIRE(first != nullptr && second != nullptr);
  const DWORD start = GetTickCount();
  CHECK_EQ(WaitForSingleObject(first, 2000), static_cast<DWORD>(WAIT_OBJECT_0));
  CHECK(GetTickCount() - start < 1500);
  CHECK_EQ(WaitForSingleObject(second, 100), static_cast<DWORD>(WAIT_TIMEOUT));
  CloseHandle(first);
  CloseHandle(second);
  EndProcess(late);
}

CONFORMANCE_CASE(KernelObjects, OpeningAProcessNoneHasOrWaitingWithoutTheRightFails) {
  SetLastError(0);
  CHECK(OpenProcess(SYNCHRONIZE, FALSE, 0x7FFFFFF0) == nullptr);
  CHECK_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  const DWORD id = StartProcess();
  REQUIRE(id != 0);
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
  REQUIRE(process != nullptr);
  CHECK_EQ(WaitForSingleObject(process, 0), WAIT_FAILED);
  CHECK_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  CloseHandle(process);
}

// The register tells a run from a later process that got its id by when
// each started.
CONFORMANCE_CASE(KernelObjects, AProcessStartTimeIsItsOwnAndLaterForALaterProcess) {
  const Times self = TimesOf(GetCurrentProcess());
  CHECK(self.started != 0);
  CHECK_EQ(self.ended, 0ULL);

  const DWORD first = StartProcess();
  const DWORD second = StartProcess();
  REQUIRE(first != 0 && second != 0);
  HANDLE a = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, first);
  HANDLE again = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, first);
  HANDLE b = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, second);
  REQUIRE(a != nullptr && again != nullptr && b != nullptr);
  const Times firstTimes = TimesOf(a);
  CHECK(firstTimes.started > self.started);
  CHECK_EQ(firstTimes.ended, 0ULL);
  CHECK_EQ(TimesOf(again).started, firstTimes.started);
  CHECK(TimesOf(b).started > firstTimes.started);

  EndProcess(first);
  const Times endedTimes = TimesOf(a);
  CHECK_EQ(endedTimes.started, firstTimes.started);
  CHECK(endedTimes.ended >= endedTimes.started);
  CloseHandle(a);
  CloseHandle(again);
  CloseHandle(b);
}
