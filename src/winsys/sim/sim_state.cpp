// The world, its reset and the journal of what the program did.
#include "sim_state.h"

namespace sim {
namespace detail {

World &W() {
  static World world;
  return world;
}

void Log(const std::string &line) { W().journal.push_back(line); }

UINT_PTR NewHandle() {
  // Steps of 4 keep the values looking like real, aligned handles.
  UINT_PTR value = W().nextHandle;
  W().nextHandle += 4;
  return value;
}

}  // namespace detail

void Reset() { detail::W() = detail::World{}; }

const std::vector<std::string> &Journal() { return detail::W().journal; }

int Find(const std::string &prefix) {
  const std::vector<std::string> &lines = detail::W().journal;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].compare(0, prefix.size(), prefix) == 0) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace sim
