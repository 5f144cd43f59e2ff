#include "classlib/sync_objs.h"

#include "winsys.h"

TMutexHold::TMutexHold(const AnsiString &Name, unsigned Timeout)
    : FHandle(CreateMutexA(nullptr, FALSE, Name.c_str())) {
  if (!FHandle) return;
  DWORD Result = WaitForSingleObject(FHandle, Timeout);
  FHeld = Result == WAIT_OBJECT_0 || Result == WAIT_ABANDONED;
}

TMutexHold::~TMutexHold() {
  if (FHeld) ReleaseMutex(FHandle);
  if (FHandle) CloseHandle(FHandle);
}
