// The foreign processes on the desktop: the host with its query field and
// its Alt+K, and any other application.
#include "sim_state.h"

using namespace sim;
using namespace sim::detail;

namespace {

constexpr BYTE kVkK = 0x4B;

// The host may take this long to handle a key, as long as the program
// allows it; the simulated one always takes it all, so a shorter wait shows.
constexpr int kHostReactionMs = 100;

void HostHandles(const KeyInput &key) {
  if (key.vk == VK_MENU || key.vk == VK_LMENU || key.vk == VK_RMENU) {
    W().hostAltDown = !key.up;
    return;
  }
  if (key.vk == kVkK && !key.up && W().hostAltDown && !key.ctrlShiftOrWin && !W().hostIgnoresAltK)
    W().focus[kHostThread] = W().host->field;
}

}  // namespace

namespace sim::detail {

void HostReceivesKey(BYTE vk, bool up) {
  if (!W().host) return;
  const bool ctrlShiftOrWin =
      KeyDown(VK_CONTROL) || KeyDown(VK_SHIFT) || KeyDown(VK_LWIN) || KeyDown(VK_RWIN);
  W().hostInput.push_back(KeyInput{vk, up, W().slept, ctrlShiftOrWin});
}

void HostRuns(bool waitsForMessages) {
  std::deque<KeyInput> &input = W().hostInput;
  while (!input.empty() &&
         (waitsForMessages || input.front().pressedAt + kHostReactionMs <= W().slept)) {
    const KeyInput key = input.front();
    input.pop_front();
    HostHandles(key);
  }
}

}  // namespace sim::detail

namespace sim {

Host StartHost(const std::string &fieldText) {
  CloseHost();
  Host host;
  host.window = NewForeignWindow(kHostThread, nullptr, "VQWindow", "vqhost", false);
  host.field = NewForeignWindow(kHostThread, host.window, "Edit", fieldText, true);
  // Another field with a text of its own, so reading or writing it in
  // place of the query field shows.
  host.other = NewForeignWindow(kHostThread, host.window, "Edit", "Search", true);
  W().host = host;
  W().foreground = host.window;
  W().focus[kHostThread] = host.other;
  return host;
}

Host StartOtherApp(const std::string &className, const std::string &fieldText) {
  Host app;
  app.window = NewForeignWindow(kOtherThread, nullptr, className, className, false);
  app.field = NewForeignWindow(kOtherThread, app.window, "Edit", fieldText, true);
  W().foreground = app.window;
  W().focus[kOtherThread] = app.field;
  return app;
}

void SetAnswering(HWND control, bool answers) {
  if (WindowRec *w = KnownWindow(control)) w->answers = answers;
}

void SetHostIgnoresAltK(bool ignores) { W().hostIgnoresAltK = ignores; }

void CloseHost() {
  if (!W().host) return;
  EndThread(kHostThread);
  W().hostInput.clear();
  W().hostAltDown = false;
  W().host.reset();
}

std::string TextOf(HWND control) {
  const WindowRec *w = KnownWindow(control);
  return w != nullptr ? w->text : std::string();
}

}  // namespace sim
