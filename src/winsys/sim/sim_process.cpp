// The program's process: command line, module, cursor, time and the
// thread's last error.
#include <cstring>

#include "sim_state.h"

using namespace sim::detail;

namespace sim {

void SetCommandLine(const std::string &line) { W().commandLine = line; }
void SetModuleFileName(const std::string &path) { W().moduleFileName = path; }
void SetCursor(int x, int y) { W().cursor = POINT{x, y}; }
void SetProcessId(DWORD id) { W().processId = id; }
int SleptMilliseconds() { return W().slept; }

}  // namespace sim

LPSTR WINAPI GetCommandLineA() { return &W().commandLine[0]; }

HMODULE WINAPI GetModuleHandleA(LPCSTR lpModuleName) {
  if (lpModuleName == nullptr) return AsHandle<HMODULE>(kInstanceValue);
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

// As Windows since Vista: a name that does not fit is cut to nSize - 1
// bytes plus the NUL, and nSize comes back with ERROR_INSUFFICIENT_BUFFER.
DWORD WINAPI GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize) {
  if (hModule != nullptr && HandleValue(hModule) != kInstanceValue) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  const std::string &path = W().moduleFileName;
  if (lpFilename == nullptr || nSize == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  if (path.size() < nSize) {
    std::memcpy(lpFilename, path.c_str(), path.size() + 1);
    return static_cast<DWORD>(path.size());
  }
  std::memcpy(lpFilename, path.data(), nSize - 1);
  lpFilename[nSize - 1] = '\0';
  SetLastError(ERROR_INSUFFICIENT_BUFFER);
  return nSize;
}

BOOL WINAPI GetCursorPos(LPPOINT lpPoint) {
  if (lpPoint == nullptr) return FALSE;
  *lpPoint = W().cursor;
  return TRUE;
}

void WINAPI Sleep(DWORD dwMilliseconds) {
  W().slept += static_cast<int>(dwMilliseconds);
  Log("Sleep " + std::to_string(dwMilliseconds));
}

DWORD WINAPI GetLastError() { return W().lastError; }
void WINAPI SetLastError(DWORD dwErrCode) { W().lastError = dwErrCode; }
