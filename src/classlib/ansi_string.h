// Bytes in the system's ANSI code page, shared by reference count as the
// platform's strings are: a copy, such as a menu entry's caption taken from
// a history line, costs no second buffer until one of the two changes.
#pragma once

#include <cstddef>

class AnsiString {
 public:
  static constexpr size_t npos = static_cast<size_t>(-1);

  AnsiString() noexcept = default;
  AnsiString(const char *Text);  // NOLINT: a literal is a string, as on the platform
  AnsiString(const char *Text, size_t Length);
  AnsiString(size_t Count, char C);
  AnsiString(const AnsiString &Other);
  AnsiString(AnsiString &&Other) noexcept : FRep(Other.FRep) { Other.FRep = nullptr; }
  AnsiString &operator=(const AnsiString &Other);
  AnsiString &operator=(AnsiString &&Other) noexcept;
  ~AnsiString() { Release(); }

  size_t size() const { return FRep ? FRep->Length : 0; }
  bool empty() const { return size() == 0; }
  // Always ends in a NUL, also when empty.
  const char *c_str() const { return FRep ? FRep->Text() : ""; }
  const char *data() const { return c_str(); }
  char operator[](size_t Index) const { return c_str()[Index]; }
  // Gives this string its own buffer first, and keeps it its own: a later
  // copy takes bytes of its own, so the reference never reaches it.
  char &operator[](size_t Index);

  AnsiString substr(size_t Pos, size_t Count = npos) const;
  size_t find(char C, size_t Pos = 0) const;
  // Keeps the bytes before Pos and those from Pos + Count on.
  AnsiString &erase(size_t Pos, size_t Count = npos);
  AnsiString &append(const char *Text, size_t Length);
  AnsiString &operator+=(const AnsiString &S) { return append(S.data(), S.size()); }
  AnsiString &operator+=(const char *S);
  AnsiString &operator+=(char C) { return append(&C, 1); }
  // Room for Capacity bytes, so appending up to that allocates nothing.
  void reserve(size_t Capacity);
  // Cut to Length, or lengthened with NULs.
  void resize(size_t Length);
  void clear() { Release(); }

 private:
  // One thread only: the program has no other.
  struct Rep {
    int Refs;  // kUnshareable once a reference into it was handed out
    size_t Length;
    size_t Capacity;
    char *Text() { return reinterpret_cast<char *>(this + 1); }
  };
  static constexpr int kUnshareable = -1;
  static Rep *NewRep(size_t Capacity);
  // Another string's buffer to hold: the same, or a copy of an unshareable one.
  static Rep *Share(Rep *Other);
  bool Shared() const { return FRep && FRep->Refs > 1; }
  void Release() noexcept;
  // This string's own buffer with room for Capacity bytes, its bytes kept.
  char *Unique(size_t Capacity = 0);

  Rep *FRep = nullptr;  // none for the empty string
};

bool operator==(const AnsiString &A, const AnsiString &B);
bool operator==(const AnsiString &A, const char *B);
inline bool operator==(const char *A, const AnsiString &B) { return B == A; }
inline bool operator!=(const AnsiString &A, const AnsiString &B) { return !(A == B); }
inline bool operator!=(const AnsiString &A, const char *B) { return !(A == B); }
inline bool operator!=(const char *A, const AnsiString &B) { return !(B == A); }

AnsiString operator+(AnsiString A, const AnsiString &B);
AnsiString operator+(AnsiString A, const char *B);
AnsiString operator+(const char *A, const AnsiString &B);
