// The display: one screen, and the monitor windows open on, whose pixels
// per inch a test sets.
#include "sim_state.h"

using namespace sim::detail;

namespace sim {

void DragShownWindowToDpi(int dpi) { W().dragToDpi = dpi; }

void SetDpi(int dpi) { W().dpi = dpi; }
void SetMonitorDpi(int dpi, bool systemTells) {
  W().monitorDpi = dpi;
  W().windowDpiKnown = systemTells;
}
int LiveScreenDCs() { return static_cast<int>(W().screenDCs.size()); }

}  // namespace sim

// Screen contexts are handles of their own, as on Windows; nothing draws
// on them.
HDC WINAPI GetDC(HWND hWnd) {
  Log("GetDC");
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

// 0 for a handle that names no window, as on Windows.
UINT WINAPI GetDpiForWindow(HWND hwnd) {
  const WindowRec *w = LiveWindow(hwnd);
  return w != nullptr ? static_cast<UINT>(w->dpi) : 0;
}

// As Windows: the 64-bit product divided and rounded half away from zero;
// -1 for a zero divisor or a result that does not fit.
int WINAPI MulDiv(int nNumber, int nNumerator, int nDenominator) {
  if (nDenominator == 0) return -1;
  long long product = static_cast<long long>(nNumber) * nNumerator;
  long long divisor = nDenominator;
  if (divisor < 0) {
    product = -product;
    divisor = -divisor;
  }
  const long long result = (product >= 0 ? product + divisor / 2 : product - divisor / 2) / divisor;
  if (result > 2147483647LL || result < -2147483647LL) return -1;
  return static_cast<int>(result);
}
