#include "history/history_saves.h"

#include <atomic>

THistorySaves::THistorySaves(THistorySaves &&Other) noexcept
    : FMapping(Other.FMapping), FCount(Other.FCount) {
  Other.FMapping = nullptr;
  Other.FCount = nullptr;
}

void THistorySaves::Open(const char *Name) {
  Close();
  FMapping =
      CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(LONG), Name);
  if (FMapping) FCount = static_cast<LONG *>(MapViewOfFile(FMapping, FILE_MAP_WRITE, 0, 0, 0));
}

std::optional<LONG> THistorySaves::Count() const {
  if (!FCount) return std::nullopt;
  return std::atomic_ref<LONG>(*FCount).load();
}

void THistorySaves::CountASave() const {
  if (FCount) std::atomic_ref<LONG>(*FCount).fetch_add(1);
}

void THistorySaves::Close() {
  if (FCount) UnmapViewOfFile(FCount);
  if (FMapping) CloseHandle(FMapping);
  FCount = nullptr;
  FMapping = nullptr;
}
