// A process that dies in the middle of its file work, the way a crash or a
// kill would leave the disk.
#include "sim_state.h"

using namespace sim::detail;

namespace sim {

void DieAtFileOperation(int n) { W().dieAtFileOperation = W().fileOperations + n; }
int FileOperations() { return W().fileOperations; }
bool Died() { return W().dead; }

}  // namespace sim

namespace sim::detail {

bool FileOperationAfterDeath() {
  if (W().dead) return true;
  BeforeFileOperation(W().fileOperations + 1);
  if (++W().fileOperations == W().dieAtFileOperation) {
    W().dead = true;
    // The system closes a dead process's handles and views; its mutexes
    // are left abandoned, and its entry in the runs' register taken.
    W().handles.clear();
    W().mutexes.clear();
    W().mutexOwners.clear();
    W().processHandles.clear();
    W().tokens.clear();
    W().mappings.clear();
    W().views.clear();
    Log("process dies");
  }
  return W().dead;
}

}  // namespace sim::detail
