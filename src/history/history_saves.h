// The count of the history file's saves, in memory every run maps: a run
// tells by it whether another run saved since its read, without reading
// the file again.
#pragma once

#include <optional>

#include "classlib/shared_memory.h"
#include "winsys.h"

class THistorySaves {
 public:
  // Kept open from the read to the save, so the count lives on while any
  // run that read the file has yet to save it.
  void Open(const char *Name);
  // Nothing without the shared memory: the save then reads the file again.
  std::optional<LONG> Count() const;
  void CountASave() const;

 private:
  TSharedMemory FMemory;
};
