#include "classlib/sync_objs.h"

#include "winsys.h"

TMutex::TMutex(const AnsiString &Name) : FHandle(CreateMutexA(nullptr, FALSE, Name.c_str())) {}

TMutex::~TMutex() {
  if (FHandle) CloseHandle(FHandle);
}

TWaitResult TMutex::WaitFor(unsigned Timeout) {
  if (!FHandle) return wrError;
  switch (WaitForSingleObject(FHandle, Timeout)) {
    case WAIT_OBJECT_0:
      return wrSignaled;
    case WAIT_ABANDONED:
      return wrAbandoned;
    case WAIT_TIMEOUT:
      return wrTimeout;
    default:
      return wrError;
  }
}

void TMutex::Release() { ReleaseMutex(FHandle); }

TMutexHold::TMutexHold(const AnsiString &Name, unsigned Timeout) : FMutex(Name) {
  TWaitResult Result = FMutex.WaitFor(Timeout);
  FHeld = Result == wrSignaled || Result == wrAbandoned;
}

TMutexHold::~TMutexHold() {
  if (FHeld) FMutex.Release();
}
