// The runs' register (run_identity.h), as one run sees it: its own entry,
// taken as it starts and given back as it ends, and those of the others.
#pragma once

#include <vector>

#include "classlib/shared_memory.h"
#include "picker/run_identity.h"
#include "winsys.h"

struct TOtherRun {
  HWND Window;     // nothing while it has made none
  HANDLE Process;  // to wait for its end; nothing when Windows keeps it from us
};

class TRunRegister {
 public:
  TRunRegister() = default;
  ~TRunRegister();
  TRunRegister(const TRunRegister &) = delete;
  TRunRegister &operator=(const TRunRegister &) = delete;

  // Under the start-up lock: asks every other live run to give way and
  // takes this run's entry. The entry of a run that ended without giving
  // it back is free again.
  std::vector<TOtherRun> AskTheOthersAndJoin();
  // Takes this run's entry, when it has none yet and one is free.
  void Join();
  bool Joined() const { return FOwn != nullptr; }
  // Where later runs send their request from now on.
  void Publish(HWND RunWindow);
  // A later run asked this one to give way.
  bool Asked() const;

 private:
  TSharedMemory FMemory;
  RunEntry *FEntries = nullptr;
  RunEntry *FOwn = nullptr;
};
