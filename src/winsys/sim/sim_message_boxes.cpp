// Message boxes: shown, run modally until the queue is drained, closed
// with OK.
#include "sim_state.h"

using namespace sim;
using namespace sim::detail;

namespace sim {

const std::vector<ShownBox> &Boxes() { return W().boxes; }

}  // namespace sim

int WINAPI MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
  // Windows shows nothing for an owner that no longer exists.
  if (hWnd != nullptr && LiveWindow(hWnd) == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    Log("MessageBoxA invalid owner");
    return 0;
  }
  ShownBox box;
  box.owner = hWnd;
  box.text = lpText != nullptr ? lpText : "";
  box.caption = lpCaption != nullptr ? lpCaption : "Error";
  box.type = uType;
  W().boxes.push_back(box);
  Log("MessageBoxA open");
  DispatchQueued();
  Log("MessageBoxA closed");
  return IDOK;
}
