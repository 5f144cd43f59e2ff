#include "picker/other_runs.h"

#include "classlib/hidden_window.h"
#include "classlib/sync_objs.h"
#include "picker/run_identity.h"

namespace {

// How long a run waits for each other run to answer, and then to end.
constexpr DWORD kAnswerWaitMs = 1000;
constexpr DWORD kEndWaitMs = 1000;
// Two runs started together must not both miss each other.
constexpr unsigned kStartUpLockWaitMs = 1000;

UINT GiveWayMessage() {
  static const UINT Message = RegisterWindowMessageA(GiveWayMessageName);
  return Message;
}

}  // namespace

TOtherRuns::~TOtherRuns() {
  if (FRunWindow) DestroyWindow(FRunWindow);
}

void TOtherRuns::CloseTheirMenus() {
  std::vector<TOtherRun> Others;
  {
    TMutexHold Lock(StartUpLockName, kStartUpLockWaitMs);
    Others = FRegister.AskTheOthersAndJoin();
  }
  for (const TOtherRun &Other : Others) {
    // One without a window has no menu yet: it takes the request before
    // it opens one, and ends.
    DWORD_PTR GivesWay = TRUE;
    if (Other.Window && !SendMessageTimeoutA(Other.Window, GiveWayMessage(), 0, 0, SMTO_ABORTIFHUNG,
                                             kAnswerWaitMs, &GivesWay)) {
      // Stopped or hung: a request sent is lost, one posted waits in its
      // queue, so its menu closes once it comes back.
      PostMessageA(Other.Window, GiveWayMessage(), 0, 0);
      GivesWay = FALSE;
    }
    if (GivesWay && Other.Process) WaitForSingleObject(Other.Process, kEndWaitMs);
    if (Other.Process) CloseHandle(Other.Process);
  }
  // A register that was full has room again once the runs that gave way
  // have ended; without an entry, later runs could not ask this one.
  if (!FRegister.Joined()) {
    TMutexHold Lock(StartUpLockName, kStartUpLockWaitMs);
    FRegister.Join();
  }
}

void TOtherRuns::MakeRunWindow() {
  if (FRunWindow) return;
  FRunWindow = CreateHiddenWindow({RunWindowClass, RunWindowProc, 0, HWND_MESSAGE});
  SetWindowLongPtrA(FRunWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  FRegister.Publish(FRunWindow);
}

LRESULT CALLBACK TOtherRuns::RunWindowProc(HWND Window, UINT Message, WPARAM WParam,
                                           LPARAM LParam) {
  auto *Runs = reinterpret_cast<TOtherRuns *>(GetWindowLongPtrA(Window, GWLP_USERDATA));
  if (Runs && Message == GiveWayMessage()) return Runs->GiveWay();
  return DefWindowProcA(Window, Message, WParam, LParam);
}

bool TOtherRuns::GiveWayIfAsked() {
  MSG Message;
  while (FRunWindow &&
         PeekMessageA(&Message, FRunWindow, GiveWayMessage(), GiveWayMessage(), PM_REMOVE))
    DispatchMessageA(&Message);
  if (!FGaveWay && FRegister.Asked()) GiveWay();
  return FGaveWay;
}

LRESULT TOtherRuns::GiveWay() {
  if (FForm.CreateFailed()) return FALSE;  // its error stays for the user to close
  FGaveWay = true;
  EndMenu();  // as Escape would: nothing chosen, the history saved all the same
  return TRUE;
}
