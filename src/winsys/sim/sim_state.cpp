// The world, its reset, the journal of what the program did and the
// thread's last error.
#include "sim_state.h"

#include <utility>

namespace sim {
namespace detail {

World &W() {
  static World world;
  return world;
}

void Log(const std::string &line) {
  W().journal.push_back(line);
  JournalStep &step = W().atStep;
  if (step.action != nullptr && line.rfind(step.prefix, 0) == 0 && --step.nth == 0)
    std::exchange(step.action, nullptr)();
}

UINT_PTR NewHandle() {
  // Outside the world, so a handle kept from an earlier desktop names
  // nothing on the next. Steps of 4 look like real, aligned handles.
  static UINT_PTR next = 0x1000;
  const UINT_PTR value = next;
  next += 4;
  return value;
}

}  // namespace detail

void Reset() { detail::W() = detail::World{}; }

const std::vector<std::string> &Journal() { return detail::W().journal; }

void AtStep(const std::string &prefix, int nth, void (*action)()) {
  detail::W().atStep = {prefix, nth, action};
}

}  // namespace sim

DWORD WINAPI GetLastError() { return sim::detail::W().lastError; }
void WINAPI SetLastError(DWORD dwErrCode) { sim::detail::W().lastError = dwErrCode; }
