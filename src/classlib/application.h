// The application object: creates the forms, runs the message loop and
// shows errors in the standard error box.
#pragma once

#include <exception>

#include "classlib/classes.h"
#include "classlib/forms.h"

class TApplication : public TComponent {
 public:
  TApplication() : TComponent(nullptr) {}

  void Initialize();

  // Constructs the form, runs its OnCreate, and makes it the main form when
  // there is none yet.
  template <class T>
  void CreateForm(T *&Reference) {
    T *Form = new T(this);
    Reference = Form;
    Form->AfterConstruction();
    if (!FMainForm) FMainForm = Form;
  }

  // Handles messages until an end is requested, then releases the forms.
  void Run();
  void Terminate();
  // An error nothing caught: to OnException when set, else shown.
  void HandleException(const std::exception &Error);
  void ShowException(const std::exception &Error);

  TForm *MainForm() const { return FMainForm; }
  bool ShowMainForm = true;
  AnsiString Title;
  TExceptionEvent OnException;

 private:
  TForm *FMainForm = nullptr;
};

extern TApplication *Application;

// The error box's text: the message with "." appended when its last
// character sorts after ".".
AnsiString ErrorBoxText(const AnsiString &Message);
// The default title: the program file's name without its folder, cut at
// its first "." and lower-cased from its second character on.
AnsiString DefaultTitle(const AnsiString &ModuleFileName);
