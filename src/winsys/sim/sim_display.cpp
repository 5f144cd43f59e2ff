// The display: one screen whose pixels per inch a test sets.
#include "sim_state.h"

using namespace sim::detail;

namespace sim {

void SetDpi(int dpi) { W().dpi = dpi; }
int LiveScreenDCs() { return static_cast<int>(W().screenDCs.size()); }

}  // namespace sim

// Screen contexts are handles of their own, as on Windows; nothing draws
// on them.
HDC WINAPI GetDC(HWND hWnd) {
  if (hWnd != nullptr) return nullptr;  // only the screen's is simulated
  const UINT_PTR h = NewHandle();
  W().screenDCs.insert(h);
  return AsHandle<HDC>(h);
}

int WINAPI ReleaseDC(HWND, HDC hDC) { return W().screenDCs.erase(HandleValue(hDC)) != 0 ? 1 : 0; }

// The program asks for the vertical density only.
int WINAPI GetDeviceCaps(HDC hdc, int index) {
  if (W().screenDCs.count(HandleValue(hdc)) == 0) return 0;
  return index == LOGPIXELSY ? W().dpi : 0;
}
