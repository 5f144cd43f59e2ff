#include "picker/shortcut_key.h"

void GiveShortcutKeyBack(HWND Window) {
  STARTUPINFOA Startup = {};
  Startup.cb = sizeof Startup;
  GetStartupInfoA(&Startup);
  if (Startup.dwFlags & STARTF_USEHOTKEY) SendMessageA(Window, WM_SETHOTKEY, 0, 0);
}
