#include "classlib/hidden_window.h"

HWND CreateHiddenWindow(const THiddenWindow &Window) {
  WNDCLASSA Class = {};
  Class.lpfnWndProc = Window.Procedure;
  Class.hInstance = GetModuleHandleA(nullptr);
  Class.hbrBackground = Window.Background;
  Class.lpszClassName = Window.ClassName;
  RegisterClassA(&Class);
  return CreateWindowExA(0, Window.ClassName, Window.Caption, Window.Style, Window.Left, Window.Top,
                         Window.Width, Window.Height, Window.Parent, nullptr, Class.hInstance,
                         Window.Param);
}
