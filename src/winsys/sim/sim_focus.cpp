// Foreground window, per-thread keyboard focus and input attachment.
#include <algorithm>

#include "sim_state.h"

using namespace sim;
using namespace sim::detail;

namespace {

std::pair<DWORD, DWORD> Pair(DWORD a, DWORD b) { return {std::min(a, b), std::max(a, b)}; }

// A thread takes part in input only once it has a message queue. The
// program's thread has one as soon as it calls into the window manager.
bool HasQueue(DWORD thread) {
  if (thread == kProgramThread) return true;
  for (const auto &entry : W().windows) {
    if (entry.second.alive && entry.second.thread == thread) return true;
  }
  return false;
}

}  // namespace

namespace sim::detail {

const char *Who(HWND h) {
  const WindowRec *w = h != nullptr ? KnownWindow(h) : nullptr;
  if (w == nullptr) return "0";
  switch (w->thread) {
    case kProgramThread:
      return "program";
    case kHostThread:
      return "host";
    default:
      return "other";
  }
}

void ForgetWindow(HWND h) {
  if (W().foreground == h) W().foreground = nullptr;
  for (auto &entry : W().focus) {
    if (entry.second == h) entry.second = nullptr;
  }
}

void ForgetThread(DWORD thread) {
  W().focus.erase(thread);
  for (auto it = W().attachments.begin(); it != W().attachments.end();) {
    it = (it->first == thread || it->second == thread) ? W().attachments.erase(it) : std::next(it);
  }
}

HWND DesktopWindow() {
  if (LiveWindow(W().desktop) == nullptr)
    W().desktop = NewForeignWindow(kDesktopThread, nullptr, "#32769", "", false);
  return W().desktop;
}

void MoveForeground(HWND window) {
  const WindowRec *from = LiveWindow(W().foreground);
  WindowRec *to = LiveWindow(window);
  W().foreground = window;
  if (from != nullptr && (to == nullptr || from->thread != to->thread)) {
    auto lost = W().focus.find(from->thread);
    if (lost != W().focus.end() && lost->second != nullptr) {
      W().focusWhileInactive[from->thread] = lost->second;
      lost->second = nullptr;
    }
  }
  if (to == nullptr) return;
  Raise(*to);
  auto kept = W().focusWhileInactive.find(to->thread);
  if (kept == W().focusWhileInactive.end()) return;
  if (LiveWindow(kept->second) != nullptr && FocusOf(to->thread) == nullptr)
    W().focus[to->thread] = kept->second;
  W().focusWhileInactive.erase(kept);
}

void EndThread(DWORD thread) {
  for (auto &entry : W().windows) {
    WindowRec &w = entry.second;
    if (w.thread != thread || !w.alive) continue;
    w.alive = false;
    w.visible = false;
    ForgetWindow(w.hwnd);
  }
  ForgetThread(thread);
}

}  // namespace sim::detail

namespace sim {

HWND FocusOf(DWORD thread) {
  auto it = W().focus.find(thread);
  return it == W().focus.end() ? nullptr : it->second;
}

int AttachedThreads() { return static_cast<int>(W().attachments.size()); }

void LockForeground() { W().foregroundLocked = true; }
void ActivationTakes(int ms) { W().activationTakes = ms; }

}  // namespace sim

BOOL WINAPI SetForegroundWindow(HWND hWnd) {
  Log(std::string("SetForegroundWindow ") + Who(hWnd));
  WindowRec *w = LiveWindow(hWnd);
  if (w == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // The foreground lock: without the foreground right nothing changes but
  // the target's taskbar button, which flashes.
  if (W().foregroundLocked) {
    Log(std::string("taskbar button flashes ") + Who(hWnd));
    return FALSE;
  }
  // Under Wine a minimized or disabled window keeps the focus itself.
  if (w->thread != kProgramThread && (w->minimized || !w->enabled)) {
    W().focus[w->thread] = hWnd;
    W().focusWhileInactive.erase(w->thread);
  }
  // Wine posts the activation to the window's thread, which takes it when it
  // runs; meanwhile no window is in front.
  const int runsIn = ThreadRunsIn(w->thread);
  if ((W().activationTakes > 0 || runsIn > 0) && w->thread != kProgramThread) {
    if (W().activationTarget != hWnd) {
      W().activationTarget = hWnd;
      W().activationDueAt =
          runsIn == kForever ? kForever : W().slept + std::max(W().activationTakes, runsIn);
    }
    MoveForeground(nullptr);
    return TRUE;
  }
  W().activationTarget = nullptr;
  MoveForeground(hWnd);
  if (w->thread == kProgramThread) W().focus[kProgramThread] = hWnd;
  return TRUE;
}

// Raising a window of another thread does not activate it, so the
// foreground stays as it is.
BOOL WINAPI BringWindowToTop(HWND hWnd) {
  Log(std::string("BringWindowToTop ") + Who(hWnd));
  WindowRec *w = LiveWindow(hWnd);
  if (w == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  Raise(*w);
  return TRUE;
}

HWND WINAPI GetForegroundWindow() { return W().foreground; }

DWORD WINAPI GetWindowThreadProcessId(HWND hWnd, LPDWORD lpdwProcessId) {
  WindowRec *w = LiveWindow(hWnd);
  if (w == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // One process per thread here; the ids only need to differ.
  if (lpdwProcessId != nullptr) {
    *lpdwProcessId = w->thread == kProgramThread ? W().processId : 1000 + w->thread;
  }
  return w->thread;
}

DWORD WINAPI GetCurrentThreadId() { return kProgramThread; }

BOOL WINAPI AttachThreadInput(DWORD idAttach, DWORD idAttachTo, BOOL fAttach) {
  Log("AttachThreadInput " + std::to_string(idAttach) + " " + std::to_string(idAttachTo) +
      (fAttach ? " 1" : " 0"));
  const auto pair = Pair(idAttach, idAttachTo);
  if (!fAttach) {
    if (W().attachments.erase(pair) == 0) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    return TRUE;
  }
  if (idAttach == idAttachTo || !HasQueue(idAttach) || !HasQueue(idAttachTo)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // UIPI: no attachment to the thread of a process at a higher level.
  if (AboveTheProgram(idAttach) || AboveTheProgram(idAttachTo)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  W().attachments.insert(pair);
  return TRUE;
}

HWND WINAPI GetFocus() {
  Log("GetFocus");
  // The program's thread has the lowest id, so it stands first in a pair.
  for (const auto &pair : W().attachments) {
    if (pair.first == kProgramThread) return FocusOf(pair.second);
  }
  return FocusOf(kProgramThread);
}

// An owned window, such as a dialog, is no child of its owner.
BOOL WINAPI IsChild(HWND hWndParent, HWND hWnd) {
  for (const WindowRec *w = LiveWindow(hWnd); w != nullptr; w = LiveWindow(w->parent)) {
    if (w->parent != nullptr && w->parent == hWndParent) return TRUE;
  }
  return FALSE;
}

BOOL WINAPI IsIconic(HWND hWnd) {
  const WindowRec *w = LiveWindow(hWnd);
  return w != nullptr && w->minimized ? TRUE : FALSE;
}

BOOL WINAPI IsWindowEnabled(HWND hWnd) {
  const WindowRec *w = LiveWindow(hWnd);
  return w != nullptr && w->enabled ? TRUE : FALSE;
}
