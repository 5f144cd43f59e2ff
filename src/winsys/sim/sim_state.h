// The simulated desktop's world, shared by the sim_*.cpp files. Nothing
// outside src/winsys/sim includes this: tests use sim.h.
#pragma once

#include <climits>
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "sim.h"
#include "sim_peers.h"

namespace sim::detail {

struct WindowRec {
  HWND hwnd = nullptr;
  DWORD thread = 0;
  HWND parent = nullptr;  // with WS_CHILD; otherwise HWND_MESSAGE or none
  HWND owner = nullptr;   // a top-level window made with a parent
  int z = 0;              // of a top-level window: the higher, the nearer the top
  std::string className;
  std::string text;  // caption, or an edit control's contents
  int x = 0, y = 0, width = 0, height = 0;
  int dpi = 96;  // of the monitor it is on
  bool alive = true;
  bool created = false;  // CreateWindowExA returned it
  bool destroying = false;
  bool visible = false;
  bool everShown = false;
  bool minimized = false;
  bool enabled = true;
  HWND lastFocus = nullptr;  // of a top-level window: its focus while inactive
  WORD hotkey = 0;           // as WM_SETHOTKEY set it
  WNDPROC proc = nullptr;    // program windows only
  LONG_PTR userData = 0;
  // Foreign controls.
  bool isEdit = false;
  bool answers = true;
  int selStart = 0, selEnd = 0;  // selEnd is the caret
  // Program windows.
  std::string fontFace;
  int fontHeight = 0;
  DWORD fontCharSet = 0;
  int closedByUser = 0;
};

struct ClassRec {
  std::string name;
  WNDPROC proc = nullptr;
};

struct MenuRec {
  std::vector<MenuEntry> entries;
  bool alive = true;
};

struct FontRec {
  std::string face;
  int height = 0;
  DWORD charSet = 0;
  bool alive = true;
};

struct FileData {
  std::string path;  // as last named
  std::string bytes;
  bool readOnly = false;
};
using FilePtr = std::shared_ptr<FileData>;

// An open of a file, by the program (a handle) or by another process.
// What a test does the moment the journal gets a line (AtStep).
struct JournalStep {
  std::string prefix;
  int nth = 0;
  void (*action)() = nullptr;
};

struct OpenRec {
  FilePtr file;
  DWORD access = 0;
  DWORD share = 0;
  std::size_t pos = 0;
  std::string onDisk;       // the bytes when it was opened or last flushed
  int heldUntil = INT_MAX;  // another process's: when it lets go, by the clock
};

// A handle of a process, with the rights it was opened with.
struct ProcessHandleRec {
  DWORD id = 0;
  DWORD access = 0;
};

struct World {
  std::vector<std::string> journal;

  std::map<UINT_PTR, WindowRec> windows;  // in creation order, never erased
  std::vector<ClassRec> classes;
  std::map<UINT_PTR, MenuRec> menus;
  std::map<UINT_PTR, FontRec> fonts;

  int topZ = 0;  // the z of the topmost window
  std::map<DWORD, HWND> focus;
  // The focus a thread had when its window lost the foreground, back when
  // it gets it again.
  std::map<DWORD, HWND> focusWhileInactive;
  HWND foreground = nullptr;
  std::set<std::pair<DWORD, DWORD>> attachments;  // (lower, higher) thread id
  std::map<BYTE, int> heldKeys;                   // by the user: key -> release time
  std::set<BYTE> pressedKeys;                     // by the program, not yet released
  bool programPressedKeys = false;
  bool activationPending = false;  // handed on once the clock moves
  // How long activating another thread's window takes; the window asked
  // for and when it comes to the front.
  int activationTakes = 0;
  HWND activationTarget = nullptr;
  int activationDueAt = 0;
  HWND desktop = nullptr;
  JournalStep atStep;
  bool programElevated = false;
  std::map<UINT_PTR, DWORD> tokens;  // handle -> integrity level
  bool foregroundLocked = false;
  WORD startupHotkey = 0;
  bool startupHotkeyGiven = false;

  std::deque<MSG> queue;
  std::deque<MSG> input;  // keys for the program's window in front, taken after what is posted
  bool quitPending = false;
  int quitPendingCode = 0;
  std::optional<int> quitCode;
  bool hung = false;

  std::optional<int> menuChoice;
  std::vector<ShownMenu> shownMenus;
  std::vector<ShownBox> boxes;

  std::map<std::string, FilePtr> files;      // by folded path
  std::set<std::string> directories;         // folded
  std::map<std::string, std::string> links;  // folded path -> target
  struct Denial {
    DWORD error;
    int until;  // by the clock
  };
  std::map<std::string, Denial> deniedFolders;  // folded -> the error
  std::vector<OpenRec> holds;
  std::map<UINT_PTR, OpenRec> handles;
  // Searches: what is left to report, names with their attributes.
  std::map<UINT_PTR, std::deque<std::pair<std::string, DWORD>>> searches;
  std::optional<long long> diskFree;
  bool failNextFlush = false;
  DWORD lastError = 0;

  std::string moduleFileName = "C:\\tools\\tobrel.exe";
  std::string commandLine = moduleFileName;
  POINT cursor{0, 0};
  int dpi = 96;
  std::optional<int> monitorDpi;  // where the program's windows open, if not `dpi`
  bool windowDpiKnown = true;     // the system has GetDpiForWindow
  std::optional<int> dragToDpi;   // the user drags the next shown form there
  std::set<UINT_PTR> screenDCs;   // handed out and not yet released
  int slept = 0;                  // the desktop's clock: only the program's sleeping moves it
  int load = 0;                   // added to every Sleep
  std::vector<UINT> beeps;

  DWORD processId = 1000 + kProgramThread;

  int fileOperations = 0;
  int dieAtFileOperation = 0;  // 0: never
  bool dead = false;

  // The host and other runs of the program (sim_peers.h).
  std::vector<std::unique_ptr<Peer>> peers;
  bool menuOpen = false;  // in TrackPopupMenu, until EndMenu
  std::map<UINT_PTR, ProcessHandleRec> processHandles;
  // When processes started and ended, as GetProcessTimes gives them;
  // those not here were running before the program started.
  std::map<DWORD, ULONGLONG> processStarts, processEnds;
  DWORD lastStartedProcess = 0;
  std::map<UINT_PTR, std::string> mutexes;     // handle -> name
  std::map<std::string, int> mutexOwners;      // held by the program: name -> count
  std::set<std::string> mutexesAbandoned;      // by a process that died holding them
  std::set<std::string> mutexesOpenElsewhere;  // kept open by another process
  // Named shared memory: name -> bytes, while a handle of the program's or
  // a peer has it open; views keep their bytes after the name has gone.
  std::map<std::string, std::shared_ptr<std::vector<LONG>>> sharedMemory;
  std::map<UINT_PTR, std::string> mappings;  // handle -> name
  // Mapped by the program; each view of one memory is at the same address.
  std::multimap<const void *, std::shared_ptr<std::vector<LONG>>> views;
};

World &W();
void Log(const std::string &line);

// The desktop keeps the peer until the next Reset.
template <class T, class... Args>
T &AddPeer(Args &&...args) {
  auto peer = std::make_unique<T>(std::forward<Args>(args)...);
  T &added = *peer;
  W().peers.push_back(std::move(peer));
  return added;
}

template <class T>
T *FindPeer() {
  for (const std::unique_ptr<Peer> &peer : W().peers) {
    if (T *found = dynamic_cast<T *>(peer.get())) return found;
  }
  return nullptr;
}

// A fresh fake handle value, never 0, never INVALID_HANDLE_VALUE and never
// one given out before in this process, resets included.
UINT_PTR NewHandle();
template <typename T>
T AsHandle(UINT_PTR value) {
  return reinterpret_cast<T>(value);
}
template <typename T>
UINT_PTR HandleValue(T handle) {
  return reinterpret_cast<UINT_PTR>(handle);
}

// How long a user waits for a program that waits with no limit on a hung
// one before giving up.
constexpr int kGaveUpMs = 3600 * 1000;

// The program's module, as GetModuleHandleA(nullptr) gives it, and the
// window manager's.
constexpr UINT_PTR kInstanceValue = 0x00400000;
constexpr UINT_PTR kUser32Value = 0x75000000;

// Windows (sim_windows.cpp).
WindowRec *KnownWindow(HWND h);  // alive or not
WindowRec *LiveWindow(HWND h);
HWND NewForeignWindow(DWORD thread, HWND parent, const std::string &className,
                      const std::string &text, bool isEdit);
// The window goes to the top of the z-order.
void Raise(WindowRec &w);
// The program's top-level windows, alive and created, in creation order.
std::vector<HWND> ProgramTopLevelWindows();
// Calls the program window's procedure as a sent message would.
LRESULT CallProgramWindow(WindowRec &w, UINT msg, WPARAM wParam, LPARAM lParam);
// WM_GETTEXT's copying rule.
LRESULT CopyTextOut(const std::string &text, WPARAM size, LPARAM buffer);

// Process death (sim_crash.cpp). Called first by every file operation:
// true from the one the process dies at on, when the operation must leave
// the disk alone and fail.
bool FileOperationAfterDeath();

// Kernel objects other than files (sim_kernel_objects.cpp); false when
// `handle` is none of them.
bool CloseKernelObject(HANDLE handle);
// Named shared memory of at least `bytes`, made zeroed when new
// (sim_kernel_objects.cpp).
LONG *SharedMemory(const std::string &name, size_t bytes);
// Named shared memory that neither the program nor a peer holds open is
// gone (sim_kernel_objects.cpp).
void DropUnheldSharedMemory();
// When the process of this id started (sim_kernel_objects.cpp).
FILETIME ProcessStart(DWORD processId);
// A process handle's process id, or 0 (sim_kernel_objects.cpp).
DWORD ProcessOfHandle(HANDLE handle);
// Tokens (sim_security.cpp); false when `handle` is none.
bool CloseToken(HANDLE handle);

// Edit and other controls of foreign processes (sim_edit_control.cpp).
LRESULT ForeignControlMessage(WindowRec &w, UINT msg, WPARAM wParam, LPARAM lParam);

// Message queue (sim_message_loop.cpp).
void Post(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// A key for the program's thread, as its window in front gets it.
void Input(HWND hwnd, UINT msg, WPARAM vk);
LRESULT Dispatch(const MSG &msg);
// Dispatches what is queued, and what that posts, as a modal loop does.
void DispatchQueued();
// The message registered under `name`, whatever its case, or 0 while none
// is.
UINT RegisteredMessage(const std::string &name);

// The keyboard (sim_keyboard.cpp).
bool KeyDown(BYTE vk);  // generic keys include their left and right ones

// The clock (sim_process.cpp): the program sleeps or waits `ms`, and the
// others run meanwhile.
void ClockMoves(int ms);

// Focus (sim_focus.cpp).
const char *Who(HWND h);    // "program", "host", "other" or "0"
void ForgetWindow(HWND h);  // it vanished: no focus, no foreground
void ForgetThread(DWORD thread);
// Its process ended: its windows are gone, and with them its focus.
void EndThread(DWORD thread);
HWND DesktopWindow();
// The foreground moves to `window` (or none), which comes to the top. A
// thread that loses it keeps no focus, as under Wine; one that gets it
// back has its focus where it was.
void MoveForeground(HWND window);

// The host (sim_host.cpp): the id of its process, and its query field
// while it runs, for the other runs that capture it.
DWORD HostProcessId();
HWND HostField();

// Integrity levels (sim_security.cpp): UIPI keeps the program from the
// threads of processes above it.
bool AboveTheProgram(DWORD thread);

// Code page 932 (sim_text.cpp).
bool IsLead(unsigned char c);
// Folds ASCII and full-width Latin capitals to small letters.
std::string FoldCase(const std::string &text);

}  // namespace sim::detail
