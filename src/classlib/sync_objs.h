// Named mutexes: one lock shared by every process that opens the name.
#pragma once

#include "classlib/classes.h"

// Holds a named mutex for its own lifetime, waiting at most Timeout
// milliseconds for it. One whose last holder ended without letting go is
// held all the same. When the wait runs out or fails, the holder goes on
// unguarded: a lock kept by a stopped or hung process must not stop this
// one for good.
class TMutexHold {
 public:
  TMutexHold(const AnsiString &Name, unsigned Timeout);
  ~TMutexHold();
  TMutexHold(const TMutexHold &) = delete;
  TMutexHold &operator=(const TMutexHold &) = delete;

 private:
  void *FHandle;
  bool FHeld = false;
};
