// The other processes a case meets, behind one interface: natively the
// simulated desktop's own peers, under Wine the suite's exe started again
// in a role and driven through ordinary Win32 (windows, messages).
#pragma once

#include <string>

#include "winsys.h"

namespace conformance::peers {

struct App {
  HWND window = nullptr;  // top-level
  HWND field = nullptr;   // an edit control
  HWND other = nullptr;   // the host's second edit, holding "Search"
  DWORD thread = 0;       // of its windows
};

// A host in a process of its own: a top-level window of class "VQWindow"
// in front, with the edit controls `field` (holding `fieldText`, several
// lines kept) and `other`, its thread's focus on `other`.
App StartHost(const std::string &fieldText);
// Another application's top-level window of `className`, with one edit
// control holding `fieldText` and focused, in front unless `behind`.
App StartOtherApp(const std::string &className, const std::string &fieldText, bool behind = false);
// The host's thread takes no message, sent or posted, for `ms` from now
// (kForever: it hangs).
void HostBusy(int ms);
// The host's process ends: its windows are gone.
void CloseHost();
// The host as its user left it: minimized, or disabled (as while it shows
// a modal box).
void MinimizeHost();
void DisableHost();
// The keyboard focus of a thread, as the desktop keeps it.
HWND FocusOf(DWORD thread);

// What Windows does and Wine does not; under Wine these do nothing.
// The program has no right to set the foreground (the foreground lock).
void TheProgramHasNoForegroundRight();
// The host runs as administrator, the program does not (UIPI).
void HostRunsAsAdministrator();

// A process the shell started for a shortcut key (STARTF_USEHOTKEY with
// `key`) makes a popup window, then two captioned ones: the one (0, 1 or
// 2) whose WM_GETHOTKEY gives `key`, or -1 for none.
int WindowGivenTheShortcutKey(WORD key);

// While the program's next popup menu is open, another application's
// window takes the foreground.
void ForegroundTakenInTheNextMenu();
// The user's answer to the program's next popup menu: the entry at
// `index` (separators counted), or Escape.
void ChooseInTheNextMenu(int index);
void DismissTheNextMenu();
// The user closes the program's next message box with OK.
// After `delayMs`, or once it shows if later.
void AnswerTheNextBox(int delayMs = 100);

// After each case: every peer ended, every driver of menus and boxes gone.
void EndAll();

}  // namespace conformance::peers
