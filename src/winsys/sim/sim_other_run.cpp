// Another run of the program on the desktop, and what one run needs to
// find it, talk to it and wait for it: window classes and registered
// messages, processes and mutexes.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "sim_state.h"

using namespace sim;
using namespace sim::detail;

namespace {

constexpr UINT kFirstRegisteredMessage = 0xC000;

// Registered messages belong to the session, not to one run: the program
// keeps what it once registered, so they outlive a Reset.
std::vector<std::string> &RegisteredMessages() {
  static std::vector<std::string> names;
  return names;
}

constexpr DWORD kOtherRunProcess = 1000 + kOtherRunThread;

void EndOtherRun() {
  OtherRunRec &run = *W().otherRun;
  PutFile(run.historyFile, run.savedHistory);
  if (W().foreground == run.form) W().activationPending = true;
  EndThread(kOtherRunThread);
  run.ended = true;
  Log("other run ends");
}

// The other run answers the program's own request, whatever it registered
// it as: it is the same program.
LRESULT OtherRunMessage() {
  OtherRunRec &run = *W().otherRun;
  if (!run.inMenu) return FALSE;
  Log("other run closes its menu");
  EndOtherRun();
  return TRUE;
}

bool IsOtherRunForm(HWND h) {
  return W().otherRun && !W().otherRun->ended && W().otherRun->form == h;
}

}  // namespace

namespace sim {

HWND StartOtherRun(bool inMenu, const std::string &historyFile, const std::string &savedHistory) {
  OtherRunRec run;
  run.form = NewForeignWindow(kOtherRunThread, nullptr, "Ttobrel", "tobrel", false);
  KnownWindow(run.form)->visible = !inMenu;
  KnownWindow(run.form)->everShown = !inMenu;
  run.inMenu = inMenu;
  run.historyFile = historyFile;
  run.savedHistory = savedHistory;
  W().otherRun = run;
  W().foreground = run.form;
  W().focus[kOtherRunThread] = run.form;
  return run.form;
}

bool OtherRunEnded() { return W().otherRun && W().otherRun->ended; }

void LaterRunAsks() { W().laterRunAsks = true; }
std::optional<LRESULT> LaterRunAnswer() { return W().laterRunAnswer; }

}  // namespace sim

namespace sim::detail {

void LaterRunMayAsk() {
  if (!W().laterRunAsks || RegisteredMessages().empty()) return;
  for (auto &entry : W().windows) {
    WindowRec &w = entry.second;
    if (w.thread != kProgramThread || !w.alive || !w.created || w.parent != nullptr ||
        w.className != "Ttobrel")
      continue;
    W().laterRunAsks = false;
    Log("later run asks");
    W().laterRunAnswer = CallProgramWindow(w, kFirstRegisteredMessage, 0, 0);
    return;
  }
}

}  // namespace sim::detail

namespace sim::detail {

bool CloseKernelObject(HANDLE handle) {
  const UINT_PTR value = HandleValue(handle);
  if (W().processHandles.erase(value) == 0 && W().mutexes.erase(value) == 0) return false;
  Log("CloseHandle kernel object");
  return true;
}

}  // namespace sim::detail

// By class only, as FindWindowA: the program names no title.
HWND WINAPI FindWindowExA(HWND hWndParent, HWND hWndChildAfter, LPCSTR lpszClass, LPCSTR) {
  Log(std::string("FindWindowExA ") + (lpszClass != nullptr ? lpszClass : ""));
  const std::string cls = lpszClass != nullptr ? FoldCase(lpszClass) : std::string();
  auto it = W().windows.begin();
  if (hWndChildAfter != nullptr) {
    it = W().windows.find(HandleValue(hWndChildAfter));
    if (it == W().windows.end()) return nullptr;
    ++it;
  }
  for (; it != W().windows.end(); ++it) {
    const WindowRec &w = it->second;
    if (!w.alive || !w.created || w.parent != hWndParent) continue;
    if (lpszClass != nullptr && FoldCase(w.className) != cls) continue;
    return w.hwnd;
  }
  return nullptr;
}

int WINAPI GetClassNameA(HWND hWnd, LPSTR lpClassName, int nMaxCount) {
  const WindowRec *w = LiveWindow(hWnd);
  if (w == nullptr || lpClassName == nullptr || nMaxCount <= 0) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  const std::size_t count = std::min(w->className.size(), static_cast<std::size_t>(nMaxCount - 1));
  std::memcpy(lpClassName, w->className.data(), count);
  lpClassName[count] = '\0';
  return static_cast<int>(count);
}

UINT WINAPI RegisterWindowMessageA(LPCSTR lpString) {
  if (lpString == nullptr || *lpString == '\0') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::vector<std::string> &names = RegisteredMessages();
  const std::string folded = FoldCase(lpString);
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == folded) return kFirstRegisteredMessage + static_cast<UINT>(i);
  }
  names.push_back(folded);
  return kFirstRegisteredMessage + static_cast<UINT>(names.size() - 1);
}

LRESULT WINAPI SendMessageTimeoutA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam, UINT,
                                   UINT uTimeout, PDWORD_PTR lpdwResult) {
  char line[64];
  std::snprintf(line, sizeof line, "SendMessageTimeoutA %s 0x%04X %u", Who(hWnd), Msg, uTimeout);
  Log(line);
  LRESULT result = 0;
  if (IsOtherRunForm(hWnd) && Msg >= kFirstRegisteredMessage) {
    result = OtherRunMessage();
  } else if (LiveWindow(hWnd) != nullptr) {
    result = SendMessageA(hWnd, Msg, wParam, lParam);
  } else {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (lpdwResult != nullptr) *lpdwResult = static_cast<DWORD_PTR>(result);
  return 1;
}

HANDLE WINAPI OpenProcess(DWORD, BOOL, DWORD dwProcessId) {
  Log("OpenProcess " + std::to_string(dwProcessId));
  const bool running = dwProcessId == kOtherRunProcess && W().otherRun && !W().otherRun->ended;
  if (!running) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const UINT_PTR h = NewHandle();
  W().processHandles[h] = dwProcessId;
  return AsHandle<HANDLE>(h);
}

HANDLE WINAPI CreateMutexA(LPSECURITY_ATTRIBUTES, BOOL, LPCSTR lpName) {
  Log(std::string("CreateMutexA ") + (lpName != nullptr ? lpName : ""));
  const UINT_PTR h = NewHandle();
  W().mutexes.insert(h);
  return AsHandle<HANDLE>(h);
}

// The other run holds no lock here: a mutex is always free to take.
BOOL WINAPI ReleaseMutex(HANDLE hMutex) {
  Log("ReleaseMutex");
  if (W().mutexes.count(HandleValue(hMutex)) != 0) return TRUE;
  SetLastError(ERROR_INVALID_HANDLE);
  return FALSE;
}

DWORD WINAPI WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds) {
  const UINT_PTR value = HandleValue(hHandle);
  if (W().mutexes.count(value) != 0) {
    Log("WaitForSingleObject mutex");
    return WAIT_OBJECT_0;
  }
  auto process = W().processHandles.find(value);
  if (process == W().processHandles.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  Log("WaitForSingleObject process " + std::to_string(dwMilliseconds));
  if (process->second == kOtherRunProcess && OtherRunEnded()) return WAIT_OBJECT_0;
  ClockMoves(static_cast<int>(dwMilliseconds));
  return WAIT_TIMEOUT;
}

BOOL WINAPI EndMenu() {
  Log("EndMenu");
  W().menuOpen = false;
  return TRUE;
}
