// The other processes the kernel object and file cases meet, and the
// set-up those cases need beyond the calls they test: natively the
// simulated desktop's controls, under Wine the suite's exe in a role.
#pragma once

#include <string>

#include "winsys.h"

namespace conformance::kernel {

// A process started after this one; it runs until EndProcess. The suite
// keeps a handle of it, so its object outlives its end.
DWORD StartProcess();
void EndProcess(DWORD id);
// A process that ends by itself `ms` after it started.
DWORD StartProcessEndingIn(int ms);

// A process takes the named mutex and ends without letting go.
void ProcessDiesHoldingMutex(const std::string &name);
// A process opens the named shared memory (which exists) and keeps it open
// until EndProcess.
DWORD ProcessMaps(const std::string &name);
// A process opens the file (which exists) with this access and share mode
// and keeps it open until the case ends, or for `forMs`, then ends.
void ProcessHoldsOpen(const std::string &path, DWORD access, DWORD share, int forMs = -1);

void MakeFolder(const std::string &path);
void MakeReadOnly(const std::string &path);
// A folder that exists and in which this process may not create a file, or
// "" when there is none (as when it may write everywhere).
std::string FolderWithoutTheRightToCreate();

}  // namespace conformance::kernel
