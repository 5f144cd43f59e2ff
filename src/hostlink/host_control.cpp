#include "hostlink/host_control.h"

#include <algorithm>
#include <cstring>

#include "classlib/sync_objs.h"
#include "classlib/sysutils.h"

const char ProgramFormClass[] = "Ttobrel";

HWND HostWindow = nullptr;
HWND TargetControl = nullptr;
int TargetTextEnd = 0;

namespace {

constexpr BYTE kKeyK = 0x4B;
constexpr BYTE kModifierKeys[] = {VK_CONTROL, VK_SHIFT, VK_MENU, VK_LWIN, VK_RWIN};

constexpr DWORD kPollMs = 10;
constexpr DWORD kInFrontWaitMs = 500;

// Keys of two runs pressed at once interleave, and one run's read could
// follow the other's Alt+K: captures take turns.
const char kCaptureLock[] = "Ttobrel.Capture";
constexpr unsigned kCaptureLockWaitMs = 2000;

void PressAltK() {
  keybd_event(VK_MENU, 0, 0, 0);
  keybd_event(kKeyK, 0, 0, 0);
  keybd_event(kKeyK, 0, KEYEVENTF_KEYUP, 0);
  keybd_event(VK_MENU, 0, KEYEVENTF_KEYUP, 0);
}

// The program's own form, of this run or another, holds no query: its
// caption must never be read as one, nor replaced.
bool IsProgramForm(HWND Window) {
  char ClassName[sizeof ProgramFormClass + 1] = {};
  return Window && GetClassNameA(Window, ClassName, sizeof ClassName) &&
         strcmp(ClassName, ProgramFormClass) == 0;
}

// True when the last byte of Text starts a character, as a lead byte.
bool EndsInLeadByte(const AnsiString &Text) {
  size_t i = 0;
  while (i + 1 < Text.size()) i += CharLength(Text, i);
  return i + 1 == Text.size() && IsDBCSLeadByte(static_cast<BYTE>(Text[i]));
}

// A run of the program that has just ended hands the activation on by
// itself, a little later: the host must be in front both when the keys
// are pressed and when its focus is read.
void KeepHostInFront() {
  for (DWORD Waited = 0;
       HostWindow && GetForegroundWindow() != HostWindow && Waited < kInFrontWaitMs;
       Waited += kPollMs) {
    SetForegroundWindow(HostWindow);
    BringWindowToTop(HostWindow);
    Sleep(kPollMs);
  }
}

}  // namespace

void ActivateHost() {
  HostWindow = FindWindowA("VQWindow", nullptr);
  SetForegroundWindow(HostWindow);
  BringWindowToTop(HostWindow);
}

bool ModifierKeysDown() {
  for (BYTE Key : kModifierKeys) {
    if (GetAsyncKeyState(Key) & 0x8000) return true;
  }
  return false;
}

AnsiString CaptureQueryText() {
  TMutexHold Lock(kCaptureLock, kCaptureLockWaitMs);
  KeepHostInFront();
  PressAltK();
  Sleep(100);  // time for the host to move its focus to the query field
  KeepHostInFront();

  TargetControl = GetForeignFocus();
  if (IsProgramForm(TargetControl)) TargetControl = nullptr;
  TargetTextEnd = static_cast<int>(SendMessageA(TargetControl, WM_GETTEXTLENGTH, 0, 0)) + 1;

  char Buffer[256] = {};
  // Never more than the buffer holds, and nothing for a length below zero
  // that would turn into a huge unsigned size.
  int Size = std::clamp(TargetTextEnd, 0, static_cast<int>(sizeof Buffer));
  SendMessageA(TargetControl, WM_GETTEXT, static_cast<WPARAM>(Size),
               reinterpret_cast<LPARAM>(Buffer));
  AnsiString Text(Buffer, strnlen(Buffer, sizeof Buffer - 1));
  // A control that keeps 8-bit text may cut the copy inside a double-byte
  // character; the query ends on a whole one. The selection still reaches
  // TargetTextEnd, so a replacement covers the whole field all the same.
  bool Cut = TargetTextEnd > static_cast<int>(sizeof Buffer) && Text.size() == sizeof Buffer - 1;
  if (Cut && EndsInLeadByte(Text)) Text.pop_back();
  return Text;
}

HWND GetForeignFocus() {
  DWORD ForeignThread = GetWindowThreadProcessId(GetForegroundWindow(), nullptr);
  DWORD OwnThread = GetCurrentThreadId();
  if (!AttachThreadInput(OwnThread, ForeignThread, TRUE)) return GetFocus();
  HWND Focus = GetFocus();
  AttachThreadInput(OwnThread, ForeignThread, FALSE);
  return Focus;
}

void ReplaceTargetText(const AnsiString &Text) {
  SendMessageA(TargetControl, EM_SETSEL, 0, TargetTextEnd);
  SendMessageA(TargetControl, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(Text.c_str()));
}
