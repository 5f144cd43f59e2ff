#include "classlib/ansi_string.h"

#include <cstring>
#include <new>

AnsiString::Rep *AnsiString::NewRep(size_t Capacity) {
  Rep *R = static_cast<Rep *>(::operator new(sizeof(Rep) + Capacity + 1));
  R->Refs = 1;
  R->Length = 0;
  R->Capacity = Capacity;
  R->Text()[0] = '\0';
  return R;
}

AnsiString::AnsiString(const char *Text) : AnsiString(Text, std::strlen(Text)) {}

AnsiString::AnsiString(const char *Text, size_t Length) {
  if (Length) append(Text, Length);
}

AnsiString::AnsiString(size_t Count, char C) {
  if (!Count) return;
  FRep = NewRep(Count);
  std::memset(FRep->Text(), C, Count);
  FRep->Length = Count;
  FRep->Text()[Count] = '\0';
}

AnsiString::Rep *AnsiString::Share(Rep *Other) {
  if (!Other) return nullptr;
  if (Other->Refs != kUnshareable) {
    Other->Refs++;
    return Other;
  }
  Rep *Copy = NewRep(Other->Length);
  std::memcpy(Copy->Text(), Other->Text(), Other->Length + 1);
  Copy->Length = Other->Length;
  return Copy;
}

AnsiString::AnsiString(const AnsiString &Other) : FRep(Share(Other.FRep)) {}

AnsiString &AnsiString::operator=(const AnsiString &Other) {
  if (this == &Other) return *this;
  Rep *Held = Share(Other.FRep);
  Release();
  FRep = Held;
  return *this;
}

char &AnsiString::operator[](size_t Index) {
  char *Text = Unique();
  if (FRep) FRep->Refs = kUnshareable;
  return Text[Index];
}

AnsiString &AnsiString::operator=(AnsiString &&Other) noexcept {
  if (this != &Other) {
    Release();
    FRep = Other.FRep;
    Other.FRep = nullptr;
  }
  return *this;
}

void AnsiString::Release() noexcept {
  if (FRep && (FRep->Refs == kUnshareable || --FRep->Refs == 0)) ::operator delete(FRep);
  FRep = nullptr;
}

char *AnsiString::Unique(size_t Capacity) {
  const size_t Length = size();
  if (Capacity < Length) Capacity = Length;
  if (FRep && !Shared() && FRep->Capacity >= Capacity) return FRep->Text();
  Rep *Own = NewRep(Capacity);
  if (Length) std::memcpy(Own->Text(), FRep->Text(), Length + 1);
  Own->Length = Length;
  Release();
  FRep = Own;
  return Own->Text();
}

AnsiString AnsiString::substr(size_t Pos, size_t Count) const {
  const size_t Length = size();
  if (Pos >= Length) return AnsiString();
  if (Count > Length - Pos) Count = Length - Pos;
  if (Pos == 0 && Count == Length) return *this;
  return AnsiString(c_str() + Pos, Count);
}

size_t AnsiString::find(char C, size_t Pos) const {
  if (Pos >= size()) return npos;
  const void *Found = std::memchr(c_str() + Pos, C, size() - Pos);
  return Found ? static_cast<size_t>(static_cast<const char *>(Found) - c_str()) : npos;
}

AnsiString &AnsiString::erase(size_t Pos, size_t Count) {
  const size_t Length = size();
  if (Pos >= Length || Count == 0) return *this;
  if (Count > Length - Pos) Count = Length - Pos;
  if (Count == Length) {
    Release();
    return *this;
  }
  char *Text = Unique();
  std::memmove(Text + Pos, Text + Pos + Count, Length - Pos - Count + 1);
  FRep->Length = Length - Count;
  return *this;
}

AnsiString &AnsiString::append(const char *Text, size_t Length) {
  if (!Length) return *this;
  const size_t Old = size();
  if (!FRep || Shared() || FRep->Capacity < Old + Length) {
    // Grown by half again, so a string built a byte at a time is copied
    // only now and then; a string made at once takes its length exactly.
    const size_t Capacity = FRep && Old / 2 > Length ? Old + Old / 2 : Old + Length;
    Rep *Own = NewRep(Capacity);
    std::memcpy(Own->Text(), c_str(), Old);
    // Text may be this string's own bytes: they go before the old buffer does.
    std::memcpy(Own->Text() + Old, Text, Length);
    Release();
    FRep = Own;
  } else {
    std::memcpy(FRep->Text() + Old, Text, Length);
  }
  FRep->Length = Old + Length;
  FRep->Text()[Old + Length] = '\0';
  return *this;
}

AnsiString &AnsiString::operator+=(const char *S) { return append(S, std::strlen(S)); }

void AnsiString::reserve(size_t Capacity) {
  if (Capacity > size()) Unique(Capacity);
}

void AnsiString::resize(size_t Length) {
  const size_t Old = size();
  if (Length <= Old) {
    erase(Length);
    return;
  }
  char *Own = Unique(Length);
  std::memset(Own + Old, 0, Length - Old + 1);
  FRep->Length = Length;
}

bool operator==(const AnsiString &A, const AnsiString &B) {
  return A.size() == B.size() && std::memcmp(A.data(), B.data(), A.size()) == 0;
}

bool operator==(const AnsiString &A, const char *B) {
  const size_t Length = std::strlen(B);
  return A.size() == Length && std::memcmp(A.data(), B, Length) == 0;
}

AnsiString operator+(AnsiString A, const AnsiString &B) {
  A += B;
  return A;
}

AnsiString operator+(AnsiString A, const char *B) {
  A += B;
  return A;
}

AnsiString operator+(const char *A, const AnsiString &B) {
  AnsiString Sum;
  const size_t Length = std::strlen(A);
  Sum.reserve(Length + B.size());
  Sum.append(A, Length);
  Sum += B;
  return Sum;
}
