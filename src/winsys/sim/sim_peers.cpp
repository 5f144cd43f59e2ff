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

// The first peer that says yes, in the order they came.
template <class F>
bool AnyPeer(F f) {
  for (std::size_t i = 0; i < W().peers.size(); ++i) {
    if (f(*W().peers[i])) return true;
  }
  return false;
}

template <class F>
int MostOfPeers(F f) {
  int most = 0;
  EachPeer([&](Peer &p) { most = std::max(most, f(p)); });
  return most;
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
  return MostOfPeers([&](Peer &p) { return p.HoldsLock(name); });
}

std::optional<Reply> Sent(HWND window, UINT msg) {
  std::optional<Reply> reply;
  AnyPeer([&](Peer &p) { return (reply = p.Sent(window, msg)).has_value(); });
  return reply;
}

bool Posted(HWND window, UINT msg) {
  return AnyPeer([&](Peer &p) { return p.Posted(window, msg); });
}

bool PeerRuns(DWORD processId) {
  return AnyPeer([&](Peer &p) { return p.Runs(processId); });
}

int ThreadRunsIn(DWORD thread) {
  return MostOfPeers([&](Peer &p) { return p.RunsIn(thread); });
}

std::optional<bool> PeerElevated(DWORD processId) {
  std::optional<bool> elevated;
  AnyPeer([&](Peer &p) { return (elevated = p.Elevated(processId)).has_value(); });
  return elevated;
}

bool PeerRefusesOpening(DWORD processId) {
  return AnyPeer([&](Peer &p) { return p.RefusesOpening(processId); });
}

bool PeerMaps(const std::string &name) {
  return AnyPeer([&](Peer &p) { return p.Maps(name); });
}

}  // namespace sim::detail
