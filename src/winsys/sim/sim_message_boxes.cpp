// Message boxes: shown, run modally until the queue is drained, closed
// with OK; and the system's beeps.
#include "sim_state.h"

using namespace sim;
using namespace sim::detail;

namespace sim {

const std::vector<ShownBox> &Boxes() { return W().boxes; }
const std::vector<UINT> &Beeps() { return W().beeps; }

}  // namespace sim

int WINAPI MessageBoxA(HWND, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
  ShownBox box;
  box.text = lpText != nullptr ? lpText : "";
  box.caption = lpCaption != nullptr ? lpCaption : "Error";
  box.type = uType;
  box.closedByQuit = W().quitPending;
  W().boxes.push_back(box);
  Log("MessageBoxA open");
  if (box.closedByQuit) {
    DispatchQueued();
    Log("MessageBoxA closed by the quit");
    return IDOK;
  }
  ProgramWaits(Wait::kBox);
  DispatchQueued();
  Log("MessageBoxA closed");
  return IDOK;
}

BOOL WINAPI MessageBeep(UINT uType) {
  Log("MessageBeep " + std::to_string(uType));
  W().beeps.push_back(uType);
  return TRUE;
}
