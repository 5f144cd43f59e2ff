#include "classlib/exceptions.h"

#include "classlib/messages.h"
#include "classlib/sysutils.h"

namespace {

AnsiString InOutMessage(unsigned long Code) {
  switch (Code) {
    case 2:
      return messages::kFileNotFound;
    case 3:
      return messages::kPathNotFound;
    case 4:
      return messages::kTooManyOpenFiles;
    case 5:
      return messages::kAccessDenied;
    case 39:
    case 112:
      return messages::kDiskFull;
    default:
      return Format(messages::kInOutError, IntToStr(static_cast<int>(Code)));
  }
}

}  // namespace

EInvalidCast::EInvalidCast() : Exception(messages::kInvalidCast) {}

EInOutError::EInOutError(unsigned long Code) : Exception(InOutMessage(Code)) {}

EFOpenError::EFOpenError(const AnsiString &FileName)
    : EStreamError(Format(messages::kFOpenError, FileName)) {}

EFCreateError::EFCreateError(const AnsiString &FileName)
    : EStreamError(Format(messages::kFCreateError, FileName)) {}

EReadError::EReadError() : EStreamError(messages::kReadError) {}

EWriteError::EWriteError() : EStreamError(messages::kWriteError) {}
