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
  HWND Form;
  DWORD Process;
};

UINT GiveWayMessage() {
  static const UINT Message = RegisterWindowMessageA(GiveWayMessageName);
  return Message;
}

// Every run's form but this one's, which does not exist yet.
std::vector<OtherRun> FindOtherRuns() {
  std::vector<OtherRun> Found;
  for (HWND Form = FindWindowExA(nullptr, nullptr, ProgramFormClass, nullptr); Form;
       Form = FindWindowExA(nullptr, Form, ProgramFormClass, nullptr)) {
    DWORD Process = 0;
    GetWindowThreadProcessId(Form, &Process);
    Found.push_back({Form, Process});
  }
  return Found;
}

}  // namespace

void TOtherRuns::CloseTheirMenus() {
  std::vector<OtherRun> Others;
  {
    TMutexHold Lock(StartUpLockName, kStartUpLockWaitMs);
    Others = FindOtherRuns();
    FForm.Handle();
  }
  for (const OtherRun &Other : Others) {
    // Opened first: once it has ended, its id may name another process.
    HANDLE Process = OpenProcess(SYNCHRONIZE, FALSE, Other.Process);
    DWORD_PTR GivesWay = FALSE;
    if (!SendMessageTimeoutA(Other.Form, GiveWayMessage(), 0, 0, SMTO_ABORTIFHUNG, kAnswerWaitMs,
                             &GivesWay)) {
      // Stopped or hung: a request sent is lost, one posted waits in its
      // queue, so its menu closes once it comes back.
      PostMessageA(Other.Form, GiveWayMessage(), 0, 0);
    } else if (GivesWay && Process) {
      WaitForSingleObject(Process, kEndWaitMs);
    }
    if (Process) CloseHandle(Process);
  }
}

bool TOtherRuns::AskedToGiveWay() {
  MSG Message;
  while (PeekMessageA(&Message, FForm.Handle(), GiveWayMessage(), GiveWayMessage(), PM_REMOVE))
    DispatchMessageA(&Message);
  return FGaveWay;
}

bool TOtherRuns::Answer(UINT Message, LRESULT &Result) {
  if (Message != GiveWayMessage()) return false;
  if (FForm.CreateFailed()) {
    Result = FALSE;  // its error stays for the user to close
    return true;
  }
  FGaveWay = true;
  EndMenu();  // as Escape would: nothing chosen, the history saved all the same
  Result = TRUE;
  return true;
}
