// The run-time routines the program uses: formatting, integer conversion,
// character-wise search in double-byte text and file names.
#pragma once

#include "classlib/classes.h"

// The pattern with its first "%s" or "%d" replaced by Arg.
AnsiString Format(const AnsiString &Pattern, const AnsiString &Arg);

// 32 bits, as the library's error codes: 64-bit division would link the
// compiler's run-time helpers for it into the exe.
AnsiString IntToStr(int Value);

// Leading spaces, then an optional sign and decimal digits, or a hexadecimal
// marker ("$", "x", "X", "0x", "0X") and up to 32 bits of hexadecimal digits
// taken as two's complement. Anything else raises EConvertError.
int StrToInt(const AnsiString &S);

// Byte length of the character starting at S[Index]: 2 for a lead byte that
// has a trail byte, else 1.
size_t CharLength(const AnsiString &S, size_t Index);

// 1-based byte position of Substr in S, found at character boundaries only,
// or 0.
size_t AnsiPos(const AnsiString &Substr, const AnsiString &S);

// The name with its extension (from the last "." that no "\" or ":"
// follows) replaced by Extension, or Extension appended.
AnsiString ChangeFileExt(const AnsiString &FileName, const AnsiString &Extension);

// The part after the last "\" or ":".
AnsiString ExtractFileName(const AnsiString &FileName);

// True for an existing file; a directory does not count.
bool FileExists(const AnsiString &FileName);
