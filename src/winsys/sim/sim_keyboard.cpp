// The keyboard: keys the user holds, keys the program presses, and which
// thread each pressed key reaches.
#include <cstdio>

#include "sim_state.h"

using namespace sim;
using namespace sim::detail;

namespace {

bool Down(BYTE vk) {
  auto held = W().heldKeys.find(vk);
  if (held != W().heldKeys.end() && held->second > W().slept) return true;
  return W().pressedKeys.count(vk) != 0;
}

}  // namespace

namespace sim {

void HoldKey(BYTE vk, int releaseAtMs) { W().heldKeys[vk] = releaseAtMs; }

std::vector<BYTE> KeysDown() {
  std::vector<BYTE> down;
  for (int vk = 1; vk < 0x100; ++vk) {
    if (Down(static_cast<BYTE>(vk))) down.push_back(static_cast<BYTE>(vk));
  }
  return down;
}

}  // namespace sim

namespace sim::detail {

bool KeyDown(BYTE vk) {
  switch (vk) {
    case VK_SHIFT:
      return Down(VK_SHIFT) || Down(VK_LSHIFT) || Down(VK_RSHIFT);
    case VK_CONTROL:
      return Down(VK_CONTROL) || Down(VK_LCONTROL) || Down(VK_RCONTROL);
    case VK_MENU:
      return Down(VK_MENU) || Down(VK_LMENU) || Down(VK_RMENU);
    default:
      return Down(vk);
  }
}

}  // namespace sim::detail

SHORT WINAPI GetAsyncKeyState(int vKey) {
  if (vKey <= 0 || vKey >= 0x100) return 0;
  return KeyDown(static_cast<BYTE>(vKey)) ? static_cast<SHORT>(0x8000) : 0;
}

void WINAPI keybd_event(BYTE bVk, BYTE, DWORD dwFlags, ULONG_PTR) {
  const bool up = (dwFlags & KEYEVENTF_KEYUP) != 0;
  char line[40];
  std::snprintf(line, sizeof line, "keybd_event %02X %s", bVk, up ? "up" : "down");
  Log(line);
  W().programPressedKeys = true;
  if (up) {
    W().pressedKeys.erase(bVk);
  } else {
    W().pressedKeys.insert(bVk);
  }
  // Keys reach the thread of the foreground window, which handles them
  // when it runs: another process's, or the program's own.
  KeyPressed(bVk, up, W().slept);
  const WindowRec *front = LiveWindow(W().foreground);
  // The program's own window in front gets them in its queue, Alt's as
  // system keys.
  if (front != nullptr && front->thread == kProgramThread) {
    const bool alt = KeyDown(VK_MENU) || bVk == VK_MENU || bVk == VK_LMENU || bVk == VK_RMENU;
    const HWND focus = FocusOf(kProgramThread);
    Input(focus != nullptr ? focus : front->hwnd,
          alt ? (up ? WM_SYSKEYUP : WM_SYSKEYDOWN) : (up ? WM_KEYUP : WM_KEYDOWN), bVk);
  }
}
