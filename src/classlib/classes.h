// The object model the program is written in: objects, components that own
// other components, and event handlers bound to an object.
#pragma once

#include <cstddef>
#include <exception>
#include <memory>
#include <vector>

#include "classlib/ansi_string.h"

// A class's identity for the checked conversion (As), which needs no
// run-time type information: one address per class.
using TClassId = const void *;
template <class T>
TClassId ClassId() {
  static char Id;  // writable, so no two classes share it
  return &Id;
}

class TObject {
 public:
  TObject() = default;
  TObject(const TObject &) = delete;
  TObject &operator=(const TObject &) = delete;
  virtual ~TObject() = default;
  // True when the object is of the class Id names or of one derived from
  // it. A class that As converts to answers for itself, then asks its base.
  virtual bool InheritsFrom(TClassId Id) const { return Id == ClassId<TObject>(); }
};

// An event property: a handler method bound to its object, as the
// platform's closures are; empty when no handler is set.
class TNotifyEvent {
 public:
  TNotifyEvent() = default;
  TNotifyEvent(std::nullptr_t) {}
  template <class T>
  TNotifyEvent(T *Object, void (T::*Method)(TObject *))
      : FObject(Object), FMethod(static_cast<void (TObject::*)(TObject *)>(Method)) {}

  explicit operator bool() const { return FObject != nullptr; }
  void operator()(TObject *Sender) const { (FObject->*FMethod)(Sender); }

 private:
  TObject *FObject = nullptr;
  void (TObject::*FMethod)(TObject *) = nullptr;
};

// An event that asks its handler a yes-or-no question, as the platform's
// OnCloseQuery asks whether a form may close: the handler sets Answer.
class TQueryEvent {
 public:
  TQueryEvent() = default;
  TQueryEvent(std::nullptr_t) {}
  template <class T>
  TQueryEvent(T *Object, void (T::*Method)(TObject *, bool &))
      : FObject(Object), FMethod(static_cast<void (TObject::*)(TObject *, bool &)>(Method)) {}

  explicit operator bool() const { return FObject != nullptr; }
  void operator()(TObject *Sender, bool &Answer) const { (FObject->*FMethod)(Sender, Answer); }

 private:
  TObject *FObject = nullptr;
  void (TObject::*FMethod)(TObject *, bool &) = nullptr;
};

// An event that hands its handler an error, as the platform's
// OnException does.
class TExceptionEvent {
 public:
  TExceptionEvent() = default;
  template <class T>
  TExceptionEvent(T *Object, void (T::*Method)(TObject *, const std::exception &))
      : FObject(Object),
        FMethod(static_cast<void (TObject::*)(TObject *, const std::exception &)>(Method)) {}

  explicit operator bool() const { return FObject != nullptr; }
  void operator()(TObject *Sender, const std::exception &Error) const {
    (FObject->*FMethod)(Sender, Error);
  }

 private:
  TObject *FObject = nullptr;
  void (TObject::*FMethod)(TObject *, const std::exception &) = nullptr;
};

// Binds a handler method to its object, as an event property holds it.
template <class T>
TNotifyEvent Handler(T *object, void (T::*method)(TObject *)) {
  return TNotifyEvent(object, method);
}
template <class T>
TQueryEvent Handler(T *object, void (T::*method)(TObject *, bool &)) {
  return TQueryEvent(object, method);
}
template <class T>
TExceptionEvent Handler(T *object, void (T::*method)(TObject *, const std::exception &)) {
  return TExceptionEvent(object, method);
}

// Takes Item out of List, searching from the back: objects released newest
// first are each found at once, so releasing n of them costs O(n).
template <class T>
void RemoveFromBack(std::vector<T *> &List, T *Item) {
  for (size_t i = List.size(); i-- > 0;) {
    if (List[i] == Item) {
      List.erase(List.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
  }
}

// A component is released by its owner, together with all it owns.
class TComponent : public TObject {
 public:
  explicit TComponent(TComponent *AOwner);
  ~TComponent() override;

 private:
  TComponent *FOwner;
  // Made with the first component owned: most own none, and a menu of a
  // long history has an entry each.
  std::unique_ptr<std::vector<TComponent *>> FComponents;
};
