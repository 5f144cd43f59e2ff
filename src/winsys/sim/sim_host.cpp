// The foreign processes on the desktop: the host with its query field and
// its Alt+K, and any other application.
#include "sim_state.h"

using namespace sim;
using namespace sim::detail;

namespace {

constexpr BYTE kVkK = 0x4B;
constexpr DWORD kHostProcess = 1000 + kHostThread;

// The host may take this long to handle a key, as long as the program
// allows it; the simulated one always takes it all, so a shorter wait shows.
constexpr int kHostReactionMs = 100;

// A key pressed while a window of the host's thread had the foreground,
// not yet handled by that thread.
struct KeyInput {
  BYTE vk = 0;
  bool up = false;
  int pressedAt = 0;            // on the desktop's clock, in milliseconds
  bool ctrlShiftOrWin = false;  // held at the time
  bool toMainWindow = false;    // the host's window was the foreground window
};

// The host's process. Its thread gets through the keys it was sent while
// the program sleeps (those it has had its reaction time for) or waits for
// messages or the user (all of them); its messages wait while it is busy,
// and a program below its integrity level reaches none of it.
class HostPeer : public Peer {
 public:
  // As the tests' controls set them.
  std::optional<Host> host;
  bool ignoresAltK = false;
  int altKs = 0;  // Alt+K presses it took
  std::vector<std::string> textsAtAltK;
  std::optional<std::string> textInTheMenu;
  int busyFrom = 0, busyUntil = 0;  // on the clock, until excluded
  bool elevated = false;
  bool levelKnown = true;

  void Close() {
    if (!host) return;
    EndThread(kHostThread);
    input_.clear();
    altDown_ = false;
    host.reset();
  }

  // Keys reach the thread of the foreground window; UIPI drops injected
  // keys bound for a process at a higher level, silently.
  void KeyPressed(BYTE vk, bool up, int at) override {
    const WindowRec *front = LiveWindow(W().foreground);
    if (!host || front == nullptr || front->thread != kHostThread || AboveTheProgram(kHostThread))
      return;
    const bool ctrlShiftOrWin =
        KeyDown(VK_CONTROL) || KeyDown(VK_SHIFT) || KeyDown(VK_LWIN) || KeyDown(VK_RWIN);
    input_.push_back(KeyInput{vk, up, at, ctrlShiftOrWin, W().foreground == host->window});
  }
  void TakesInput() override { Run(false); }
  void ProgramWaits(Wait wait) override {
    if (wait != Wait::kPeek) Run(true);
    if (wait == Wait::kMenu && textInTheMenu && host)
      KnownWindow(host->field)->text = *std::exchange(textInTheMenu, std::nullopt);
  }
  std::optional<Reply> Sent(HWND window, UINT) override {
    const WindowRec *w = LiveWindow(window);
    if (w == nullptr || !host || w->thread != kHostThread) return std::nullopt;
    Reply reply;
    if (AboveTheProgram(kHostThread)) {
      reply.error = ERROR_ACCESS_DENIED;  // UIPI
    } else {
      reply.waitMs = RunsIn(kHostThread);
      if (reply.waitMs > 0) reply.silentMs = W().slept - busyFrom;
    }
    return reply;
  }
  bool Runs(DWORD processId) const override { return host && processId == kHostProcess; }
  int RunsIn(DWORD thread) const override {
    const bool busy = W().slept >= busyFrom && W().slept < busyUntil;
    if (!host || thread != kHostThread || !busy) return 0;
    return busyUntil == kForever ? kForever : busyUntil - W().slept;
  }
  std::optional<bool> Elevated(DWORD processId) const override {
    if (!host || processId != kHostProcess) return std::nullopt;
    return elevated;
  }
  bool RefusesOpening(DWORD processId) const override {
    return host && processId == kHostProcess && !levelKnown;
  }

 private:
  // When the host has handled the key: its reaction time from the press,
  // or from the end of a busy spell that cut into it.
  int HandledAt(const KeyInput &key) const {
    const int ready = key.pressedAt + kHostReactionMs;
    const bool cut = busyFrom < ready && busyUntil > key.pressedAt;
    if (!cut) return ready;
    return busyUntil == kForever ? kForever : busyUntil + kHostReactionMs;
  }

  void Run(bool waitsForMessages) {
    while (!input_.empty()) {
      const int handledAt = HandledAt(input_.front());
      // Waiting for the user, the program lets any amount of time pass.
      if (handledAt == kForever || (!waitsForMessages && handledAt > W().slept)) return;
      const KeyInput key = input_.front();
      input_.pop_front();
      Handle(key);
    }
  }

  // Its window's accelerator: only while that window is in front, restored
  // and enabled.
  bool AltKMovesTheFocus(const KeyInput &key) const {
    const WindowRec *window = KnownWindow(host->window);
    return key.vk == kVkK && !key.up && altDown_ && !key.ctrlShiftOrWin && !ignoresAltK &&
           key.toMainWindow && !window->minimized && window->enabled;
  }

  void Handle(const KeyInput &key) {
    if (key.vk == VK_MENU || key.vk == VK_LMENU || key.vk == VK_RMENU) {
      altDown_ = !key.up;
      return;
    }
    if (!AltKMovesTheFocus(key)) return;
    const std::size_t later = static_cast<std::size_t>(++altKs) - 2;
    if (altKs >= 2 && later < textsAtAltK.size())
      KnownWindow(host->field)->text = textsAtAltK[later];
    W().focus[kHostThread] = host->field;
  }

  std::deque<KeyInput> input_;
  bool altDown_ = false;
};

HostPeer &TheHost() {
  if (HostPeer *host = FindPeer<HostPeer>()) return *host;
  return AddPeer<HostPeer>();
}

// A notification, say, comes to the front while the program's menu is
// open. Every top-level window of the thread that loses the activation gets
// WM_ACTIVATEAPP FALSE; Wine leaves the menu open all the same.
class NotificationInTheMenu : public Peer {
 public:
  void ProgramWaits(Wait wait) override {
    if (wait != Wait::kMenu || done_) return;
    done_ = true;
    MoveForeground(NewForeignWindow(kOtherThread, nullptr, "Notification", "notification", false));
    Log("foreground taken");
    for (HWND h : ProgramTopLevelWindows()) {
      if (WindowRec *w = LiveWindow(h)) CallProgramWindow(*w, WM_ACTIVATEAPP, FALSE, kOtherThread);
    }
  }

 private:
  bool done_ = false;
};

}  // namespace

namespace sim::detail {

DWORD HostProcessId() { return kHostProcess; }

HWND HostField() {
  const HostPeer *host = FindPeer<HostPeer>();
  return host != nullptr && host->host ? host->host->field : nullptr;
}

}  // namespace sim::detail

namespace sim {

Host StartHost(const std::string &fieldText) {
  HostPeer &peer = TheHost();
  peer.Close();
  Host host;
  host.window = NewForeignWindow(kHostThread, nullptr, "VQWindow", "vqhost", false);
  host.field = NewForeignWindow(kHostThread, host.window, "Edit", fieldText, true);
  // Another field with a text of its own, so reading or writing it in
  // place of the query field shows.
  host.other = NewForeignWindow(kHostThread, host.window, "Edit", "Search", true);
  peer.host = host;
  MoveForeground(host.window);
  W().focus[kHostThread] = host.other;
  peer.altKs = 0;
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

void SetHostIgnoresAltK(bool ignores) { TheHost().ignoresAltK = ignores; }
void SetHostFocus(HWND window) { W().focus[kHostThread] = window; }
void SetHostTextsAtAltK(const std::vector<std::string> &texts) { TheHost().textsAtAltK = texts; }
void HostChangesItsFieldInTheMenu(const std::string &text) { TheHost().textInTheMenu = text; }

void MinimizeHost() {
  WindowRec &window = *KnownWindow(TheHost().host->window);
  window.minimized = true;
  auto inactive = W().focusWhileInactive.find(kHostThread);
  window.lastFocus = FocusOf(kHostThread) != nullptr            ? FocusOf(kHostThread)
                     : inactive != W().focusWhileInactive.end() ? inactive->second
                                                                : nullptr;
  W().focus[kHostThread] = window.hwnd;
}

void DisableHost() { KnownWindow(TheHost().host->window)->enabled = false; }

HWND HostShowsDialog(const std::string &text) {
  DisableHost();
  HWND dialog = NewForeignWindow(kHostThread, nullptr, "#32770", "vqhost dialog", false);
  HWND edit = NewForeignWindow(kHostThread, dialog, "Edit", text, true);
  MoveForeground(dialog);
  W().focus[kHostThread] = edit;
  return edit;
}

void HostBusy(int fromMs, int untilMs) {
  HostPeer &host = TheHost();
  host.busyFrom = fromMs;
  host.busyUntil = untilMs;
}

void HostRunsAsAdministrator(bool levelKnown) {
  HostPeer &host = TheHost();
  host.elevated = true;
  host.levelKnown = levelKnown;
}

void ProgramRunsAsAdministrator() { W().programElevated = true; }

void CloseHost() {
  if (HostPeer *host = FindPeer<HostPeer>()) host->Close();
}

void ForegroundTakenInTheMenu() { AddPeer<NotificationInTheMenu>(); }

std::string TextOf(HWND control) {
  const WindowRec *w = KnownWindow(control);
  return w != nullptr ? w->text : std::string();
}

}  // namespace sim
