// A form: one top-level window, created on demand and hidden until shown.
#pragma once

#include "classlib/classes.h"
#include "winsys.h"

using TColor = int;
constexpr TColor clBtnFace = static_cast<TColor>(0xFF00000F);
constexpr TColor clWindowText = static_cast<TColor>(0xFF000008);

struct TFont {
  int Charset = 1;  // DEFAULT_CHARSET
  TColor Color = clWindowText;
  int Height = -11;
  AnsiString Name = "MS Sans Serif";
  unsigned Style = 0;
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
  TColor Color = clBtnFace;
  TFont Font;
  bool OldCreateOrder = false;  // OnCreate runs once construction has finished
  int PixelsPerInch = 96;
  int TextHeight = 13;
  TNotifyEvent OnCreate;

  // The form's window, created hidden on first use.
  HWND Handle();
  void Show();
  // The end of construction: runs OnCreate. An error it raises is shown in
  // the standard error box and the form is still created.
  void AfterConstruction();
  // True once OnCreate has raised an error.
  bool CreateFailed() const { return FCreateFailed; }
  const AnsiString &WindowClassName() const { return FWindowClassName; }

 protected:
  // A message for the form itself; true when handled, with its Result.
  virtual bool HandleMessage(UINT Message, WPARAM WParam, LPARAM LParam, LRESULT &Result);

 private:
  static LRESULT CALLBACK WindowProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam);
  bool FCreateFailed = false;
  AnsiString FWindowClassName;
  HWND FHandle = nullptr;
  HFONT FFont = nullptr;
};
