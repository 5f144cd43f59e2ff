// Everything that touches the host application's windows.
#pragma once

#include "classlib/classes.h"
#include "winsys.h"

extern HWND HostWindow;     // the host's top-level window, or 0
extern HWND TargetControl;  // the control focused after Alt+K, or 0
extern int TargetTextEnd;   // its text length at capture, plus one

// Brings the host forward, presses Alt+K there and returns the text of the
// control that then has the focus: at most 255 bytes, possibly empty.
AnsiString CaptureQueryText();

// The control with the keyboard focus in the foreground window's thread,
// or 0.
HWND GetForeignFocus();

// Replaces the whole text of TargetControl.
void ReplaceTargetText(const AnsiString &Text);
