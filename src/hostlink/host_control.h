// Everything that touches the host application's windows.
#pragma once

#include <optional>

#include "classlib/classes.h"
#include "winsys.h"

extern HWND HostWindow;     // the host's top-level window, or 0
extern HWND TargetControl;  // the control focused after Alt+K, or 0
extern int TargetTextEnd;   // its text length at capture, plus one

// Finds the host's window and brings it forward, restored if it was
// minimized. False when the host was found but does not answer in time, or
// shows a dialog of its own.
bool ActivateHost();

// For a run that reached nothing of the host: raises an error when the
// host runs above this program, which then can reach none of it (UIPI
// refuses its keys and messages). Asked only then, as a run with nothing
// in its way has no need of the answer.
void ExplainUnreachableHost();

// True while the user holds Ctrl, Shift, Alt or a Windows key, as a hotkey
// that has just started the program still may be.
bool ModifierKeysDown();

// With the host in front, presses Alt+K there and returns the text of the
// control that then has the focus: at most 255 bytes, possibly empty.
// Nothing, with nothing read, when a host was found but could not be
// brought in front, is disabled (its own dialog is up), does not answer in
// time, or Alt+K left the focus outside its window's controls. Runs of the
// program take turns for it under CaptureLock. A window's caption is never
// read: with no host, a top-level window that keeps the focus itself (a
// form of any run among them) gives an empty text. GiveUp is asked once
// the turn has come, before Alt+K: a yes ends the capture with nothing
// pressed. WhileHostMovesItsFocus runs in the time the host has for the
// keys, which it takes no more of.
std::optional<AnsiString> CaptureQueryText(const char *CaptureLock, const TQueryEvent &GiveUp,
                                           const TNotifyEvent &WhileHostMovesItsFocus);

// The control with the keyboard focus in the foreground window's thread,
// or 0.
HWND GetForeignFocus();

// Replaces the whole text of TargetControl, as it is now.
void ReplaceTargetText(const AnsiString &Text);
