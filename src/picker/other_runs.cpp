#include "picker/other_runs.h"

#include <vector>

#include "classlib/sync_objs.h"

namespace {

constexpr DWORD kWaitMs = 1000;

// Looking for the others and making one's own form findable happen under
// one lock, so two runs started together cannot both miss each other.
const char kStartUpLock[] = "Ttobrel.StartUp";

struct OtherRun {
  HWND Form;
  DWORD Process;
};

std::vector<OtherRun> OtherRuns(const AnsiString &ClassName) {
  std::vector<OtherRun> Found;
  const char *Class = ClassName.c_str();
  for (HWND Form = FindWindowExA(nullptr, nullptr, Class, nullptr); Form;
       Form = FindWindowExA(nullptr, Form, Class, nullptr)) {
    DWORD Process = 0;
    GetWindowThreadProcessId(Form, &Process);
    if (Process != GetCurrentProcessId()) Found.push_back({Form, Process});
  }
  return Found;
}

}  // namespace

UINT GiveWayMessage() {
  static const UINT Message = RegisterWindowMessageA("Ttobrel.GiveWay");
  return Message;
}

void CloseOtherRunsMenus(TForm &Form) {
  std::vector<OtherRun> Others;
  {
    TMutexHold Lock(kStartUpLock, kWaitMs);
    Others = OtherRuns(Form.WindowClassName());
    Form.Handle();
  }
  for (const OtherRun &Other : Others) {
    // Opened first: once it has ended, its id may name another process.
    HANDLE Process = OpenProcess(SYNCHRONIZE, FALSE, Other.Process);
    DWORD_PTR GivesWay = FALSE;
    if (!SendMessageTimeoutA(Other.Form, GiveWayMessage(), 0, 0, SMTO_ABORTIFHUNG, kWaitMs,
                             &GivesWay)) {
      // Stopped or hung: a request sent is lost, one posted waits in its
      // queue, so its menu closes once it comes back.
      PostMessageA(Other.Form, GiveWayMessage(), 0, 0);
    } else if (GivesWay && Process) {
      WaitForSingleObject(Process, kWaitMs);
    }
    if (Process) CloseHandle(Process);
  }
}
