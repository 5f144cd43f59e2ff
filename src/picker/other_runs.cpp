#include "picker/other_runs.h"

#include <vector>

#include "classlib/sync_objs.h"
#include "picker/run_identity.h"

namespace {

// How long a run waits for each other run to answer, and then to end.
constexpr DWORD kAnswerWaitMs = 1000;
constexpr DWORD kEndWaitMs = 1000;
// Two runs started together must not both miss each other.
constexpr unsigned kStartUpLockWaitMs = 1000;

struct OtherRun {
  HWND Window;
  DWORD Process;
};

UINT GiveWayMessage() {
  static const UINT Message = RegisterWindowMessageA(GiveWayMessageName);
  return Message;
}

// Every run's window but this one's, which does not exist yet.
std::vector<OtherRun> FindOtherRuns() {
  std::vector<OtherRun> Found;
  for (HWND Window = FindWindowExA(HWND_MESSAGE, nullptr, RunWindowClass, nullptr); Window;
       Window = FindWindowExA(HWND_MESSAGE, Window, RunWindowClass, nullptr)) {
    DWORD Process = 0;
    GetWindowThreadProcessId(Window, &Process);
    Found.push_back({Window, Process});
  }
  return Found;
}

}  // namespace

TOtherRuns::~TOtherRuns() {
  if (FRunWindow) DestroyWindow(FRunWindow);
}

void TOtherRuns::CloseTheirMenus() {
  std::vector<OtherRun> Others;
  {
    TMutexHold Lock(StartUpLockName, kStartUpLockWaitMs);
    Others = FindOtherRuns();
    BecomeFindable();
  }
  for (const OtherRun &Other : Others) {
    // Opened first: once it has ended, its id may name another process.
    HANDLE Process = OpenProcess(SYNCHRONIZE, FALSE, Other.Process);
    DWORD_PTR GivesWay = FALSE;
    if (!SendMessageTimeoutA(Other.Window, GiveWayMessage(), 0, 0, SMTO_ABORTIFHUNG, kAnswerWaitMs,
                             &GivesWay)) {
      // Stopped or hung: a request sent is lost, one posted waits in its
      // queue, so its menu closes once it comes back.
      PostMessageA(Other.Window, GiveWayMessage(), 0, 0);
    } else if (GivesWay && Process) {
      WaitForSingleObject(Process, kEndWaitMs);
    }
    if (Process) CloseHandle(Process);
  }
}

void TOtherRuns::BecomeFindable() {
  WNDCLASSA Class = {};
  Class.lpfnWndProc = RunWindowProc;
  Class.hInstance = GetModuleHandleA(nullptr);
  Class.lpszClassName = RunWindowClass;
  RegisterClassA(&Class);  // fails harmlessly when already registered
  FRunWindow = CreateWindowExA(0, RunWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                               Class.hInstance, nullptr);
  SetWindowLongPtrA(FRunWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

LRESULT CALLBACK TOtherRuns::RunWindowProc(HWND Window, UINT Message, WPARAM WParam,
                                           LPARAM LParam) {
  auto *Runs = reinterpret_cast<TOtherRuns *>(GetWindowLongPtrA(Window, GWLP_USERDATA));
  if (Runs && Message == GiveWayMessage()) return Runs->GiveWay();
  return DefWindowProcA(Window, Message, WParam, LParam);
}

bool TOtherRuns::AskedToGiveWay() {
  MSG Message;
  while (FRunWindow &&
         PeekMessageA(&Message, FRunWindow, GiveWayMessage(), GiveWayMessage(), PM_REMOVE))
    DispatchMessageA(&Message);
  return FGaveWay;
}

LRESULT TOtherRuns::GiveWay() {
  if (FForm.CreateFailed()) return FALSE;  // its error stays for the user to close
  FGaveWay = true;
  EndMenu();  // as Escape would: nothing chosen, the history saved all the same
  return TRUE;
}
