// The count of the history file's saves, in memory every run maps: a run
// tells by it whether another run saved since its read, without reading
// the file again.
#pragma once

#include <optional>

#include "winsys.h"

class THistorySaves {
 public:
  THistorySaves() = default;
  ~THistorySaves() { Close(); }
  THistorySaves(THistorySaves &&Other) noexcept;
  THistorySaves &operator=(THistorySaves &&) = delete;

  // Kept open from the read to the save, so the count lives on while any
  // run that read the file has yet to save it.
  void Open(const char *Name);
  // Nothing without the shared memory: the save then reads the file again.
  std::optional<LONG> Count() const;
  void CountASave() const;
  void Close();

 private:
  HANDLE FMapping = nullptr;
  LONG *FCount = nullptr;
};
