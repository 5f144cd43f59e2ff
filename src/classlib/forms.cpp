#include "classlib/forms.h"

#include <exception>

#include "classlib/application.h"
#include "classlib/hidden_window.h"

namespace {

int ScreenPixelsPerInch() {
  HDC Screen = GetDC(nullptr);
  int Dpi = GetDeviceCaps(Screen, LOGPIXELSY);
  ReleaseDC(nullptr, Screen);
  return Dpi;
}

// The scale of the monitor a window opened on, where the system can tell
// (Windows 10 1607 on); 0 where it cannot.
int WindowPixelsPerInch(HWND Window) {
  typedef UINT(WINAPI * DpiForWindowProc)(HWND);
  FARPROC Found = GetProcAddress(GetModuleHandleA("user32.dll"), "GetDpiForWindow");
  if (!Found) return 0;
  // Through void (*)(): gcc warns of casts between unlike function types.
  auto DpiForWindow = reinterpret_cast<DpiForWindowProc>(reinterpret_cast<void (*)()>(Found));
  return static_cast<int>(DpiForWindow(Window));
}

}  // namespace

TForm::TForm(TComponent *AOwner, const char *WindowClassName)
    : TComponent(AOwner), FWindowClassName(WindowClassName) {}

TForm::~TForm() {
  if (FHandle) DestroyWindow(FHandle);
  if (FFont) DeleteObject(FFont);
}

HWND TForm::Handle() {
  if (!FHandle) CreateWnd();
  return FHandle;
}

void TForm::CreateWnd() {
  THiddenWindow Window = {FWindowClassName.c_str(), WindowProc, WS_OVERLAPPEDWINDOW};
  Window.Caption = Caption.c_str();
  Window.Left = Left;
  Window.Top = Top;
  Window.Width = Width;
  Window.Height = Height;
  Window.Background = reinterpret_cast<HBRUSH>(static_cast<LONG_PTR>(COLOR_BTNFACE + 1));
  Window.Param = this;
  CreateHiddenWindow(Window);
}

// From the pixels per inch it was designed at to the screen's, then to the
// monitor's it opened on, which gets no WM_DPICHANGED for a window opened
// there. Only a form that is shown needs it, so a run that never shows one
// does not pay for it.
void TForm::FitToMonitor() {
  const bool ToScreen = ScaleTo(ScreenPixelsPerInch());
  if (ScaleTo(WindowPixelsPerInch(FHandle)) || ToScreen)
    SetWindowPos(FHandle, nullptr, 0, 0, Width, Height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::Show() {
  HWND Window = Handle();
  if (!FFont) {  // shown for the first time
    FitToMonitor();
    SetFont(Window);
  }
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
  ScaleTo(Dpi);
  Width = Suggested.right - Suggested.left;
  Height = Suggested.bottom - Suggested.top;
  SetWindowPos(Window, nullptr, Suggested.left, Suggested.top, Width, Height,
               SWP_NOZORDER | SWP_NOACTIVATE);
  if (FFont) SetFont(Window);
}

// MulDiv rounds half away from zero, with no 64-bit division in the exe.
bool TForm::ScaleTo(int Dpi) {
  if (Dpi <= 0 || Dpi == PixelsPerInch) return false;
  Width = MulDiv(Width, Dpi, PixelsPerInch);
  Height = MulDiv(Height, Dpi, PixelsPerInch);
  Font.Height = MulDiv(Font.Height, Dpi, PixelsPerInch);
  PixelsPerInch = Dpi;
  return true;
}

void TForm::AfterConstruction() {
  try {
    if (OnCreate) OnCreate(this);
  } catch (const std::exception &Error) {
    FCreateFailed = true;
    Application->HandleException(Error);
  }
}

LRESULT CALLBACK TForm::WindowProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
  if (Message == WM_NCCREATE) {
    auto *Form = static_cast<TForm *>(reinterpret_cast<CREATESTRUCTA *>(LParam)->lpCreateParams);
    Form->FHandle = Window;
    SetWindowLongPtrA(Window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(Form));
  }
  auto *Form = reinterpret_cast<TForm *>(GetWindowLongPtrA(Window, GWLP_USERDATA));
  if (Form) {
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
