// Delivers each event of the program's to every peer.
#include <algorithm>

#include "sim_state.h"

namespace sim::detail {

namespace {

// A peer may add another meanwhile: by index, never by iterator.
template <class F>
void EachPeer(F f) {
  for (std::size_t i = 0; i < W().peers.size(); ++i) f(*W().peers[i]);
}

}  // namespace

void TimePassed(int from) {
  EachPeer([from](Peer &p) { p.TimePassed(from); });
  EachPeer([](Peer &p) { p.TakesInput(); });
}

void KeyPressed(BYTE vk, bool up, int at) {
  EachPeer([=](Peer &p) { p.KeyPressed(vk, up, at); });
}

void ProgramWaits(Wait how) {
  EachPeer([how](Peer &p) { p.ProgramWaits(how); });
}

void BeforeFileOperation(int n) {
  EachPeer([n](Peer &p) { p.BeforeFileOperation(n); });
}

void ProgramMaps(const std::string &name) {
  EachPeer([&name](Peer &p) { p.ProgramMaps(name); });
}

void LockReleased(const std::string &name) {
  EachPeer([&name](Peer &p) { p.LockReleased(name); });
}

int LockHeldFor(const std::string &name) {
  int longest = 0;
  EachPeer([&](Peer &p) { longest = std::max(longest, p.HoldsLock(name)); });
  return longest;
}

std::optional<Reply> Sent(HWND window, UINT msg) {
  for (std::size_t i = 0; i < W().peers.size(); ++i) {
    if (std::optional<Reply> reply = W().peers[i]->Sent(window, msg)) return reply;
  }
  return std::nullopt;
}

bool Posted(HWND window, UINT msg) {
  for (std::size_t i = 0; i < W().peers.size(); ++i) {
    if (W().peers[i]->Posted(window, msg)) return true;
  }
  return false;
}

bool PeerRuns(DWORD processId) {
  bool runs = false;
  EachPeer([&](Peer &p) { runs = runs || p.Runs(processId); });
  return runs;
}

int ThreadRunsIn(DWORD thread) {
  int longest = 0;
  EachPeer([&](Peer &p) { longest = std::max(longest, p.RunsIn(thread)); });
  return longest;
}

std::optional<DWORD> PeerLevel(DWORD processId) {
  std::optional<DWORD> level;
  EachPeer([&](Peer &p) {
    if (!level) level = p.Level(processId);
  });
  return level;
}

bool PeerRefusesOpening(DWORD processId) {
  bool refuses = false;
  EachPeer([&](Peer &p) { refuses = refuses || p.RefusesOpening(processId); });
  return refuses;
}

bool PeerMaps(const std::string &name) {
  bool maps = false;
  EachPeer([&](Peer &p) { maps = maps || p.Maps(name); });
  return maps;
}

}  // namespace sim::detail
