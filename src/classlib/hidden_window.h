// Windows the class library makes for its own use, hidden until a form is
// shown: the form's, the popup list's, a run's message-only window.
#pragma once

#include "winsys.h"

struct THiddenWindow {
  const char *ClassName;
  WNDPROC Procedure;
  DWORD Style = 0;
  HWND Parent = nullptr;  // HWND_MESSAGE: a message-only window
  const char *Caption = "";
  int Left = 0, Top = 0, Width = 0, Height = 0;
  HBRUSH Background = nullptr;
  void *Param = nullptr;  // to WM_NCCREATE
};

// Registers the class, once (a second registration fails harmlessly), and
// makes a window of it, not shown.
HWND CreateHiddenWindow(const THiddenWindow &Window);
