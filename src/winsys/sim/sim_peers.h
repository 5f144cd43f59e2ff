// The other processes on the desktop, the host and other runs of the
// program, as peers: each sees the program's actions as a desktop would let
// it, and each of those events reaches every peer from one place.
// Internal to src/winsys/sim.
#pragma once

#include <optional>
#include <string>

#include "sim_win32_api.h"

namespace sim::detail {

// How the program waits for the user, or lets messages sent to it in.
enum class Wait { kPeek, kMessages, kBox, kMenu };

// A peer's window got a sent message: after `waitMs` (kForever: never) its
// thread handles it and answers `result`, or, with none, as its control
// does; `error` when the system refuses it.
struct Reply {
  int waitMs = 0;
  int silentMs = 0;  // since its thread last took a message, while it takes none
  std::optional<LRESULT> result;
  DWORD error = 0;
};

class Peer {
 public:
  virtual ~Peer() = default;
  // The program slept or waited with a limit: the clock went from `from`
  // to now. Every peer acts first, then every peer's thread takes the input
  // that reached it, so keys another process pressed meanwhile count in the
  // same stretch of time as the program's.
  virtual void TimePassed(int /*from*/) {}
  virtual void TakesInput() {}
  // A key went down or up at `at` on the clock, by the program or another
  // process.
  virtual void KeyPressed(BYTE /*vk*/, bool /*up*/, int /*at*/) {}
  // The program waits for the user or looks at its queue.
  virtual void ProgramWaits(Wait /*how*/) {}
  // The program is about to do its file operation `n`.
  virtual void BeforeFileOperation(int /*n*/) {}
  // The program maps the named shared memory.
  virtual void ProgramMaps(const std::string & /*name*/) {}
  // The program let go of the lock.
  virtual void LockReleased(const std::string & /*name*/) {}
  // How much longer the peer holds the lock: 0 when it does not.
  virtual int HoldsLock(const std::string & /*name*/) const { return 0; }
  // A message sent to `window`; nothing when the window is not the peer's.
  virtual std::optional<Reply> Sent(HWND /*window*/, UINT /*msg*/) { return std::nullopt; }
  // True when `window` is the peer's, which then has the message queued.
  virtual bool Posted(HWND /*window*/, UINT /*msg*/) { return false; }
  virtual bool Runs(DWORD /*processId*/) const { return false; }
  // How long until the peer's `thread` runs again: 0 when it runs,
  // kForever when it hangs.
  virtual int RunsIn(DWORD /*thread*/) const { return 0; }
  // Whether the peer's process runs as administrator; nothing when it is
  // not the peer's.
  virtual std::optional<bool> Elevated(DWORD /*processId*/) const { return std::nullopt; }
  // OpenProcess on the peer's process fails with access denied.
  virtual bool RefusesOpening(DWORD /*processId*/) const { return false; }
  // The peer holds the named shared memory open.
  virtual bool Maps(const std::string & /*name*/) const { return false; }
};

// The events, each to every peer in the order they came.
void TimePassed(int from);
void KeyPressed(BYTE vk, bool up, int at);
void ProgramWaits(Wait how);
void BeforeFileOperation(int n);
void ProgramMaps(const std::string &name);
void LockReleased(const std::string &name);
int LockHeldFor(const std::string &name);  // the longest any peer holds it
std::optional<Reply> Sent(HWND window, UINT msg);
bool Posted(HWND window, UINT msg);
bool PeerRuns(DWORD processId);
int ThreadRunsIn(DWORD thread);  // the longest any peer makes it wait
std::optional<bool> PeerElevated(DWORD processId);
bool PeerRefusesOpening(DWORD processId);
bool PeerMaps(const std::string &name);

}  // namespace sim::detail
