#include "history/history_saves.h"

#include <atomic>

void THistorySaves::Open(const char *Name) { FMemory = TSharedMemory(Name, sizeof(LONG)); }

std::optional<LONG> THistorySaves::Count() const {
  auto *Saves = static_cast<LONG *>(FMemory.Data());
  if (!Saves) return std::nullopt;
  return std::atomic_ref<LONG>(*Saves).load();
}

void THistorySaves::CountASave() const {
  if (auto *Saves = static_cast<LONG *>(FMemory.Data())) std::atomic_ref<LONG>(*Saves).fetch_add(1);
}
