// Window classes, the program's windows, finding windows of any process,
// and the routing of sent messages.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "sim_state.h"

using namespace sim;
using namespace sim::detail;

namespace sim::detail {

// Also finds records whose alive flag has been cleared, which LiveWindow turns away. The pointer
// leads into the map W().windows and stays good while other windows are added.
WindowRec *KnownWindow(HWND h) {
  auto it = W().windows.find(HandleValue(h));
  return it == W().windows.end() ? nullptr : &it->second;
}

// The gate for handles that callers pass in. A window in the middle of DestroyWindow still passes,
// because alive is cleared after its last message, so its procedure can go on using the handle.
WindowRec *LiveWindow(HWND h) {
  WindowRec *w = KnownWindow(h);
  return w != nullptr && w->alive ? w : nullptr;
}

HWND NewForeignWindow(DWORD thread, HWND parent, const std::string &className,
                      const std::string &text, bool isEdit) {
  HWND h = AsHandle<HWND>(NewHandle());
  WindowRec &w = W().windows[HandleValue(h)];
  w.hwnd = h;
  w.thread = thread;
  w.parent = parent;
  w.className = className;
  w.text = text;
  w.created = true;
  w.visible = w.everShown = true;
  w.isEdit = isEdit;
  Raise(w);
  return h;
}

void Raise(WindowRec &w) { w.z = ++W().topZ; }

std::vector<HWND> ProgramTopLevelWindows() {
  std::vector<HWND> found;
  for (const auto &entry : W().windows) {
    const WindowRec &w = entry.second;
    if (w.thread == kProgramThread && w.alive && w.created && w.parent == nullptr)
      found.push_back(w.hwnd);
  }
  return found;
}

// Calls the procedure directly, with no queue between. A WM_SETFONT is noted first, so
// ProgramWindows can report the font whatever the procedure does with the message; an unknown font
// handle clears the noted face, height and character set.
LRESULT CallProgramWindow(WindowRec &w, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_SETFONT) {
    auto font = W().fonts.find(static_cast<UINT_PTR>(wParam));
    const bool known = font != W().fonts.end();
    w.fontFace = known ? font->second.face : std::string();
    w.fontHeight = known ? font->second.height : 0;
    w.fontCharSet = known ? font->second.charSet : 0;
  }
  // The procedure may create windows; map nodes stay put, so `w` holds.
  return w.proc != nullptr ? w.proc(w.hwnd, msg, wParam, lParam) : 0;
}

LRESULT CopyTextOut(const std::string &text, WPARAM size, LPARAM buffer) {
  char *out = reinterpret_cast<char *>(buffer);
  if (size == 0 || out == nullptr) return 0;
  // What fits before the NUL, never half a double-byte character: the text
  // crosses to the ANSI caller from UTF-16, a character at a time.
  std::size_t count = 0;
  while (count < text.size()) {
    // A lone lead byte at the end is a character of its own.
    const bool pair = IsLead(static_cast<unsigned char>(text[count])) && count + 1 < text.size();
    const std::size_t next = count + (pair ? 2 : 1);
    if (next > text.size() || next > size - 1) break;
    count = next;
  }
  std::memcpy(out, text.data(), count);
  out[count] = '\0';
  return static_cast<LRESULT>(count);
}

}  // namespace sim::detail

namespace {

const ClassRec *FindClass(LPCSTR name) {
  if (name == nullptr) return nullptr;
  const std::string folded = FoldCase(name);
  for (const ClassRec &c : W().classes) {
    if (FoldCase(c.name) == folded) return &c;
  }
  return nullptr;
}

// The topmost top-level window of this class, whatever its case.
HWND FindTopLevel(const std::string &className) {
  const std::string cls = FoldCase(className);
  const WindowRec *found = nullptr;
  for (const auto &entry : W().windows) {
    const WindowRec &w = entry.second;
    if (!w.alive || !w.created || w.parent != nullptr || FoldCase(w.className) != cls) continue;
    if (found == nullptr || w.z > found->z) found = &w;
  }
  return found != nullptr ? found->hwnd : nullptr;
}

}  // namespace

namespace sim {

// A copy of the state, so later changes to the windows do not reach it. The loop does not filter
// out windows with alive cleared; it reports them as not visible, with everShown kept.
std::vector<ProgramWindow> ProgramWindows() {
  std::vector<ProgramWindow> out;
  for (const auto &entry : W().windows) {
    const WindowRec &w = entry.second;
    if (w.thread != kProgramThread || !w.created) continue;
    ProgramWindow p;
    p.hwnd = w.hwnd;
    p.className = w.className;
    p.caption = w.text;
    p.x = w.x;
    p.y = w.y;
    p.width = w.width;
    p.height = w.height;
    p.visible = w.alive && w.visible;
    p.everShown = w.everShown;
    p.fontFace = w.fontFace;
    p.fontHeight = w.fontHeight;
    p.fontCharSet = w.fontCharSet;
    out.push_back(p);
  }
  return out;
}

int LiveWindows() {
  int count = 0;
  for (const auto &entry : W().windows) {
    count += entry.second.thread == kProgramThread && entry.second.alive ? 1 : 0;
  }
  return count;
}

}  // namespace sim

ATOM WINAPI RegisterClassA(const WNDCLASSA *wc) {
  if (wc == nullptr || wc->lpszClassName == nullptr || wc->lpfnWndProc == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (FindClass(wc->lpszClassName) != nullptr) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  // Added before the atom is worked out from the size, so one class in the list gives 0xC000 + 1 =
  // 0xC001. An atom of 0 stays free for failure.
  W().classes.push_back(ClassRec{wc->lpszClassName, wc->lpfnWndProc});
  // Atoms of registered classes live in 0xC000..0xFFFF.
  return static_cast<ATOM>(0xC000 + W().classes.size());
}

HWND WINAPI CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle,
                            int X, int Y, int nWidth, int nHeight, HWND hWndParent, HMENU hMenu,
                            HINSTANCE hInstance, LPVOID lpParam) {
  const ClassRec *cls = FindClass(lpClassName);
  if (cls == nullptr) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  if (hWndParent != nullptr && hWndParent != HWND_MESSAGE && LiveWindow(hWndParent) == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  Log(std::string("CreateWindowExA ") + cls->name);
  HWND h = AsHandle<HWND>(NewHandle());
  WindowRec &w = W().windows[HandleValue(h)];
  w.hwnd = h;
  w.thread = sim::kProgramThread;
  const bool child = (dwStyle & WS_CHILD) != 0 || hWndParent == HWND_MESSAGE;
  w.parent = child ? hWndParent : nullptr;
  w.owner = child ? nullptr : hWndParent;
  if (!child) Raise(w);
  w.className = cls->name;
  w.x = X;
  w.y = Y;
  w.width = nWidth;
  w.dpi = W().monitorDpi.value_or(W().dpi);
  w.height = nHeight;
  w.proc = cls->proc;

  CREATESTRUCTA cs{lpParam,
                   hInstance,
                   hMenu,
                   hWndParent,
                   nHeight,
                   nWidth,
                   Y,
                   X,
                   static_cast<LONG>(dwStyle),
                   lpWindowName,
                   lpClassName,
                   dwExStyle};
  LPARAM csParam = reinterpret_cast<LPARAM>(&cs);
  // The caption is set by DefWindowProcA's WM_NCCREATE, as on Windows; the
  // program's procedures let every creation go on.
  CallProgramWindow(w, WM_NCCREATE, 0, csParam);
  CallProgramWindow(w, WM_CREATE, 0, csParam);
  w.created = true;
  if ((dwStyle & WS_VISIBLE) != 0) w.visible = w.everShown = true;
  // STARTF_USEHOTKEY: the shortcut key goes to the first eligible
  // top-level window.
  const bool eligible =
      hWndParent == nullptr && ((dwStyle & WS_POPUP) == 0 || (dwExStyle & WS_EX_APPWINDOW) != 0);
  if (W().startupHotkey != 0 && !W().startupHotkeyGiven && eligible) {
    W().startupHotkeyGiven = true;
    Log("WM_SETHOTKEY from the shell");
    CallProgramWindow(w, WM_SETHOTKEY, W().startupHotkey, 0);
  }
  return h;
}

LRESULT WINAPI DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  WindowRec *w = LiveWindow(hWnd);
  switch (Msg) {
    case WM_NCCREATE: {
      const auto *cs = reinterpret_cast<const CREATESTRUCTA *>(lParam);
      if (w != nullptr && cs != nullptr) w->text = cs->lpszName != nullptr ? cs->lpszName : "";
      return TRUE;
    }
    case WM_CLOSE:
      DestroyWindow(hWnd);
      return 0;
    case WM_SETHOTKEY:
      if (w != nullptr) w->hotkey = LOWORD(wParam);
      return 1;
    case WM_GETHOTKEY:
      return w != nullptr ? w->hotkey : 0;
    case WM_SYSCOMMAND:
      // A hotkey activates the window it belongs to.
      if (wParam == SC_HOTKEY && w != nullptr) MoveForeground(hWnd);
      return 0;
    default:
      return 0;
  }
}

BOOL WINAPI DestroyWindow(HWND hWnd) {
  WindowRec *found = LiveWindow(hWnd);
  if (found == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (found->thread != sim::kProgramThread) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  WindowRec &w = *found;
  // A procedure that calls DestroyWindow again while handling WM_DESTROY ends up here; without
  // this check the two calls would recurse without end.
  if (w.destroying) return TRUE;
  w.destroying = true;
  w.visible = false;
  CallProgramWindow(w, WM_DESTROY, 0, 0);
  CallProgramWindow(w, WM_NCDESTROY, 0, 0);
  w.alive = false;
  ForgetWindow(hWnd);
  return TRUE;
}

// The program shows its own windows and restores others'.
BOOL WINAPI ShowWindow(HWND hWnd, int nCmdShow) {
  WindowRec *w = LiveWindow(hWnd);
  if (w == nullptr) return FALSE;
  const BOOL wasVisible = w->visible ? TRUE : FALSE;
  if (w->thread == kProgramThread) {
    w->visible = w->everShown = true;
    return wasVisible;
  }
  Log(std::string("ShowWindow ") + Who(hWnd) + " " + std::to_string(nCmdShow));
  if (nCmdShow == SW_RESTORE && w->minimized) {
    w->minimized = false;
    if (w->lastFocus != nullptr) W().focus[w->thread] = w->lastFocus;
  }
  return wasVisible;
}

BOOL WINAPI SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy,
                         UINT uFlags) {
  WindowRec *w = LiveWindow(hWnd);
  if (w == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if ((uFlags & SWP_NOMOVE) == 0) {
    w->x = X;
    w->y = Y;
  }
  if ((uFlags & SWP_NOSIZE) == 0) {
    w->width = cx;
    w->height = cy;
  }
  if ((uFlags & SWP_NOZORDER) == 0 && hWndInsertAfter == HWND_TOP) Raise(*w);
  return TRUE;
}

LONG_PTR WINAPI SetWindowLongPtrA(HWND hWnd, int nIndex, LONG_PTR dwNewLong) {
  WindowRec *w = LiveWindow(hWnd);
  if (w == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (nIndex != GWLP_USERDATA) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // An earlier value of 0 looks like a failure, and success does not reset the last error; clear
  // it with SetLastError before the call to tell the two apart.
  const LONG_PTR previous = w->userData;
  w->userData = dwNewLong;
  return previous;
}

LONG_PTR WINAPI GetWindowLongPtrA(HWND hWnd, int nIndex) {
  WindowRec *w = LiveWindow(hWnd);
  if (w == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (nIndex != GWLP_USERDATA) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return w->userData;
}

// By class only: the program names no title, and always a class.
HWND WINAPI FindWindowA(LPCSTR lpClassName, LPCSTR) {
  Log(std::string("FindWindowA ") + (lpClassName != nullptr ? lpClassName : ""));
  return FindTopLevel(lpClassName != nullptr ? lpClassName : "");
}

int WINAPI GetClassNameA(HWND hWnd, LPSTR lpClassName, int nMaxCount) {
  const WindowRec *w = LiveWindow(hWnd);
  if (w == nullptr || lpClassName == nullptr || nMaxCount <= 0) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // One byte is kept for the NUL: with nMaxCount 5, a class name of 8 bytes gives 4. The check
  // above keeps nMaxCount - 1 from going negative.
  const std::size_t count = std::min(w->className.size(), static_cast<std::size_t>(nMaxCount - 1));
  std::memcpy(lpClassName, w->className.data(), count);
  lpClassName[count] = '\0';
  return static_cast<int>(count);
}

namespace {

constexpr int kHungAfterMs = 5000;

// A message to another process's window: its peer tells when that window's
// thread handles it and what it answers, or the window's control answers.
// Nothing when the limit runs out first, the sender's time gone, or the
// system refuses it.
std::optional<LRESULT> SendAcross(WindowRec &w, UINT msg, WPARAM wParam, LPARAM lParam, int limitMs,
                                  UINT flags = 0) {
  const std::optional<Reply> reply = Sent(w.hwnd, msg);
  if (reply && reply->error != 0) {
    SetLastError(reply->error);
    return std::nullopt;
  }
  // A thread that has taken no message for 5 s is hung: an abortable send
  // gives up on it at once.
  if ((flags & SMTO_ABORTIFHUNG) != 0 && reply && reply->silentMs >= kHungAfterMs) {
    SetLastError(ERROR_TIMEOUT);
    return std::nullopt;
  }
  const int wait = reply ? reply->waitMs : 0;
  if (wait > limitMs) {
    ClockMoves(limitMs);
    SetLastError(ERROR_TIMEOUT);
    return std::nullopt;
  }
  if (wait > 0) ClockMoves(wait);
  if (reply && reply->result) return reply->result;
  return ForeignControlMessage(w, msg, wParam, lParam);
}

}  // namespace

// Sent with no limit to a thread that hangs, it waits until the user gives
// up.
LRESULT WINAPI SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  WindowRec *w = LiveWindow(hWnd);
  if (w == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (w->thread == sim::kProgramThread) return CallProgramWindow(*w, Msg, wParam, lParam);
  // A refused or timed-out send also comes back as 0, so the last error set by SendAcross is what
  // hints at it.
  return SendAcross(*w, Msg, wParam, lParam, kGaveUpMs).value_or(0);
}

LRESULT WINAPI SendMessageTimeoutA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam, UINT fuFlags,
                                   UINT uTimeout, PDWORD_PTR lpdwResult) {
  char line[64];
  std::snprintf(line, sizeof line, "SendMessageTimeoutA %s 0x%04X %u", Who(hWnd), Msg, uTimeout);
  Log(line);
  WindowRec *w = LiveWindow(hWnd);
  if (w == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  std::optional<LRESULT> result;
  if (w->thread == sim::kProgramThread) {
    result = CallProgramWindow(*w, Msg, wParam, lParam);
  } else {
    result = SendAcross(*w, Msg, wParam, lParam, static_cast<int>(uTimeout), fuFlags);
  }
  if (!result) return 0;
  if (lpdwResult != nullptr) *lpdwResult = static_cast<DWORD_PTR>(*result);
  return 1;
}

// Only GA_ROOT, as the program asks: up the parents, to the top-level
// window.
HWND WINAPI GetAncestor(HWND hwnd, UINT) {
  WindowRec *w = LiveWindow(hwnd);
  while (w != nullptr && w->parent != nullptr && w->parent != HWND_MESSAGE) {
    WindowRec *parent = LiveWindow(w->parent);
    if (parent == nullptr) break;
    w = parent;
  }
  return w != nullptr ? w->hwnd : nullptr;
}
