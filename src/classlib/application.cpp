#include "classlib/application.h"

#include <cstdlib>
#include <exception>

#include "classlib/menus.h"
#include "classlib/params.h"
#include "classlib/sysutils.h"
#include "winsys.h"

namespace {

TApplication TheApplication;

// Memory kept for an error box: when memory has run out, the box and its
// text still need some. Never touched, it costs the working set nothing.
constexpr size_t kBoxReserve = 1024 * 1024;
void *BoxReserve = nullptr;

volatile int ExceptionsPending;

}  // namespace

TApplication *Application = &TheApplication;

AnsiString DefaultTitle(const AnsiString &ModuleFileName) {
  AnsiString Ansi(ModuleFileName.size() + 1, '\0');
  OemToCharA(ModuleFileName.c_str(), &Ansi[0]);
  Ansi.resize(ModuleFileName.size());
  AnsiString Title = ExtractFileName(Ansi);
  Title = Title.substr(0, Title.find('.'));
  if (!Title.empty()) {
    size_t Second = CharLength(Title, 0);
    if (Second < Title.size())
      CharLowerBuffA(&Title[Second], static_cast<DWORD>(Title.size() - Second));
  }
  return Title;
}

AnsiString ErrorBoxText(const AnsiString &Message) {
  if (Message.empty()) return Message;
  size_t Last = 0;
  for (size_t i = 0; i < Message.size(); i += CharLength(Message, i)) Last = i;
  if (static_cast<unsigned char>(Message[Last]) > '.') return Message + ".";
  return Message;
}

void TApplication::Initialize() {
  if (!BoxReserve) BoxReserve = std::malloc(kBoxReserve);
  // A thread's first throw allocates its exception state, and when that
  // fails the process aborts: taken now, a throw when memory has run out
  // needs none. Stored, as the call is declared pure and would be dropped.
  ExceptionsPending = std::uncaught_exceptions();
  Title = DefaultTitle(ParamStr(0));
}

void TApplication::Run() {
  if (FMainForm && ShowMainForm) {
    FMainForm->Show();
  } else {
    // A main form that is never shown leaves the user nothing to close:
    // end once what is already queued has been handled.
    Terminate();
  }
  MSG Message;
  while (GetMessageA(&Message, nullptr, 0, 0) > 0) {
    TranslateMessage(&Message);
    DispatchMessageA(&Message);
  }
  delete FMainForm;
  FMainForm = nullptr;
  ReleasePopupList();
}

void TApplication::Terminate() { PostQuitMessage(0); }

void TApplication::HandleException(const std::exception &Error) {
  if (OnException) {
    OnException(this, Error);
  } else {
    ShowException(Error);
  }
}

void TApplication::ShowException(const std::exception &Error) {
  std::free(BoxReserve);
  BoxReserve = nullptr;
  MessageBoxA(nullptr, ErrorBoxText(Error.what()).c_str(), Title.c_str(), MB_OK | MB_ICONERROR);
}
