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

// Its window's accelerator: only while that window is in front, restored
// and enabled.
bool AltKMovesTheFocus(const KeyInput &key) {
  const WindowRec *window = KnownWindow(W().host->window);
  return key.vk == kVkK && !key.up && W().hostAltDown && !key.ctrlShiftOrWin &&
         !W().hostIgnoresAltK && key.toMainWindow && !window->minimized && window->enabled;
}

void HostHandles(const KeyInput &key) {
  if (key.vk == VK_MENU || key.vk == VK_LMENU || key.vk == VK_RMENU) {
    W().hostAltDown = !key.up;
    return;
  }
  if (!AltKMovesTheFocus(key)) return;
  const std::size_t later = static_cast<std::size_t>(++W().hostAltKs) - 2;
  if (W().hostAltKs >= 2 && later < W().hostTextsAtAltK.size())
    KnownWindow(W().host->field)->text = W().hostTextsAtAltK[later];
  W().focus[kHostThread] = W().host->field;
}

bool BusyAt(int t) { return t >= W().hostBusyFrom && t < W().hostBusyUntil; }

// When the host has handled the key: its reaction time from the press, or
// from the end of a busy spell that cut into it.
int HandledAt(const KeyInput &key) {
  const int ready = key.pressedAt + kHostReactionMs;
  const bool cut = W().hostBusyFrom < ready && W().hostBusyUntil > key.pressedAt;
  if (!cut) return ready;
  return W().hostBusyUntil == kForever ? kForever : W().hostBusyUntil + kHostReactionMs;
}

// The host's thread, as other processes meet it: its messages wait while it
// is busy, and a program below its integrity level reaches none of it.
class HostPeer : public Peer {
 public:
  void ProgramWaits(Wait wait) override {
    if (wait != Wait::kPeek) HostRuns(true);
    if (wait == Wait::kMenu && W().hostTextInTheMenu && W().host)
      KnownWindow(W().host->field)->text = *std::exchange(W().hostTextInTheMenu, std::nullopt);
  }
  std::optional<Reply> Sent(HWND window, UINT) override {
    const WindowRec *w = LiveWindow(window);
    if (w == nullptr || !IsHostWindow(*w)) return std::nullopt;
    Reply reply;
    if (HostOutOfReach()) {
      reply.error = ERROR_ACCESS_DENIED;  // UIPI
    } else {
      reply.waitMs = HostAnswersIn();
      if (reply.waitMs > 0) reply.silentMs = W().slept - W().hostBusyFrom;
    }
    return reply;
  }
  bool Runs(DWORD processId) const override { return W().host && processId == HostProcessId(); }
};

}  // namespace

namespace sim::detail {

void HostReceivesKey(BYTE vk, bool up, int at) {
  if (!W().host) return;
  const bool ctrlShiftOrWin =
      KeyDown(VK_CONTROL) || KeyDown(VK_SHIFT) || KeyDown(VK_LWIN) || KeyDown(VK_RWIN);
  W().hostInput.push_back(KeyInput{vk, up, at, ctrlShiftOrWin, W().foreground == W().host->window});
}

void HostGetsAltKFromAnotherProcess(int at) {
  const WindowRec *front = LiveWindow(W().foreground);
  if (front == nullptr || front->thread != kHostThread) return;
  HostReceivesKey(VK_MENU, false, at);
  HostReceivesKey(kVkK, false, at);
  HostReceivesKey(kVkK, true, at);
  HostReceivesKey(VK_MENU, true, at);
}

void HostRuns(bool waitsForMessages) {
  std::deque<KeyInput> &input = W().hostInput;
  while (!input.empty()) {
    const int handledAt = HandledAt(input.front());
    // Waiting for the user, the program lets any amount of time pass.
    if (handledAt == kForever || (!waitsForMessages && handledAt > W().slept)) return;
    const KeyInput key = input.front();
    input.pop_front();
    HostHandles(key);
  }
}

bool IsHostWindow(const WindowRec &w) { return W().host && w.thread == kHostThread; }

int HostAnswersIn() {
  if (!BusyAt(W().slept)) return 0;
  return W().hostBusyUntil == kForever ? kForever : W().hostBusyUntil - W().slept;
}

bool HostOutOfReach() { return W().hostElevated && !W().programElevated; }

DWORD HostProcessId() { return 1000 + kHostThread; }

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
  MoveForeground(host.window);
  W().focus[kHostThread] = host.other;
  W().hostAltKs = 0;
  if (!W().hostPeer) {
    AddPeer<HostPeer>();
    W().hostPeer = true;
  }
  return host;
}

Host StartOtherApp(const std::string &className, const std::string &fieldText,
                   bool windowKeepsFocus) {
  Host app;
  app.window = NewForeignWindow(kOtherThread, nullptr, className, className, false);
  app.field = NewForeignWindow(kOtherThread, app.window, "Edit", fieldText, true);
  MoveForeground(app.window);
  W().focus[kOtherThread] = windowKeepsFocus ? app.window : app.field;
  return app;
}

void SetAnswering(HWND control, bool answers) {
  if (WindowRec *w = KnownWindow(control)) w->answers = answers;
}

void SetHostIgnoresAltK(bool ignores) { W().hostIgnoresAltK = ignores; }
void SetHostFocus(HWND window) { W().focus[kHostThread] = window; }
void SetHostTextsAtAltK(const std::vector<std::string> &texts) { W().hostTextsAtAltK = texts; }
void HostChangesItsFieldInTheMenu(const std::string &text) { W().hostTextInTheMenu = text; }

void MinimizeHost() {
  WindowRec &window = *KnownWindow(W().host->window);
  window.minimized = true;
  auto inactive = W().focusWhileInactive.find(kHostThread);
  window.lastFocus = FocusOf(kHostThread) != nullptr            ? FocusOf(kHostThread)
                     : inactive != W().focusWhileInactive.end() ? inactive->second
                                                                : nullptr;
  W().focus[kHostThread] = window.hwnd;
}

void DisableHost() { KnownWindow(W().host->window)->enabled = false; }

HWND HostShowsDialog(const std::string &text) {
  DisableHost();
  HWND dialog = NewForeignWindow(kHostThread, nullptr, "#32770", "vqhost dialog", false);
  HWND edit = NewForeignWindow(kHostThread, dialog, "Edit", text, true);
  MoveForeground(dialog);
  W().focus[kHostThread] = edit;
  return edit;
}

void HostBusy(int fromMs, int untilMs) {
  W().hostBusyFrom = fromMs;
  W().hostBusyUntil = untilMs;
}

void HostRunsAsAdministrator(bool levelKnown) {
  W().hostElevated = true;
  W().hostLevelKnown = levelKnown;
}

void ProgramRunsAsAdministrator() { W().programElevated = true; }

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
