// Named memory that every process opening the same name shares, zeroed
// when first made; it lives while any process holds it open.
#pragma once

#include <cstddef>

class TSharedMemory {
 public:
  TSharedMemory() = default;
  TSharedMemory(const char *Name, size_t Size);
  ~TSharedMemory() { Close(); }
  TSharedMemory(TSharedMemory &&Other) noexcept;
  TSharedMemory &operator=(TSharedMemory &&Other) noexcept;

  // Nothing when the system would not give it.
  void *Data() const { return FView; }

 private:
  void Close();

  void *FMapping = nullptr;
  void *FView = nullptr;
};
