// desktop: helpers for driving real processes and windows from the Windows
// side (processes started with exact command lines, windows and menus
// found, keys pressed, the host vqhost driven, files read and written).
// The end-to-end tests, the benchmark and the demo share them.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "alt_k_log.h"

namespace desktop {

// Poll steps and limits: every wait is bounded.
const DWORD kPollMs = 20;
const DWORD kWindowWaitMs = 8000;
const DWORD kExitWaitMs = 10000;

// A scenario that fails throws its reason.
struct Failure {
  std::string why;
};
[[noreturn]] void Fail(const std::string &why);
void Expect(bool ok, const std::string &why);
// `what` holds exactly `want`; a failure shows both, escaped.
void ExpectBytes(const std::string &what, const std::string &got, const std::string &want);

// A line on stdout at once: a run that hangs still shows how far it got.
void Print(const std::string &line);

// One scenario of a test program. `seed` differs between scenarios and
// rounds; `note`, if filled, is shown after "[ OK ]".
struct Scenario {
  std::string name;
  std::function<void(const std::string &folder, unsigned seed, std::string &note)> run;
};

// Runs each scenario whose name holds `filter` (every one, for ""),
// `repeat` times, each round in a fresh folder under `work` that is kept
// only when it fails. The exit code: 0 when some ran and none failed.
int RunScenarios(const std::vector<Scenario> &all, const std::string &work,
                 const std::string &filter, int repeat = 1);

// Milliseconds on QueryPerformanceCounter's clock (GetTickCount moves in
// 16 ms steps).
double NowMs();
// A QueryPerformanceCounter value on NowMs's scale; another process's
// value too, as the counter is the machine's.
double CounterMs(LONGLONG counter);

std::string JoinPath(const std::string &dir, const std::string &name);
std::string LastErrorText();

// Bytes shown in messages: printable ASCII as is, the rest escaped.
std::string Escaped(const std::string &bytes);
std::string ToHex(const std::string &bytes);

// Owns a kernel handle.
class ScopedHandle {
 public:
  explicit ScopedHandle(HANDLE h) : h_(h) {}
  ~ScopedHandle() {
    if (Valid()) CloseHandle(h_);
  }
  ScopedHandle(const ScopedHandle &) = delete;
  ScopedHandle &operator=(const ScopedHandle &) = delete;
  bool Valid() const { return h_ != nullptr && h_ != INVALID_HANDLE_VALUE; }
  HANDLE Get() const { return h_; }

 private:
  HANDLE h_;
};

// False when the file does not exist or cannot be read.
bool ReadFileBytes(const std::string &path, std::string &out);
bool WriteFileBytes(const std::string &path, const std::string &bytes);
bool FileExists(const std::string &path);
bool MakeFreshFolder(const std::string &path);
// The names in a folder, without "." and "..", sorted.
std::vector<std::string> NamesIn(const std::string &folder);
void RemoveFolder(const std::string &path);

// A child process started with an exact command line; ended (terminated
// if need be) when the owner goes.
class Process {
 public:
  Process() = default;
  ~Process();
  Process(const Process &) = delete;
  Process &operator=(const Process &) = delete;

  // The command line is the quoted exe path, then `args` verbatim (none
  // when empty), so the child sees exactly these bytes.
  bool Start(const std::string &exe, const std::string &args, const std::string &cwd,
             std::string &error);
  bool Running() const;
  // False on timeout; the process then keeps running.
  bool WaitExit(DWORD ms, DWORD &code);
  void Terminate();
  DWORD Pid() const { return info_.dwProcessId; }
  HANDLE Handle() const { return info_.hProcess; }
  DWORD MainThreadId() const { return info_.dwThreadId; }
  // Its main thread stops handling anything, as a busy or hung one's does,
  // and goes on again. False when the thread cannot be opened.
  bool Suspend();
  void Resume();

 private:
  PROCESS_INFORMATION info_ = {};
  HANDLE thread_ = nullptr;  // while suspended
};

std::string ClassOf(HWND wnd);
// WM_GETTEXT across processes, bounded so a hung peer cannot stall a test.
std::string TextOf(HWND wnd);
DWORD ProcessOf(HWND wnd);

// Top-level windows of one process that satisfy `match`; the first found,
// or null.
HWND FindTopLevel(DWORD pid, const std::function<bool(HWND)> &match);
HWND WaitTopLevel(DWORD pid, const std::function<bool(HWND)> &match, DWORD ms = kWindowWaitMs);
bool WaitUntil(const std::function<bool()> &cond, DWORD ms);

// The classes Windows and Wine give a popup menu and a message box.
const char kMenuClass[] = "#32768";
const char kMessageBoxClass[] = "#32770";
// A popup menu window, a message box, on the screen.
bool IsVisibleMenu(HWND w);
bool IsVisibleMessageBox(HWND w);
// The visible popup menu window of a process, now or within `ms`.
HWND FindMenu(DWORD pid);
HWND WaitMenu(DWORD pid, DWORD ms = kWindowWaitMs);
// A visible message box of a process.
HWND WaitMessageBox(DWORD pid, DWORD ms = kWindowWaitMs);
// The text of a message box, in the static whose id Windows and Wine give it.
const int kMessageBoxTextId = 0xFFFF;

void PressKey(WORD vk);
void PressKeys(const std::vector<WORD> &keys);

// How vqhost binds Alt+K: an accelerator table, or a dialog mnemonic
// ("&K" label before the field).
enum class HostKeys { kAccel, kMnemonic };
// As vqhost's --keys names it.
const char *KeysName(HostKeys keys);

// vqhost's controls, by the ids it gives them, and the text of its note
// field, which holds the focus until Alt+K moves it to the query field.
const int kHostFieldId = 100;
const int kHostNoteId = 101;
const char kHostNoteText[] = "side note";

// The Alt+K log of a host started with one (alt_k_log.h), read from
// outside: how often its binding has fired, and when it last did.
class AltKLog {
 public:
  AltKLog() = default;
  ~AltKLog();
  AltKLog(const AltKLog &) = delete;
  AltKLog &operator=(const AltKLog &) = delete;

  // Before the host: Host::Start hands it the name.
  bool Open(const std::string &name, std::string &error);
  const std::string &Name() const { return name_; }
  LONG Count() const;
  // On NowMs's clock.
  double LastMs() const;

 private:
  std::string name_;
  AltKLogBlock *block_ = nullptr;
  HANDLE mapping_ = nullptr;
};

// The host program (vqhost): its window, its query field, its focus.
class Host {
 public:
  Host() = default;
  ~Host() { End(); }
  Host(const Host &) = delete;
  Host &operator=(const Host &) = delete;

  // Starts vqhost with the field holding exactly `text`; the n-th Alt+K
  // (n >= 2) first puts later[n - 2] there. With `altKLog`, it logs
  // every Alt+K there.
  bool Start(const std::string &exe, const std::string &text, const std::string &cwd,
             std::string &error, const std::vector<std::string> &later = {},
             HostKeys keys = HostKeys::kAccel, const AltKLog *altKLog = nullptr);
  // With words for the command line, as a person would start it.
  bool StartWithWords(const std::string &exe, const std::string &words, const std::string &cwd,
                      std::string &error);
  std::string FieldText() const;
  std::string NoteText() const;
  HWND Field() const { return field_; }
  HWND Note() const { return note_; }
  HWND Window() const { return window_; }
  // The focused window of the host's thread, seen from outside.
  HWND Focus() const;
  // The host shows a dialog of its own, its main window disabled
  // meanwhile; the dialog's edit, or null when it did not appear.
  HWND ShowDialog();
  // Its thread stops handling anything, as a busy or hung host's does,
  // and goes on again.
  void Suspend() { process_.Suspend(); }
  void Resume() { process_.Resume(); }
  // Closes it politely, terminates it if it does not go.
  void End();

 private:
  bool Launch(const std::string &exe, const std::string &args, const std::string &cwd,
              const std::string &expectText, std::string &error);

  Process process_;
  HWND window_ = nullptr;
  HWND field_ = nullptr;
  HWND note_ = nullptr;
};

}  // namespace desktop
