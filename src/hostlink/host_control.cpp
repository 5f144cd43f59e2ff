#include "hostlink/host_control.h"

#include <algorithm>
#include <cstring>

HWND HostWindow = nullptr;
HWND TargetControl = nullptr;
int TargetTextEnd = 0;

namespace {

constexpr BYTE kKeyK = 0x4B;

void PressAltK() {
  keybd_event(VK_MENU, 0, 0, 0);
  keybd_event(kKeyK, 0, 0, 0);
  keybd_event(kKeyK, 0, KEYEVENTF_KEYUP, 0);
  keybd_event(VK_MENU, 0, KEYEVENTF_KEYUP, 0);
}

}  // namespace

AnsiString CaptureQueryText() {
  HostWindow = FindWindowA("VQWindow", nullptr);
  SetForegroundWindow(HostWindow);
  BringWindowToTop(HostWindow);
  PressAltK();
  Sleep(100);  // time for the host to move its focus to the query field

  TargetControl = GetForeignFocus();
  TargetTextEnd = static_cast<int>(SendMessageA(TargetControl, WM_GETTEXTLENGTH, 0, 0)) + 1;

  char Buffer[256] = {};
  // Never more than the buffer holds, and nothing for a length below zero
  // that would turn into a huge unsigned size.
  int Size = std::clamp(TargetTextEnd, 0, static_cast<int>(sizeof Buffer));
  SendMessageA(TargetControl, WM_GETTEXT, static_cast<WPARAM>(Size),
               reinterpret_cast<LPARAM>(Buffer));
  return AnsiString(Buffer, strnlen(Buffer, sizeof Buffer - 1));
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
