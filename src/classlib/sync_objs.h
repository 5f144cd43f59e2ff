// Named mutexes: one lock shared by every process that opens the name.
#pragma once

#include "classlib/classes.h"

enum TWaitResult { wrSignaled, wrTimeout, wrAbandoned, wrError };

class TMutex {
 public:
  explicit TMutex(const AnsiString &Name);
  ~TMutex();
  TMutex(const TMutex &) = delete;
  TMutex &operator=(const TMutex &) = delete;

  // wrAbandoned: its last holder ended without releasing it; this thread
  // holds it all the same.
  TWaitResult WaitFor(unsigned Timeout);
  void Release();

 private:
  void *FHandle;
};

// Holds a named mutex for its own lifetime, waiting at most Timeout
// milliseconds for it. When the wait runs out or fails, the holder goes on
// unguarded: a lock kept by a stopped or hung process must not stop this
// one for good.
class TMutexHold {
 public:
  TMutexHold(const AnsiString &Name, unsigned Timeout);
  ~TMutexHold();
  TMutexHold(const TMutexHold &) = delete;
  TMutexHold &operator=(const TMutexHold &) = delete;

 private:
  TMutex FMutex;
  bool FHeld;
};
