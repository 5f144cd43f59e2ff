// The simulated desktop's controls: what a test sets up before a run and
// reads back after it. Everything here is state the Win32 functions of
// sim_win32_api.h act on; nothing happens behind the program's back except
// what a real desktop would do (a host moving its focus on Alt+K while the
// program sleeps or waits, the user choosing a menu entry, closing a
// message box or a shown window).
#pragma once

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "sim_win32_api.h"

namespace sim {

// A time on the desktop's clock that never comes.
constexpr int kForever = INT_MAX;

// Thread ids of the simulated processes.
constexpr DWORD kProgramThread = 1;
constexpr DWORD kHostThread = 2;
constexpr DWORD kOtherThread = 3;

// A fresh desktop: no windows, no files, code page 932, cursor at (0, 0),
// module "C:\tools\tobrel.exe", command line "C:\tools\tobrel.exe".
// Handle values go on from the last desktop's and never repeat.
void Reset();

void SetCommandLine(const std::string &line);
void SetModuleFileName(const std::string &path);
void SetCursor(int x, int y);
// The program's process id, as another run of it would have its own.
void SetProcessId(DWORD id);
// The display's pixels per inch, as GetDeviceCaps reports them (96 at first).
void SetDpi(int dpi);
// The monitor the program's windows open on has this many pixels per inch,
// which GetDpiForWindow reports, while the system as a whole has SetDpi's.
// A system without GetDpiForWindow (before Windows 10 1607) does not tell.
void SetMonitorDpi(int dpi, bool systemTells = true);
// Before closing the program's next shown window, the user drags it to a
// monitor of this many pixels per inch: the window gets WM_DPICHANGED with
// its size scaled there as the suggested rectangle, at the same place.
void DragShownWindowToDpi(int dpi);
// Screen device contexts taken and not yet released.
int LiveScreenDCs();

// ---- Host and other foreign windows -------------------------------------

struct Host {
  HWND window = nullptr;  // top-level, class "VQWindow"
  HWND field = nullptr;   // edit control holding the query
  HWND other = nullptr;   // another edit, focused before Alt+K, holding "Search"
};

// A host on kHostThread whose Alt+K (Alt down, then K down, while its window
// is the foreground window) puts the focus on its field. Like an
// accelerator, it takes the K as Alt+K only while Ctrl, Shift and the
// Windows keys were up when the K was pressed. Its thread handles
// the keys while the program sleeps, taking the full 100 ms it is allowed,
// or waits for messages or the user. The host starts as the foreground
// window with the focus on `other`.
Host StartHost(const std::string &fieldText);

// A top-level window of another class on kOtherThread, made the foreground
// window, with one focused edit control holding `fieldText`; or, with
// `windowKeepsFocus`, the window itself focused, as a program with no
// control focused has it.
Host StartOtherApp(const std::string &className, const std::string &fieldText,
                   bool windowKeepsFocus = false);

// With false, the control ignores every message (returns 0, changes
// nothing); with true, it answers again.
void SetAnswering(HWND control, bool answers);
// The host's Alt+K does nothing.
void SetHostIgnoresAltK(bool ignores);
// The host's thread has its focus on `window`: one of its controls, or its
// window itself, as a host that keeps no control focused does.
void SetHostFocus(HWND window);
// The n-th Alt+K the host takes (n >= 2), from any run, first puts
// texts[n - 2] in its field, as a user typing in between would.
void SetHostTextsAtAltK(const std::vector<std::string> &texts);
// While the program's next menu is open, the host puts `text` in its field,
// as a host that completes the query as the user pauses does.
void HostChangesItsFieldInTheMenu(const std::string &text);
// Ends the host's process: its windows are gone.
void CloseHost();

// ---- The host as the user left it -----------------------------------------

// Minimized, as Wine keeps it: the window holds its thread's focus itself,
// Alt+K does nothing, and bringing it forward does not restore it.
// ShowWindow SW_RESTORE brings it back with the focus where it was.
void MinimizeHost();
// Disabled, as while it shows a modal box: brought forward, it keeps the
// focus itself, as Wine has a disabled window do, and Alt+K does nothing.
void DisableHost();
// The host shows a dialog of its own, owned by its disabled window, in
// front, with the focus on an edit control holding `text`; returns that
// control.
HWND HostShowsDialog(const std::string &text);
// The host's thread handles nothing, neither sent messages nor keys, from
// `fromMs` until `untilMs` on the desktop's clock (kForever: it hangs). A
// key it gets meanwhile takes its full reaction time once it runs again;
// silent for 5 s, it counts as hung to SMTO_ABORTIFHUNG.
void HostBusy(int fromMs, int untilMs);
// The host runs as administrator, the program does not (UIPI): the
// program's keys never reach it, its messages and its input attachment to
// the host's thread fail with access denied. With `levelKnown` false,
// Windows does not let the program read the host's integrity level.
void HostRunsAsAdministrator(bool levelKnown = true);
// The program runs as administrator too.
void ProgramRunsAsAdministrator();

// ---- The foreground --------------------------------------------------------

// The foreground lock: the program has no right to set the foreground (a
// mouse-gesture tool started it, or the user's next input took the right),
// so SetForegroundWindow returns FALSE, leaves the foreground where it
// was and flashes the target's taskbar button.
void LockForeground();
// Another window takes the foreground while the next menu is open: the
// program's top-level windows get WM_ACTIVATEAPP FALSE, and, as under
// Wine, the menu stays open unless the program ends it.
void ForegroundTakenInTheMenu();
// Wine hands the activation to a window of another thread asynchronously:
// SetForegroundWindow returns TRUE at once, but the foreground moves there
// only `ms` later on the desktop's clock, and meanwhile no window is in
// front (a busy host takes it only once it runs, whatever this says). Asking again for the same
// window meanwhile does not put it off; asking for another one replaces it.
void ActivationTakes(int ms);

// ---- The shell's shortcut key ----------------------------------------------

// The shell started the program for a shortcut key (STARTF_USEHOTKEY):
// Windows gives that key to the process's first eligible top-level window
// (not WS_POPUP, unless WS_EX_APPWINDOW) with WM_SETHOTKEY.
void StartedByShortcutKey(WORD hotkey);
// The user presses that key again while the next menu is open: a window of
// the program that holds it gets WM_SYSCOMMAND SC_HOTKEY and no run starts;
// otherwise the shell starts a later run, which asks this one to give way.
void ShortcutKeyPressedInTheMenu();

std::string TextOf(HWND control);
HWND FocusOf(DWORD thread);

// ---- The keyboard ---------------------------------------------------------

constexpr DWORD kDesktopThread = 5;

// The user holds the key down until the desktop's clock reaches
// `releaseAtMs` (the program's sleeping and waiting move the clock). A
// left or right modifier (VK_LCONTROL) is also its generic one (VK_CONTROL)
// to GetAsyncKeyState, which sees these keys and the program's own.
void HoldKey(BYTE vk, int releaseAtMs);
// Keys down now, held by the user or pressed by the program and not let go.
std::vector<BYTE> KeysDown();

// ---- Other runs of the program ---------------------------------------------
//
// Each is the same program as the one under test: its form has the
// program's class, its request to give way is the program's registered
// message, it takes the program's locks, and it saves its query by the rule
// OtherRunsSaveAs gives, which the tests take from the program's own code.

constexpr DWORD kOtherRunThread = 4;

// How another run saves its query: the history file's new bytes from its
// bytes now. Kept across resets, as the program is the same.
void OtherRunsSaveAs(std::string (*rule)(const std::string &fileBytes, const std::string &query));

// An earlier run in a process of its own, with its entry in the runs'
// register, its form (caption "tobrel") as the foreground window and its
// message-only run window, which it returns. In its menu (`inMenu`) the
// form is hidden; asked to give way, that run closes its menu as Escape
// would, saves `query` to `historyFile` and ends, giving back its entry.
// Otherwise it shows its error form and answers no. When it ends in front,
// the system hands the activation to the desktop's window (on
// kDesktopThread) by itself, once the clock next moves, whatever was
// brought forward meanwhile.
HWND StartOtherRun(bool inMenu, const std::string &historyFile, const std::string &query);
bool OtherRunEnded();
// The earlier run stops, as a stopped or hung process: what is sent to it
// times out, what is posted to it waits in its queue. Resumed, it handles
// what was posted.
void StopOtherRun();
// The earlier run gives way but takes a second more than the program waits
// for it before it ends.
void OtherRunEndsLate();
void ResumeOtherRun();

// Another run saves `query` to `historyFile` just before the program's n-th
// file operation from now, or, for 0, while the program's next menu is
// open. It takes the lock named `lockName` as the program does: while the
// program holds it, the save waits until the program lets go. While the
// program has the file open, the other run's replacement fails and its
// query is lost.
void AnotherRunSaves(int atFileOperation, const std::string &historyFile, const std::string &query,
                     const std::string &lockName);

// A later run asks the program to give way as the program asks: it marks
// the program's entry in the runs' register and, once the program has its
// run window, sends it the request. Started while the program waits in its
// next menu or message box, or, `duringTheKeyWait`, as soon as time passes
// before the program pressed Alt+K: while it waits for the hotkey to be
// let go, or for its turn to capture.
void LaterRunAsks(bool duringTheKeyWait = false);
// The same, but the request was posted, by a later run whose sent request
// this one did not answer in time, while it was stopped or busy: before it
// had a run window (just after it took its entry: the entry alone tells
// it), after its capture (Alt+K) but before its menu, or in its menu. It
// waits in the queue until the program takes it.
enum class Posted { kBeforeItHasAWindow, kBeforeItsMenu, kInItsMenu };
void LaterRunPostsItsRequest(Posted when);
// A later run started together with this one: it looks in the runs'
// register under the start-up lock the moment it can take it, so while the
// program holds it, when the program lets go. Finding the program's entry,
// it asks it to give way; finding none, it goes on to its own menu.
void LaterRunStartsTogether();
// Whether the later run found the program and asked it.
bool LaterRunAsked();
// What this run answered to the request sent (TRUE: it ends), or nullopt
// when none was sent to it (it had no run window, or was not asked).
std::optional<LRESULT> LaterRunAnswer();
// Entries taken in the runs' register.
int RegisteredRuns();
// A run that died without giving back its entry in the runs' register,
// which another process keeps open (with none, the register went with the
// dead run's last handle, and its entry with it). Its process is gone with
// its id; or the host's process got that id since; or a handle of another
// process still names the dead one, which opens as already ended.
enum class DeadRun { kGone, kIdTakenByTheHost, kStillNamed };
// `askedToGiveWay`: a later run had asked it, and the request stays there.
void ARunDiedInTheRegister(DeadRun how = DeadRun::kGone, bool askedToGiveWay = false);
// `count` earlier runs, each in a process of its own with its entry in the
// register. On their way to their menus, they have no window yet, as
// before Alt+K: one told by its entry ends as time next passes, giving its
// entry back; one never told opens a menu of its own when the program
// opens its. In their errors, each has its run window and answers no.
void StartRegisteredRuns(int count, bool inTheirErrors);
int RegisteredRunsInTheirMenus();
// The processes of the other runs cannot be opened: OpenProcess fails with
// access denied, as for a run elevated with another account's rights
// (Windows opens an elevated process of the same account for the rights
// the program asks).
void OtherRunsCannotBeOpened();

// Another run in its capture: under the program's capture lock it presses
// Alt+K into the host, whose thread handles it as it does the program's,
// and reads the host's field after the host's time for the keys. With
// `first`, it started just before this run: it has the lock and keeps it
// until `readAtMs` on the clock (slow, or stopped between its keys and its
// read). Otherwise it starts its capture when the program first sleeps,
// waiting while the program holds the lock.
void AnotherRunCaptures(bool first, int readAtMs = 0);
// What that run read, or nullopt before it read.
std::optional<std::string> AnotherRunRead();

// ---- Kernel objects -------------------------------------------------------

// Another process holds the named mutex and never lets go.
void AnotherProcessHolds(const std::string &mutexName);
// A process that held the named mutex died without letting go. While
// another handle kept the mutex, of the program's or of
// `anotherProcessHasItOpen`, the next wait for it returns WAIT_ABANDONED
// at once, and the waiter then holds it; with none, the mutex went with
// its holder, and the next to open it makes a new one.
void AnotherProcessDiedHolding(const std::string &mutexName, bool anotherProcessHasItOpen);
// Another process starts now, after the program; returns its id. It ends
// by itself when the desktop's clock reaches `endsAtMs`.
DWORD StartProcess(int endsAtMs = kForever);
// The same, holding the named shared memory open (made if new), which
// keeps it, and what is in it, after the program's last handle of it,
// until the process ends.
DWORD AnotherProcessMaps(const std::string &name);
// It ends. Its object, and with it its id, goes with it unless
// `aHandleStillNamesIt` (of another process's; the program's own count
// anyway): opened then, it is already signalled.
void EndProcess(DWORD processId, bool aHandleStillNamesIt = false);
// Mutex, process and shared memory handles, and views of shared memory,
// the program has not closed.
int LiveKernelObjects();
// Mutexes the program holds and has not released.
int MutexesHeld();

// ---- Menus ----------------------------------------------------------------

struct MenuEntry {
  std::string caption;  // "-" for a separator line
  UINT flags = 0;
  UINT_PTR id = 0;
};

struct ShownMenu {
  std::vector<MenuEntry> entries;  // as appended, in order
  UINT flags = 0;
  int x = 0;
  int y = 0;
  HWND foregroundAtShow = nullptr;
};

// What the user does with the next menu shown: choose the entry at `index`
// of the menu's entries (counting separators; a negative index counts from
// the end), or dismiss it (the default).
void ChooseEntry(int index);
void DismissMenu();
const std::vector<ShownMenu> &Menus();
// Menus created and not yet destroyed.
int LiveMenus();

// ---- Message boxes ------------------------------------------------------

struct ShownBox {
  std::string text;
  std::string caption;
  UINT type = 0;
  bool closedByQuit = false;  // gone by itself before the user could read it
};
// A box is closed with OK by the user after the messages queued while it
// was open have been handled; with a quit already pending, it closes by
// itself once they are, as Wine's does, and the quit stays due.
const std::vector<ShownBox> &Boxes();

// Fonts created and not yet deleted.
int LiveFonts();

// ---- Windows of the program ---------------------------------------------

struct ProgramWindow {
  HWND hwnd = nullptr;
  std::string className;
  std::string caption;
  int x = 0, y = 0, width = 0, height = 0;
  bool visible = false;
  bool everShown = false;
  // The font last set with WM_SETFONT, as created.
  std::string fontFace;
  int fontHeight = 0;
  DWORD fontCharSet = 0;
};
// Every window the program created, destroyed ones included.
std::vector<ProgramWindow> ProgramWindows();
// Windows of the program not yet destroyed.
int LiveWindows();

// True when the message loop waited with nothing queued, no quit requested
// and no window of the program visible: a process that would never end.
// GetMessageA then returns 0 so the test can go on.
bool Hung();
// Exit code given to the last PostQuitMessage, or nullopt.
std::optional<int> QuitCode();

// ---- Files ----------------------------------------------------------------

void PutFile(const std::string &path, const std::string &bytes);
void PutDirectory(const std::string &path);
// A symbolic link at `path` to the file `target`: opening it opens the
// target; a rename onto it, or deleting it, replaces the link itself.
void PutLink(const std::string &path, const std::string &target);
bool IsLink(const std::string &path);
std::optional<std::string> FileBytes(const std::string &path);
std::vector<std::string> FilesIn(const std::string &folder);
void SetReadOnly(const std::string &path, bool readOnly);
// Another process holds the file open with this access and share mode,
// until the desktop's clock reaches `untilMs`.
void HoldOpen(const std::string &path, DWORD access, DWORD share, int untilMs = kForever);
// No new file can be created in the folder (existing files stay
// writable); CreateFileA fails with `error`, as a folder without the right
// to create does, or a disk too full for a new file (ERROR_DISK_FULL), until
// the desktop's clock reaches `untilMs`.
void DenyCreate(const std::string &folder, DWORD error = ERROR_ACCESS_DENIED,
                int untilMs = kForever);
// The disk takes `bytes` more bytes; a write past that writes what fits
// and fails with ERROR_DISK_FULL.
void SetDiskFree(long long bytes);
// The next FlushFileBuffers fails with ERROR_LOST_WRITEBEHIND_DATA, as on
// a network share that dropped its connection or a stick pulled out: what
// the handle wrote since it was opened or last flushed never reaches the
// disk.
void FailNextFlush();
// Handles of files the program still has open.
int OpenFileHandles();

// The process dies at its n-th file operation from now (1 for the next):
// the disk stays as that operation found it. The program runs on, for the
// test's sake, but none of its later file operations reaches the disk
// (each fails). Operations are CreateFileA, ReadFile, WriteFile,
// FlushFileBuffers, CloseHandle, MoveFileExA and DeleteFileA. At death the
// system closes its handles and abandons its mutexes.
void DieAtFileOperation(int n);
bool Died();
// File operations done since the last Reset.
int FileOperations();

// ---- What happened ------------------------------------------------------

// One line per observable step, in order, for example
//   "FindWindowA VQWindow", "keybd_event 12 down", "Sleep 100",
//   "SendMessageA WM_GETTEXT", "TrackPopupMenu", "WriteFile C:\tools\tobrel.dat.1001.tmp",
//   "MoveFileExA C:\tools\tobrel.dat.1001.tmp C:\tools\tobrel.dat",
//   "EM_REPLACESEL green", "MessageBoxA open", "MessageBoxA closed",
//   "PostQuitMessage 0".
const std::vector<std::string> &Journal();

// Runs `action` once, right after the journal gets its `nth` line that
// begins with `prefix`: a test's way to act at a step of the run.
void AtStep(const std::string &prefix, int nth, void (*action)());

int AttachedThreads();  // input attachments still in force
int SleptMilliseconds();
// A loaded machine: every Sleep lasts `extraMs` longer than asked.
void SetLoad(int extraMs);
// MessageBeep calls, each with its sound.
const std::vector<UINT> &Beeps();

}  // namespace sim
