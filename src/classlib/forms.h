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
  // The screen density the sizes above were designed at; stored for the
  // form's look, nothing reads it yet.
  int PixelsPerInch = 96;
  TNotifyEvent OnCreate;

  // The form's window, created hidden on first use.
  HWND Handle();
  void Show();
  // The end of construction: runs OnCreate. An error it raises is shown in
  // the standard error box and the form is still created.
  void AfterConstruction();

 private:
  static LRESULT CALLBACK WindowProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam);
  AnsiString FWindowClassName;
  HWND FHandle = nullptr;
  HFONT FFont = nullptr;
};
