// The suite on the simulated desktop: a fresh desktop for each case, and
// the peers as the desktop's own.
#include "backend.h"
#include "conformance.h"
#include "peers.h"
#include "sim/sim.h"

namespace conformance {

namespace {
constexpr char kScratch[] = "C:\\conformance";
}

void StartCase(const std::string &) {
  sim::Reset();
  sim::PutDirectory(kScratch);
}

void EndCase() {}

std::string ScratchPath(const std::string &name) { return std::string(kScratch) + "\\" + name; }

void RegisterCaseClass(const char *name, WNDPROC proc) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = proc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = name;
  RegisterClassA(&wc);
}

HWND MakeWindow(const char *className, const char *caption, DWORD style, HWND parent) {
  return CreateWindowExA(0, className, caption, style, 10, 10, 200, 100, parent, nullptr,
                         GetModuleHandleA(nullptr), nullptr);
}

namespace peers {

namespace {
App FromSim(const sim::Host &h) {
  App app;
  app.window = h.window;
  app.field = h.field;
  app.other = h.other;
  app.thread = GetWindowThreadProcessId(h.window, nullptr);
  return app;
}
}  // namespace

App StartHost(const std::string &fieldText) { return FromSim(sim::StartHost(fieldText)); }

App StartOtherApp(const std::string &className, const std::string &fieldText, bool behind) {
  const HWND front = GetForegroundWindow();
  App app = FromSim(sim::StartOtherApp(className, fieldText));
  if (behind && front != nullptr) SetForegroundWindow(front);
  return app;
}

void HostBusy(int ms) {
  const int now = static_cast<int>(GetTickCount());
  sim::HostBusy(now, ms == kForever ? sim::kForever : now + ms);
}

void CloseHost() { sim::CloseHost(); }
void MinimizeHost() { sim::MinimizeHost(); }
void DisableHost() { sim::DisableHost(); }

HWND FocusOf(DWORD thread) { return sim::FocusOf(thread); }

namespace {
LRESULT CALLBACK PlainProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, msg, wParam, lParam);
}
}  // namespace

// The process is the suite's own.
int WindowGivenTheShortcutKey(WORD key) {
  sim::StartedByShortcutKey(key);
  RegisterCaseClass("ConformanceShortcut", PlainProc);
  const HWND windows[] = {
      MakeWindow("ConformanceShortcut", "popup", WS_POPUP),
      MakeWindow("ConformanceShortcut", "first", WS_OVERLAPPEDWINDOW),
      MakeWindow("ConformanceShortcut", "second", WS_OVERLAPPEDWINDOW),
  };
  for (int i = 0; i < 3; ++i) {
    if (SendMessageA(windows[i], WM_GETHOTKEY, 0, 0) == key) return i;
  }
  return -1;
}

void TheProgramHasNoForegroundRight() { sim::LockForeground(); }
void HostRunsAsAdministrator() { sim::HostRunsAsAdministrator(); }

void ForegroundTakenInTheNextMenu() { sim::ForegroundTakenInTheMenu(); }
void ChooseInTheNextMenu(int index) { sim::ChooseEntry(index); }
void DismissTheNextMenu() { sim::DismissMenu(); }
// The simulated user closes every box with OK.
void AnswerTheNextBox(int) {}

void EndAll() {}

}  // namespace peers
}  // namespace conformance
