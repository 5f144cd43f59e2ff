// The kernel object and file peers under Wine: the suite's exe again, in
// the roles below.
#include <cstdlib>
#include <string>
#include <vector>

#include "conformance.h"
#include "kernel_peers.h"

namespace conformance::kernel {

namespace {

std::vector<RoleProcess> g_processes;

DWORD Start(const std::string &role, const std::vector<std::string> &args) {
  RoleProcess process;
  if (!StartRole(role, args, process)) return 0;
  g_processes.push_back(process);
  return process.id;
}

}  // namespace

DWORD StartProcess() { return Start("idle", {}); }
DWORD StartProcessEndingIn(int ms) { return Start("idle", {std::to_string(ms)}); }

// The process is ended from outside, as a crash would end it; its handle
// stays with the suite until the case ends.
void EndProcess(DWORD id) {
  for (const RoleProcess &process : g_processes) {
    if (process.id == id) {
      TerminateProcess(process.process, 1);
      WaitForSingleObject(process.process, 10000);
    }
  }
}

void ProcessDiesHoldingMutex(const std::string &name) {
  RoleProcess process;
  if (StartRole("die_holding_mutex", {name}, process)) WaitRole(process, 10000);
}

DWORD ProcessMaps(const std::string &name) { return Start("map", {name}); }

void ProcessHoldsOpen(const std::string &path, DWORD access, DWORD share, int forMs) {
  std::vector<std::string> args = {path, std::to_string(access), std::to_string(share)};
  if (forMs >= 0) args.push_back(std::to_string(forMs));
  Start("hold_open", args);
}

void MakeFolder(const std::string &path) { CreateDirectoryA(path.c_str(), nullptr); }
void MakeReadOnly(const std::string &path) {
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
}

// Wine maps Z: to the Unix root, whose /usr only root may write.
std::string FolderWithoutTheRightToCreate() {
  const std::string folder = "Z:\\usr";
  const std::string probe = folder + "\\tobrel-conformance.probe";
  HANDLE h = CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_ACCESS_DENIED ? folder : "";
  CloseHandle(h);
  DeleteFileA(probe.c_str());
  return "";
}

}  // namespace conformance::kernel

// Runs until it is ended, or for the milliseconds given.
CONFORMANCE_ROLE(idle) {
  conformance::RoleReady();
  Sleep(argc > 0 ? static_cast<DWORD>(std::atoi(argv[0])) : INFINITE);
  return 0;
}

// Ends as soon as it holds the mutex: the system abandons it.
CONFORMANCE_ROLE(die_holding_mutex) {
  if (argc < 1) return 2;
  HANDLE mutex = CreateMutexA(nullptr, FALSE, argv[0]);
  if (WaitForSingleObject(mutex, 10000) != WAIT_OBJECT_0) return 1;
  conformance::RoleReady();
  ExitProcess(0);
}

CONFORMANCE_ROLE(map) {
  if (argc < 1) return 2;
  HANDLE mapping = OpenFileMappingA(FILE_MAP_WRITE, FALSE, argv[0]);
  if (mapping == nullptr) return 1;
  conformance::RoleReady();
  Sleep(INFINITE);
  return 0;
}

CONFORMANCE_ROLE(hold_open) {
  if (argc < 3) return 2;
  HANDLE file =
      CreateFileA(argv[0], std::strtoul(argv[1], nullptr, 10), std::strtoul(argv[2], nullptr, 10),
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  conformance::RoleReady();
  // For good, or for the milliseconds given: the process then ends, and
  // the system closes the file.
  Sleep(argc > 3 ? static_cast<DWORD>(std::atoi(argv[3])) : INFINITE);
  return 0;
}
