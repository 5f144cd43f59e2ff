// A form: one top-level window, created on demand and hidden until shown.
#pragma once

#include "classlib/classes.h"
#include "winsys.h"

struct TFont {
  int Charset = 1;  // DEFAULT_CHARSET
  int Height = -11;
  AnsiString Name = "MS Sans Serif";
};

class TForm : public TComponent {
 public:
  TForm(TComponent *AOwner, const char *WindowClassName);
  ~TForm() override;

  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  AnsiString Caption;
  TFont Font;
  // The screen density the sizes above are for: as designed, until
  // the first Show scales them to the screen's and then to the monitor's
  // the window is on.
  int PixelsPerInch = 96;
  TNotifyEvent OnCreate;

  // The form's window, created hidden on first use.
  HWND Handle();
  // Shows the window; the first time, sized for the monitor it is on.
  void Show();
  // The end of construction: runs OnCreate. An error OnCreate raises goes
  // to the application (its standard error box) and the form is still
  // created.
  void AfterConstruction();
  // Size and font from PixelsPerInch to Dpi, rounded; the position stays.
  // False when there is nothing to scale: Dpi unknown (0) or the same.
  bool ScaleTo(int Dpi);
  // True once OnCreate has raised an error.
  bool CreateFailed() const { return FCreateFailed; }

 protected:
  // Makes the window. A form that must act as soon as its window exists
  // does so after calling this.
  virtual void CreateWnd();

 private:
  static LRESULT CALLBACK WindowProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam);
  void SetFont(HWND Window);
  void DpiChanged(HWND Window, int Dpi, const RECT &Suggested);
  void FitToMonitor();
  bool FCreateFailed = false;
  AnsiString FWindowClassName;
  HWND FHandle = nullptr;
  HFONT FFont = nullptr;
};
