// A file opened as a stream of bytes; released when the object is.
#pragma once

#include <cstddef>

#include "classlib/classes.h"

enum : unsigned {
  fmOpenRead = 0x0000,
  fmShareDenyWrite = 0x0020,
  fmCreate = 0xFF00,
};

class TFileStream : public TObject {
 public:
  // fmCreate: created anew or emptied, else EFCreateError;
  // fmOpenRead | fmShareDenyWrite: opened for reading while others may only
  // read, else EFOpenError.
  TFileStream(const AnsiString &FileName, unsigned Mode);
  // Takes over an open handle.
  explicit TFileStream(void *Handle);
  ~TFileStream() override;

  AnsiString ReadAll();                                // EReadError
  void WriteBuffer(const void *Buffer, size_t Count);  // EWriteError
  // Pushes written bytes to the disk; false when it fails.
  bool Flush();
  void Close();

 private:
  void *FHandle;
};

// The content of an existing file, read whatever others are doing with it;
// false when it cannot be opened, EReadError when it cannot be read.
bool ReadWholeFile(const AnsiString &FileName, AnsiString &Content);
