// The kernel object and file peers on the simulated desktop.
#include "kernel_peers.h"
#include "sim/sim.h"

namespace conformance::kernel {

DWORD StartProcess() { return sim::StartProcess(); }
void EndProcess(DWORD id) { sim::EndProcess(id, true); }
DWORD StartProcessEndingIn(int ms) { return sim::StartProcess(sim::SleptMilliseconds() + ms); }

void ProcessDiesHoldingMutex(const std::string &name) {
  sim::AnotherProcessDiedHolding(name, false);
}
DWORD ProcessMaps(const std::string &name) { return sim::AnotherProcessMaps(name); }
void ProcessHoldsOpen(const std::string &path, DWORD access, DWORD share, int forMs) {
  sim::HoldOpen(path, access, share, forMs < 0 ? sim::kForever : sim::SleptMilliseconds() + forMs);
}

void MakeFolder(const std::string &path) { sim::PutDirectory(path); }
void MakeReadOnly(const std::string &path) { sim::SetReadOnly(path, true); }

std::string FolderWithoutTheRightToCreate() {
  const std::string folder = "C:\\locked";
  sim::DenyCreate(folder);
  return folder;
}

}  // namespace conformance::kernel
