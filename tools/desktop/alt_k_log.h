// The block that `vqhost --alt-k-log NAME` keeps in the named shared memory
// NAME, for the benchmark: how often the host's Alt+K binding has fired and
// the QueryPerformanceCounter value of the latest time. The host writes the
// counter before the count, so a reader that sees a count sees its counter.
// Header only: vqhost links nothing of the desktop helpers.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

struct AltKLogBlock {
  volatile LONG count;
  volatile LONGLONG lastCounter;
};

// The block named `name`, made zeroed by whichever side comes first; null
// when it cannot be had. `mapping` gets the handle to close after
// UnmapViewOfFile.
inline AltKLogBlock *OpenAltKLog(const char *name, HANDLE &mapping) {
  mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                               sizeof(AltKLogBlock), name);
  if (!mapping) return nullptr;
  void *view = MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, sizeof(AltKLogBlock));
  if (!view) {
    CloseHandle(mapping);
    mapping = nullptr;
  }
  return static_cast<AltKLogBlock *>(view);
}

inline void CloseAltKLog(AltKLogBlock *block, HANDLE mapping) {
  if (block) UnmapViewOfFile(block);
  if (mapping) CloseHandle(mapping);
}
