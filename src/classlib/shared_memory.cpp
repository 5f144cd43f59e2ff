#include "classlib/shared_memory.h"

#include <utility>

#include "winsys.h"

TSharedMemory::TSharedMemory(const char *Name, size_t Size)
    : FMapping(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                  static_cast<DWORD>(Size), Name)) {
  if (FMapping) FView = MapViewOfFile(FMapping, FILE_MAP_WRITE, 0, 0, 0);
}

TSharedMemory::TSharedMemory(TSharedMemory &&Other) noexcept
    : FMapping(std::exchange(Other.FMapping, nullptr)),
      FView(std::exchange(Other.FView, nullptr)) {}

TSharedMemory &TSharedMemory::operator=(TSharedMemory &&Other) noexcept {
  if (this != &Other) {
    Close();
    FMapping = std::exchange(Other.FMapping, nullptr);
    FView = std::exchange(Other.FView, nullptr);
  }
  return *this;
}

void TSharedMemory::Close() {
  if (FView) UnmapViewOfFile(FView);
  if (FMapping) CloseHandle(FMapping);
  FView = nullptr;
  FMapping = nullptr;
}
