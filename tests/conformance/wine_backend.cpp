// The suite under Wine: roles (this exe started again), a scratch folder
// for each case, and what a case leaves behind undone before the next.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "backend.h"
#include "conformance.h"
#include "peers.h"

namespace conformance {

namespace {

constexpr char kReadyVariable[] = "TOBREL_CONFORMANCE_READY";

std::vector<RoleProcess> g_roles;
std::vector<std::string> g_classes;
std::string g_scratch;
int g_events = 0;

std::string ScratchFolder() {
  if (g_scratch.empty()) {
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    g_scratch = std::string(temp) + "tobrel-conformance-" + std::to_string(GetCurrentProcessId());
  }
  return g_scratch;
}

void RemoveContents(const std::string &folder) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::string name = found.cFileName;
    if (name == "." || name == "..") continue;
    const std::string path = folder + "\\" + name;
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      RemoveContents(path);
      RemoveDirectoryA(path.c_str());
    } else {
      DeleteFileA(path.c_str());
    }
  } while (FindNextFileA(search, &found));
  FindClose(search);
}

BOOL CALLBACK DestroyThreadWindow(HWND window, LPARAM) {
  DestroyWindow(window);
  return TRUE;
}

std::string Quoted(const std::string &arg) {
  std::string out = "\"";
  for (char c : arg) {
    if (c == '"') out += '\\';
    out += c;
  }
  return out + "\"";
}

// A case that hangs ends the run, naming itself.
constexpr DWORD kCaseLimitMs = 60000;
HANDLE g_caseDone = nullptr;
std::string g_caseName;

DWORD WINAPI Watchdog(LPVOID) {
  if (WaitForSingleObject(g_caseDone, kCaseLimitMs) == WAIT_TIMEOUT) {
    std::printf("FAIL %s: still running after %lu s\n", g_caseName.c_str(),
                static_cast<unsigned long>(kCaseLimitMs / 1000));
    std::fflush(stdout);
    for (RoleProcess &role : g_roles) TerminateProcess(role.process, 1);
    ExitProcess(3);
  }
  return 0;
}

HANDLE g_watchdog = nullptr;

}  // namespace

void StartCase(const std::string &name) {
  CreateDirectoryA(ScratchFolder().c_str(), nullptr);
  g_caseName = name;
  if (g_caseDone == nullptr) g_caseDone = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  ResetEvent(g_caseDone);
  g_watchdog = CreateThread(nullptr, 0, Watchdog, nullptr, 0, nullptr);
}

void EndCase() {
  SetEvent(g_caseDone);
  WaitForSingleObject(g_watchdog, INFINITE);
  CloseHandle(g_watchdog);
  peers::EndAll();
  for (RoleProcess &role : g_roles) EndRole(role);
  g_roles.clear();
  EnumThreadWindows(GetCurrentThreadId(), DestroyThreadWindow, 0);
  for (const std::string &name : g_classes)
    UnregisterClassA(name.c_str(), GetModuleHandleA(nullptr));
  g_classes.clear();
  // What the case left queued, a quit included, goes with it.
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
  RemoveContents(ScratchFolder());
}

std::string ScratchPath(const std::string &name) { return ScratchFolder() + "\\" + name; }

void RegisterCaseClass(const char *name, WNDPROC proc) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = proc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = name;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  if (RegisterClassA(&wc) != 0) g_classes.push_back(name);
}

HWND MakeWindow(const char *className, const char *caption, DWORD style, HWND parent) {
  return CreateWindowExA(0, className, caption, style, 10, 10, 200, 100, parent, nullptr,
                         GetModuleHandleA(nullptr), nullptr);
}

bool StartRole(const std::string &name, const std::vector<std::string> &args, RoleProcess &out,
               WORD shortcutKey) {
  out = RoleProcess{};
  char exe[MAX_PATH];
  GetModuleFileNameA(nullptr, exe, sizeof exe);
  std::string line = Quoted(exe) + " --role " + Quoted(name);
  for (const std::string &arg : args) line += " " + Quoted(arg);
  const std::string eventName = "tobrel-conformance-ready-" +
                                std::to_string(GetCurrentProcessId()) + "-" +
                                std::to_string(++g_events);
  HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, eventName.c_str());
  SetEnvironmentVariableA(kReadyVariable, eventName.c_str());
  STARTUPINFOA si{};
  si.cb = sizeof si;
  if (shortcutKey != 0) {
    si.dwFlags = STARTF_USEHOTKEY;
    si.hStdInput = reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(shortcutKey));
  }
  PROCESS_INFORMATION pi{};
  const BOOL started =
      CreateProcessA(exe, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
  SetEnvironmentVariableA(kReadyVariable, nullptr);
  if (!started) {
    CloseHandle(ready);
    return false;
  }
  CloseHandle(pi.hThread);
  out.process = pi.hProcess;
  out.id = pi.dwProcessId;
  out.thread = pi.dwThreadId;
  g_roles.push_back(out);
  HANDLE both[] = {ready, pi.hProcess};
  const DWORD woke = WaitForMultipleObjects(2, both, FALSE, 10000);
  CloseHandle(ready);
  return woke == WAIT_OBJECT_0;
}

DWORD WaitRole(const RoleProcess &role, DWORD ms) {
  WaitForSingleObject(role.process, ms);
  DWORD code = STILL_ACTIVE;
  GetExitCodeProcess(role.process, &code);
  return code;
}

void EndRole(RoleProcess &role) {
  const HANDLE process = role.process;
  role = RoleProcess{};
  if (process == nullptr) return;
  for (RoleProcess &kept : g_roles) {
    if (kept.process == process) kept = RoleProcess{};
  }
  TerminateProcess(process, 1);
  WaitForSingleObject(process, 10000);
  CloseHandle(process);
}

void RoleReady() {
  const char *name = std::getenv(kReadyVariable);
  if (name == nullptr) return;
  HANDLE ready = OpenEventA(EVENT_MODIFY_STATE, FALSE, name);
  if (ready == nullptr) return;
  SetEvent(ready);
  CloseHandle(ready);
}

}  // namespace conformance
