// stage: one end-to-end scenario's world. Its own folder with its own copy
// of tobrel.exe, so the history file beside it is the scenario's alone; the
// host; the runs of that exe; and the checks of what they leave behind.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desktop.h"

namespace desktop {

// The programs under test, as the command line names them.
struct Env {
  std::string tobrel;
  std::string vqhost;
};

// A history file's expected state: its bytes, or absent.
using Dat = std::optional<std::string>;
const Dat kNoFile = std::nullopt;

// Read under the program's own lock for the file, as another run would: a
// rename onto a file that someone holds open fails, whatever it shares.
bool ReadLocked(const std::string &path, std::string &out);

// A history file's lines; the program ends every one it writes with CR LF.
std::vector<std::string> LinesOf(const std::string &bytes);

// Stops `run`'s main thread, as a busy machine would, until run.Resume();
// `which` names the run in the failure.
void SuspendRun(Process &run, const std::string &which);
// `run` ends within kExitWaitMs with exit code 0, or the scenario fails
// with `why`.
void ExpectEndsWithZero(Process &run, const std::string &why);

// One scenario's folder, host and tobrel runs.
class Stage {
 public:
  Stage(const Env &env, const std::string &folder, const std::string &exeName = "tobrel.exe");

  const std::string &Folder() const { return folder_; }
  const std::string &Exe() const { return exe_; }
  const std::string &DatPath() const { return dat_; }

  void WriteDat(const Dat &bytes);
  Dat ReadDat() const;
  void ExpectDat(const Dat &want) const;
  // Read as another run would, while runs may still be saving.
  std::vector<std::string> History() const;
  // No temporary file of a run is left behind.
  void ExpectOnlyExeAndDat() const;

  void StartHost(const std::string &field, const std::vector<std::string> &later = {},
                 HostKeys keys = HostKeys::kAccel);
  // The user works in the host: it is in front before the hotkey goes down.
  void BringHostForward();

  void StartTobrel(const std::string &args);
  // One more run of this stage's exe, kept in `runs`.
  Process &StartRun(const std::string &args);
  // The runs in `runs` still going.
  int Running() const;

  HWND WaitMenu();
  HWND WaitBox();
  void ExpectExitZero();
  // Every run in `runs` ends within `ms`, each with exit code 0.
  void ExpectAllExitedZero(DWORD ms);

  // The host's Alt+K presses, from StartHost on.
  AltKLog altKs;
  // Declared so that the runs go before the host they talk to.
  Host host;
  Process tobrel;
  std::vector<std::unique_ptr<Process>> runs;

 private:
  std::string StateOfTobrel();

  const Env &env_;
  std::string folder_;
  std::string exe_;
  std::string dat_;
};

}  // namespace desktop
