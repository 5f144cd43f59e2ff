#include "hostlink/host_control.h"

#include <algorithm>
#include <cstring>

#include "classlib/exceptions.h"
#include "classlib/sync_objs.h"
#include "classlib/sysutils.h"
#include "classlib/waits.h"
#include "hostlink/host_answer.h"
#include "hostlink/host_rights.h"

HWND HostWindow = nullptr;
HWND TargetControl = nullptr;
int TargetTextEnd = 0;

namespace {

constexpr BYTE kKeyK = 0x4B;
constexpr BYTE kModifierKeys[] = {VK_CONTROL, VK_SHIFT, VK_MENU, VK_LWIN, VK_RWIN};

constexpr DWORD kInFrontWaitMs = 500;
// The time the host has to move its focus once its thread has the keys.
constexpr DWORD kKeyTimeMs = 100;

// Keys of two runs pressed at once interleave, and one run's read could
// follow the other's Alt+K: captures take turns.
constexpr unsigned kCaptureLockWaitMs = 2000;

void PressAltK() {
  keybd_event(VK_MENU, 0, 0, 0);
  keybd_event(kKeyK, 0, 0, 0);
  keybd_event(kKeyK, 0, KEYEVENTF_KEYUP, 0);
  keybd_event(VK_MENU, 0, KEYEVENTF_KEYUP, 0);
}

// A top-level window that keeps the focus itself gives its caption as its
// text: the program's own form, of this run or another, or any window with
// no control focused. A caption is never a query, nor to be replaced.
bool IsTopLevel(HWND Window) { return Window && GetAncestor(Window, GA_ROOT) == Window; }

// True when the last byte of Text starts a character, as a lead byte.
bool EndsInLeadByte(const AnsiString &Text) {
  size_t i = 0;
  while (i + 1 < Text.size()) i += CharLength(Text, i);
  return i + 1 == Text.size() && IsDBCSLeadByte(static_cast<BYTE>(Text[i]));
}

// Keys pressed now reach the host's own window, restored and enabled, or
// a popup of its thread.
bool HostIsInFront() {
  HWND Front = GetForegroundWindow();
  return Front && !IsIconic(HostWindow) && IsWindowEnabled(HostWindow) &&
         GetWindowThreadProcessId(Front, nullptr) == GetWindowThreadProcessId(HostWindow, nullptr);
}

// Windows may refuse the foreground (to a program a mouse-gesture tool
// started, say), and a run of the program that has just ended hands the
// activation on by itself, a little later: the host must be in front both
// when the keys are pressed and when its focus is read. False when it is
// not within kInFrontWaitMs. With no host, the keys go to whatever is in
// front.
bool KeepHostInFront() {
  return !HostWindow || WaitUntil(kInFrontWaitMs, HostIsInFront, [] {
    SetForegroundWindow(HostWindow);
    BringWindowToTop(HostWindow);
  });
}

// The host moves its focus when its thread gets to the keys, yet Windows
// tells that thread's focus at once, keys handled or not. So a host that
// does not even answer within its time for the keys is busy: once it
// answers, it gets that time again. False when it does not answer.
bool GiveHostTimeForTheKeys(const TNotifyEvent &Meanwhile) {
  DWORD Start = GetTickCount();
  if (HostWindow && !HostAnswers(HostWindow, kKeyTimeMs)) {
    if (!HostAnswers(HostWindow)) return false;
    Start = GetTickCount();
  }
  if (Meanwhile) Meanwhile(nullptr);
  const DWORD Spent = GetTickCount() - Start;
  if (Spent < kKeyTimeMs) Sleep(kKeyTimeMs - Spent);
  return true;
}

// TargetControl's text, cut to the buffer; nothing when it does not
// answer in time. No control gives an empty text.
std::optional<AnsiString> ReadTargetText() {
  if (!TargetControl) {
    TargetTextEnd = 1;
    return AnsiString();
  }
  LRESULT Length = 0;
  if (!SendToHost(TargetControl, WM_GETTEXTLENGTH, 0, 0, Length)) return std::nullopt;
  TargetTextEnd = static_cast<int>(Length) + 1;

  char Buffer[256] = {};
  // Never more than the buffer holds, and nothing for a length below zero
  // that would turn into a huge unsigned size.
  int Size = std::clamp(TargetTextEnd, 0, static_cast<int>(sizeof Buffer));
  LRESULT Copied = 0;
  if (!SendToHost(TargetControl, WM_GETTEXT, static_cast<WPARAM>(Size),
                  reinterpret_cast<LPARAM>(Buffer), Copied))
    return std::nullopt;
  AnsiString Text(Buffer, strnlen(Buffer, sizeof Buffer - 1));
  // A control that keeps 8-bit text may cut the copy inside a double-byte
  // character; the query ends on a whole one. A replacement still covers
  // the whole field.
  bool Cut = TargetTextEnd > static_cast<int>(sizeof Buffer) && Text.size() == sizeof Buffer - 1;
  if (Cut && EndsInLeadByte(Text)) Text.resize(Text.size() - 1);
  return Text;
}

}  // namespace

bool ActivateHost() {
  HostWindow = FindWindowA("VQWindow", nullptr);
  if (!HostWindow) return true;
  // Disabled, it shows a dialog of its own, which must not lose the
  // foreground to it.
  if (!HostAnswers(HostWindow) || !IsWindowEnabled(HostWindow)) return false;
  // Minimized, it keeps the focus itself: neither the foreground nor Alt+K
  // would restore it.
  if (IsIconic(HostWindow)) ShowWindow(HostWindow, SW_RESTORE);
  SetForegroundWindow(HostWindow);
  BringWindowToTop(HostWindow);
  return true;
}

void ExplainUnreachableHost() {
  if (HostWindow && RunsAboveThisProgram(HostWindow)) throw Exception(HostRunsAboveMessage);
}

bool ModifierKeysDown() {
  for (BYTE Key : kModifierKeys) {
    if (GetAsyncKeyState(Key) & 0x8000) return true;
  }
  return false;
}

std::optional<AnsiString> CaptureQueryText(const char *CaptureLock, const TQueryEvent &GiveUp,
                                           const TNotifyEvent &WhileHostMovesItsFocus) {
  TMutexHold Lock(CaptureLock, kCaptureLockWaitMs);
  bool GivesUp = false;
  if (GiveUp) GiveUp(nullptr, GivesUp);
  if (GivesUp || !KeepHostInFront()) return std::nullopt;
  PressAltK();
  if (!GiveHostTimeForTheKeys(WhileHostMovesItsFocus) || !KeepHostInFront()) return std::nullopt;

  HWND Focus = GetForeignFocus();
  // Only a control inside the host's window holds its query: never that
  // window itself, whose caption is all a minimized or disabled one gives,
  // a dialog of its, or another program's control.
  if (HostWindow && !IsChild(HostWindow, Focus)) return std::nullopt;
  TargetControl = IsTopLevel(Focus) ? nullptr : Focus;
  return ReadTargetText();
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
  LRESULT Ignored;
  // Without its selection, a replacement would change only part of the
  // text. To the end of the text as it is now (-1), not as it was read:
  // the host may have changed its field while the menu was open.
  if (SendToHost(TargetControl, EM_SETSEL, 0, -1, Ignored))
    SendToHost(TargetControl, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(Text.c_str()), Ignored);
}
