// The program thread's message queue, its quit request, the session's
// registered messages, and the simulated user who closes what the program
// leaves open.
#include <cstdio>

#include "sim_state.h"

using namespace sim::detail;

namespace {

// A modal loop that keeps finding new messages would never return.
constexpr int kMaxModalDispatches = 10000;

constexpr UINT kFirstRegisteredMessage = 0xC000;

// Registered messages belong to the session, not to one run: the program
// keeps what it once registered, so they outlive a Reset. Folded names.
std::vector<std::string> &RegisteredMessages() {
  static std::vector<std::string> names;
  return names;
}

MSG MakeMsg(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  MSG m{};
  m.hwnd = hwnd;
  m.message = msg;
  m.wParam = wParam;
  m.lParam = lParam;
  m.pt = W().cursor;
  return m;
}

void MarkHung() {
  W().hung = true;
  Log("hung");
}

// The top-level window the user closes next, or nullptr.
WindowRec *WindowToClose() {
  for (auto &entry : W().windows) {
    WindowRec &w = entry.second;
    if (w.thread == sim::kProgramThread && w.alive && w.created && w.visible &&
        w.parent == nullptr && w.closedByUser == 0) {
      return &w;
    }
  }
  return nullptr;
}

}  // namespace

namespace sim::detail {

void Post(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  W().queue.push_back(MakeMsg(hwnd, msg, wParam, lParam));
}

void Input(HWND hwnd, UINT msg, WPARAM vk) { W().input.push_back(MakeMsg(hwnd, msg, vk, 0)); }

LRESULT Dispatch(const MSG &msg) {
  if (msg.message == WM_COMMAND) Log("DispatchMessageA WM_COMMAND " + std::to_string(msg.wParam));
  WindowRec *w = LiveWindow(msg.hwnd);
  if (w == nullptr || w->thread != sim::kProgramThread) return 0;
  return CallProgramWindow(*w, msg.message, msg.wParam, msg.lParam);
}

UINT RegisteredMessage(const std::string &name) {
  const std::vector<std::string> &names = RegisteredMessages();
  const std::string folded = FoldCase(name);
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == folded) return kFirstRegisteredMessage + static_cast<UINT>(i);
  }
  return 0;
}

void DispatchQueued() {
  for (int n = 0; !W().queue.empty(); ++n) {
    if (n == kMaxModalDispatches) {
      MarkHung();
      return;
    }
    MSG m = W().queue.front();
    W().queue.pop_front();
    Dispatch(m);
  }
}

}  // namespace sim::detail

namespace sim {

bool Hung() { return W().hung; }
std::optional<int> QuitCode() { return W().quitCode; }

}  // namespace sim

UINT WINAPI RegisterWindowMessageA(LPCSTR lpString) {
  if (lpString == nullptr || *lpString == '\0') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (const UINT known = RegisteredMessage(lpString)) return known;
  std::vector<std::string> &names = RegisteredMessages();
  names.push_back(FoldCase(lpString));
  return kFirstRegisteredMessage + static_cast<UINT>(names.size() - 1);
}

BOOL WINAPI PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  WindowRec *w = LiveWindow(hWnd);
  if (w == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (w->thread != sim::kProgramThread) {
    Posted(hWnd, Msg);
    char line[64];
    std::snprintf(line, sizeof line, "PostMessageA %s 0x%04X", Who(hWnd), Msg);
    Log(line);
    return TRUE;
  }
  Post(hWnd, Msg, wParam, lParam);
  return TRUE;
}

void WINAPI PostQuitMessage(int nExitCode) {
  W().quitPending = true;
  W().quitPendingCode = nExitCode;
  W().quitCode = nExitCode;
  Log("PostQuitMessage " + std::to_string(nExitCode));
}

// Every message, in order: the program filters none.
BOOL WINAPI GetMessageA(LPMSG lpMsg, HWND, UINT, UINT) {
  if (lpMsg == nullptr) return -1;
  std::deque<MSG> &queue = W().queue;
  if (!queue.empty()) {
    *lpMsg = queue.front();
    queue.pop_front();
    return TRUE;
  }
  // Nothing queued: the thread waits, and the others run.
  ProgramWaits(Wait::kMessages);
  // What is posted, then the quit, then input.
  if (W().quitPending) {
    W().quitPending = false;
    *lpMsg = MakeMsg(nullptr, WM_QUIT, static_cast<WPARAM>(W().quitPendingCode), 0);
    return FALSE;
  }
  if (!W().input.empty()) {
    *lpMsg = W().input.front();
    W().input.pop_front();
    return TRUE;
  }
  if (WindowRec *w = WindowToClose()) {
    if (W().dragToDpi) {
      const int dpi = *W().dragToDpi;
      W().dragToDpi.reset();
      RECT suggested{w->x, w->y, w->x + MulDiv(w->width, dpi, w->dpi),
                     w->y + MulDiv(w->height, dpi, w->dpi)};
      w->dpi = dpi;
      Log("user drags to " + std::to_string(dpi) + " dpi");
      CallProgramWindow(*w, WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                        reinterpret_cast<LPARAM>(&suggested));
    }
    ++w->closedByUser;
    Log("user closes " + w->text);
    *lpMsg = MakeMsg(w->hwnd, WM_CLOSE, 0, 0);
    return TRUE;
  }
  // Nothing will ever arrive: no window to close, or one that ignored
  // being closed.
  MarkHung();
  *lpMsg = MakeMsg(nullptr, WM_QUIT, 0, 0);
  return FALSE;
}

// Messages sent by other processes get in whatever the filter; of the
// queue, the first message for `hWnd` (any, if none) in the range.
BOOL WINAPI PeekMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax,
                         UINT wRemoveMsg) {
  ProgramWaits(Wait::kPeek);
  for (std::deque<MSG> *queue : {&W().queue, &W().input}) {
    for (auto it = queue->begin(); it != queue->end(); ++it) {
      const bool inRange = (wMsgFilterMin == 0 && wMsgFilterMax == 0) ||
                           (it->message >= wMsgFilterMin && it->message <= wMsgFilterMax);
      if (!inRange || (hWnd != nullptr && it->hwnd != hWnd)) continue;
      if (lpMsg != nullptr) *lpMsg = *it;
      if (wRemoveMsg & PM_REMOVE) queue->erase(it);
      return TRUE;
    }
  }
  return FALSE;
}

BOOL WINAPI TranslateMessage(const MSG *) { return TRUE; }

LRESULT WINAPI DispatchMessageA(const MSG *lpMsg) {
  return lpMsg != nullptr ? Dispatch(*lpMsg) : 0;
}
