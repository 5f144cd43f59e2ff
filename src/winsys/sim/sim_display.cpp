// The display: one screen whose pixels per inch a test sets.
#include "sim_state.h"

using namespace sim::detail;

namespace sim {

void SetDpi(int dpi) { W().dpi = dpi; }
int LiveScreenDCs() { return W().liveScreenDCs; }

}  // namespace sim

namespace {
// The one screen context handed out; a real one is a handle of its own
// each time, but nothing here draws.
HDC ScreenDC() { return AsHandle<HDC>(0x0D0C); }
}  // namespace

HDC WINAPI GetDC(HWND hWnd) {
  if (hWnd != nullptr) return nullptr;  // only the screen's is simulated
  W().liveScreenDCs++;
  return ScreenDC();
}

int WINAPI ReleaseDC(HWND, HDC hDC) {
  if (hDC != ScreenDC() || W().liveScreenDCs == 0) return 0;
  W().liveScreenDCs--;
  return 1;
}

int WINAPI GetDeviceCaps(HDC hdc, int index) {
  if (hdc != ScreenDC()) return 0;
  return index == LOGPIXELSX || index == LOGPIXELSY ? W().dpi : 0;
}
