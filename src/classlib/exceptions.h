// The class library's exceptions. Their messages are the texts the
// standard error box shows.
#pragma once

#include <exception>
#include <type_traits>

#include "classlib/classes.h"

class Exception : public std::exception {
 public:
  explicit Exception(AnsiString Msg) : Message(std::move(Msg)) {}
  const char *what() const noexcept override { return Message.c_str(); }
  AnsiString Message;
};

class EConvertError : public Exception {
  using Exception::Exception;
};

class EInvalidCast : public Exception {
 public:
  EInvalidCast();
};

class EInOutError : public Exception {
 public:
  explicit EInOutError(unsigned long Code);
};

class EStreamError : public Exception {
  using Exception::Exception;
};
class EFOpenError : public EStreamError {
 public:
  explicit EFOpenError(const AnsiString &FileName);
};
class EFCreateError : public EStreamError {
 public:
  explicit EFCreateError(const AnsiString &FileName);
};
class EReadError : public EStreamError {
 public:
  EReadError();
};
class EWriteError : public EStreamError {
 public:
  EWriteError();
};

// The platform's checked type conversion of an object reference. T must
// answer InheritsFrom for itself, or its base would answer for it.
template <class T>
T *As(TObject *Object) {
  static_assert(std::is_same_v<decltype(&T::InheritsFrom), bool (T::*)(TClassId) const>,
                "As<T> needs T to override InheritsFrom");
  if (!Object || !Object->InheritsFrom(ClassId<T>())) throw EInvalidCast();
  return static_cast<T *>(Object);
}
