// The program's process: its id, command line, module, cursor and time.
#include <algorithm>
#include <cstring>

#include "sim_state.h"

using namespace sim::detail;

namespace sim {

void SetCommandLine(const std::string &line) { W().commandLine = line; }
void SetModuleFileName(const std::string &path) { W().moduleFileName = path; }
void SetCursor(int x, int y) { W().cursor = POINT{x, y}; }
void SetProcessId(DWORD id) { W().processId = id; }
int SleptMilliseconds() { return W().slept; }
void SetLoad(int extraMs) { W().load = extraMs; }

void StartedByShortcutKey(WORD hotkey) { W().startupHotkey = hotkey; }

}  // namespace sim

DWORD WINAPI GetCurrentProcessId() { return W().processId; }

DWORD WINAPI GetTickCount() { return static_cast<DWORD>(W().slept); }

void WINAPI GetStartupInfoA(LPSTARTUPINFOA lpStartupInfo) {
  *lpStartupInfo = STARTUPINFOA{};
  lpStartupInfo->cb = sizeof(STARTUPINFOA);
  if (W().startupHotkey != 0) {
    lpStartupInfo->dwFlags = STARTF_USEHOTKEY;
    lpStartupInfo->hStdInput = AsHandle<HANDLE>(W().startupHotkey);
  }
}

LPSTR WINAPI GetCommandLineA() { return &W().commandLine[0]; }

// Its own module, and the window manager's, are loaded; nothing else is.
HMODULE WINAPI GetModuleHandleA(LPCSTR lpModuleName) {
  if (lpModuleName == nullptr) return AsHandle<HMODULE>(kInstanceValue);
  if (FoldCase(lpModuleName) == "user32.dll") return AsHandle<HMODULE>(kUser32Value);
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

// Of the window manager, only what the program looks up by name.
FARPROC WINAPI GetProcAddress(HMODULE hModule, LPCSTR lpProcName) {
  if (HandleValue(hModule) == kUser32Value && lpProcName != nullptr &&
      std::strcmp(lpProcName, "GetDpiForWindow") == 0 && W().windowDpiKnown)
    return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&GetDpiForWindow));
  SetLastError(ERROR_PROC_NOT_FOUND);
  return nullptr;
}

// The program's own file, cut to fit as Windows does.
DWORD WINAPI GetModuleFileNameA(HMODULE, LPSTR lpFilename, DWORD nSize) {
  if (nSize == 0) return 0;
  const std::string &path = W().moduleFileName;
  const std::size_t count = std::min<std::size_t>(path.size(), nSize - 1);
  std::memcpy(lpFilename, path.data(), count);
  lpFilename[count] = '\0';
  return static_cast<DWORD>(count);
}

BOOL WINAPI GetCursorPos(LPPOINT lpPoint) {
  if (lpPoint == nullptr) return FALSE;
  *lpPoint = W().cursor;
  return TRUE;
}

namespace sim::detail {

void ClockMoves(int ms) {
  const int from = W().slept;
  W().slept += ms;
  if (W().activationPending) {
    W().activationPending = false;
    MoveForeground(DesktopWindow());
    Log("foreground desktop");
  }
  const HWND asked = W().activationTarget;
  if (asked != nullptr && W().slept >= W().activationDueAt) {
    W().activationTarget = nullptr;
    if (LiveWindow(asked) != nullptr) {
      MoveForeground(asked);
      Log(std::string("foreground ") + Who(asked));
    }
  }
  TimePassed(from);
}

}  // namespace sim::detail

void WINAPI Sleep(DWORD dwMilliseconds) {
  Log("Sleep " + std::to_string(dwMilliseconds));
  ClockMoves(static_cast<int>(dwMilliseconds) + W().load);
}
