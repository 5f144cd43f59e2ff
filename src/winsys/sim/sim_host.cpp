// The foreign processes on the desktop: the host with its query field and
// any other application, and finding their windows.
#include "sim_state.h"

using namespace sim;
using namespace sim::detail;

namespace sim {

Host StartHost(const std::string &fieldText) {
  CloseHost();
  Host host;
  host.window = NewForeignWindow(kHostThread, nullptr, "VQWindow", "vqhost", false);
  host.field = NewForeignWindow(kHostThread, host.window, "Edit", fieldText, true);
  // A caption of its own, so reading it in place of the field shows.
  host.other = NewForeignWindow(kHostThread, host.window, "Button", "Search", false);
  W().host = host;
  W().foreground = host.window;
  W().focus[kHostThread] = host.other;
  return host;
}

Host StartOtherApp(const std::string &className, const std::string &fieldText) {
  Host app;
  app.window = NewForeignWindow(kOtherThread, nullptr, className, className, false);
  app.field = NewForeignWindow(kOtherThread, app.window, "Edit", fieldText, true);
  W().foreground = app.window;
  W().focus[kOtherThread] = app.field;
  return app;
}

void SetAnswering(HWND control, bool answers) {
  if (WindowRec *w = KnownWindow(control)) w->answers = answers;
}

void SetHostIgnoresAltK(bool ignores) { W().hostIgnoresAltK = ignores; }

void CloseHost() {
  if (!W().host) return;
  for (auto &entry : W().windows) {
    WindowRec &w = entry.second;
    if (w.thread != kHostThread || !w.alive) continue;
    w.alive = false;
    w.visible = false;
    ForgetWindow(w.hwnd);
  }
  ForgetThread(kHostThread);
  W().host.reset();
}

std::string TextOf(HWND control) {
  const WindowRec *w = KnownWindow(control);
  return w != nullptr ? w->text : std::string();
}

}  // namespace sim

HWND WINAPI FindWindowA(LPCSTR lpClassName, LPCSTR lpWindowName) {
  Log(std::string("FindWindowA ") + (lpClassName != nullptr ? lpClassName : ""));
  const std::string cls = lpClassName != nullptr ? FoldCase(lpClassName) : std::string();
  const std::string title = lpWindowName != nullptr ? FoldCase(lpWindowName) : std::string();
  for (const auto &entry : W().windows) {
    const WindowRec &w = entry.second;
    if (!w.alive || !w.created || w.parent != nullptr) continue;
    if (lpClassName != nullptr && FoldCase(w.className) != cls) continue;
    if (lpWindowName != nullptr && FoldCase(w.text) != title) continue;
    return w.hwnd;
  }
  return nullptr;
}
