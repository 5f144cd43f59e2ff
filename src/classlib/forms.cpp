#include "classlib/forms.h"

#include <exception>

#include "classlib/application.h"

TForm::TForm(TComponent *AOwner, const char *WindowClassName)
    : TComponent(AOwner), FWindowClassName(WindowClassName) {}

TForm::~TForm() {
  if (FHandle) DestroyWindow(FHandle);
  if (FFont) DeleteObject(FFont);
}

HWND TForm::Handle() {
  if (!FHandle) {
    WNDCLASSA Class = {};
    Class.lpfnWndProc = WindowProc;
    Class.hInstance = GetModuleHandleA(nullptr);
    Class.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<LONG_PTR>(COLOR_BTNFACE + 1));
    Class.lpszClassName = FWindowClassName.c_str();
    RegisterClassA(&Class);  // fails harmlessly when already registered
    CreateWindowExA(0, FWindowClassName.c_str(), Caption.c_str(), WS_OVERLAPPEDWINDOW, Left, Top,
                    Width, Height, nullptr, nullptr, Class.hInstance, this);
  }
  return FHandle;
}

void TForm::Show() {
  HWND Window = Handle();
  if (!FFont) SetFont(Window);
  ShowWindow(Window, SW_SHOWNORMAL);
}

void TForm::SetFont(HWND Window) {
  HFONT Old = FFont;
  FFont = CreateFontA(Font.Height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                      static_cast<DWORD>(Font.Charset), OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                      DEFAULT_QUALITY, DEFAULT_PITCH, Font.Name.c_str());
  SendMessageA(Window, WM_SETFONT, reinterpret_cast<WPARAM>(FFont), TRUE);
  if (Old) DeleteObject(Old);
}

// Dragged to a monitor of another scale (the manifest declares per-monitor
// awareness): the size the system suggests there, and the font for it.
void TForm::DpiChanged(HWND Window, int Dpi, const RECT &Suggested) {
  ScaleBy(Dpi, PixelsPerInch);
  PixelsPerInch = Dpi;
  Width = Suggested.right - Suggested.left;
  Height = Suggested.bottom - Suggested.top;
  SetWindowPos(Window, nullptr, Suggested.left, Suggested.top, Width, Height,
               SWP_NOZORDER | SWP_NOACTIVATE);
  if (FFont) SetFont(Window);
}

namespace {

int ScreenPixelsPerInch() {
  HDC Screen = GetDC(nullptr);
  int Dpi = GetDeviceCaps(Screen, LOGPIXELSY);
  ReleaseDC(nullptr, Screen);
  return Dpi;
}

}  // namespace

// MulDiv rounds half away from zero, with no 64-bit division in the exe.
void TForm::ScaleBy(int M, int D) {
  Width = MulDiv(Width, M, D);
  Height = MulDiv(Height, M, D);
  Font.Height = MulDiv(Font.Height, M, D);
}

void TForm::AfterConstruction() {
  int Dpi = ScreenPixelsPerInch();
  if (Dpi > 0 && Dpi != PixelsPerInch) {
    ScaleBy(Dpi, PixelsPerInch);
    PixelsPerInch = Dpi;
  }
  try {
    if (OnCreate) OnCreate(this);
  } catch (const std::exception &Error) {
    FCreateFailed = true;
    Application->ShowException(Error);
  }
}

bool TForm::HandleMessage(UINT, WPARAM, LPARAM, LRESULT &) { return false; }

LRESULT CALLBACK TForm::WindowProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
  if (Message == WM_NCCREATE) {
    auto *Form = static_cast<TForm *>(reinterpret_cast<CREATESTRUCTA *>(LParam)->lpCreateParams);
    Form->FHandle = Window;
    SetWindowLongPtrA(Window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(Form));
  }
  auto *Form = reinterpret_cast<TForm *>(GetWindowLongPtrA(Window, GWLP_USERDATA));
  if (Form) {
    LRESULT Result = 0;
    if (Form->HandleMessage(Message, WParam, LParam, Result)) return Result;
    switch (Message) {
      case WM_CLOSE:
        if (Application->MainForm() == Form) Application->Terminate();
        break;
      case WM_DPICHANGED:
        Form->DpiChanged(Window, HIWORD(WParam), *reinterpret_cast<const RECT *>(LParam));
        return 0;
      case WM_NCDESTROY:
        Form->FHandle = nullptr;
        SetWindowLongPtrA(Window, GWLP_USERDATA, 0);
        break;
    }
  }
  return DefWindowProcA(Window, Message, WParam, LParam);
}
