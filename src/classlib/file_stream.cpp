#include "classlib/file_stream.h"

#include "classlib/exceptions.h"
#include "winsys.h"

TFileStream::TFileStream(const AnsiString &FileName, unsigned Mode) {
  if (Mode == fmCreate) {
    FHandle = CreateFileA(FileName.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
    if (FHandle == INVALID_HANDLE_VALUE) throw EFCreateError(FileName);
  } else {
    DWORD Share = (Mode & fmShareDenyWrite) ? FILE_SHARE_READ : FILE_SHARE_READ | FILE_SHARE_WRITE;
    FHandle = CreateFileA(FileName.c_str(), GENERIC_READ, Share, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
    if (FHandle == INVALID_HANDLE_VALUE) throw EFOpenError(FileName);
  }
}

TFileStream::TFileStream(void *Handle) : FHandle(Handle) {}

TFileStream::~TFileStream() { Close(); }

void TFileStream::Close() {
  if (FHandle != INVALID_HANDLE_VALUE) CloseHandle(FHandle);
  FHandle = INVALID_HANDLE_VALUE;
}

AnsiString TFileStream::ReadAll() {
  AnsiString Content;
  // Room for the whole file at once: grown as it is read, a 1 MB history
  // was copied a dozen times over.
  const DWORD Size = GetFileSize(FHandle, nullptr);
  if (Size != INVALID_FILE_SIZE) Content.reserve(Size);
  char Chunk[4096];
  for (;;) {
    DWORD Read = 0;
    if (!ReadFile(FHandle, Chunk, sizeof Chunk, &Read, nullptr)) throw EReadError();
    if (Read == 0) return Content;
    Content.append(Chunk, Read);
  }
}

void TFileStream::WriteBuffer(const void *Buffer, size_t Count) {
  DWORD Written = 0;
  if (!WriteFile(FHandle, Buffer, static_cast<DWORD>(Count), &Written, nullptr) || Written != Count)
    throw EWriteError();
}

bool TFileStream::Flush() { return FlushFileBuffers(FHandle) != FALSE; }

bool ReadWholeFile(const AnsiString &FileName, AnsiString &Content) {
  HANDLE Handle = CreateFileA(FileName.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (Handle == INVALID_HANDLE_VALUE) return false;
  TFileStream Stream(Handle);
  Content = Stream.ReadAll();
  return true;
}
