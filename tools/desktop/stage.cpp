#include "stage.h"

#include <algorithm>

namespace desktop {

namespace {

// The file names in a folder, sorted, one space between.
std::string FolderListing(const std::string &folder) {
  std::string list;
  for (const std::string &name : NamesIn(folder)) list += (list.empty() ? "" : " ") + name;
  return list;
}

std::string NameOf(const std::string &path) { return path.substr(path.find_last_of("\\/") + 1); }

}  // namespace

bool ReadLocked(const std::string &path, std::string &out) {
  static HANDLE lock = CreateMutexA(nullptr, FALSE, "Ttobrel.History");
  const DWORD waited = WaitForSingleObject(lock, 5000);
  if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) return false;
  const bool read = ReadFileBytes(path, out);
  ReleaseMutex(lock);
  return read;
}

std::vector<std::string> LinesOf(const std::string &bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) end = bytes.size();
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

void SuspendRun(Process &run, const std::string &which) {
  const bool suspended = run.Suspend();
  Expect(suspended, "cannot open " + which + "'s thread: " + LastErrorText());
}

void ExpectEndsWithZero(Process &run, const std::string &why) {
  DWORD code = 0;
  Expect(run.WaitExit(kExitWaitMs, code) && code == 0, why);
}

Stage::Stage(const Env &env, const std::string &folder, const std::string &exeName)
    : env_(env), folder_(folder), exe_(JoinPath(folder, exeName)) {
  CreateDirectoryA(folder.c_str(), nullptr);
  Expect(CopyFileA(env.tobrel.c_str(), exe_.c_str(), FALSE) != 0,
         "cannot copy " + env.tobrel + " to " + exe_ + ": " + LastErrorText());
  const size_t dot = exeName.rfind('.');
  dat_ = JoinPath(folder, exeName.substr(0, dot) + ".dat");
}

void Stage::WriteDat(const Dat &bytes) {
  if (bytes) Expect(WriteFileBytes(dat_, *bytes), "cannot write " + dat_);
}

Dat Stage::ReadDat() const {
  std::string bytes;
  if (!ReadFileBytes(dat_, bytes)) return kNoFile;
  return bytes;
}

void Stage::ExpectDat(const Dat &want) const {
  const Dat got = ReadDat();
  if (!want) {
    Expect(!got, "the history file should not exist, it holds " + Escaped(got.value_or("")));
  } else {
    Expect(got.has_value(), "the history file does not exist");
    ExpectBytes("the history file", *got, *want);
  }
}

std::vector<std::string> Stage::History() const {
  std::string bytes;
  ReadLocked(dat_, bytes);
  return LinesOf(bytes);
}

void Stage::ExpectOnlyExeAndDat() const {
  std::vector<std::string> names = {NameOf(exe_), NameOf(dat_)};
  std::sort(names.begin(), names.end());
  ExpectBytes("the folder's files", FolderListing(folder_), names[0] + " " + names[1]);
}

void Stage::StartHost(const std::string &field, const std::vector<std::string> &later,
                      HostKeys keys) {
  std::string error;
  static int started = 0;
  Expect(altKs.Open("tobrel-stage-alt-k-" + std::to_string(GetCurrentProcessId()) + "-" +
                        std::to_string(++started),
                    error),
         error);
  Expect(host.Start(env_.vqhost, field, folder_, error, later, keys, &altKs), error);
}

void Stage::BringHostForward() {
  Expect(WaitUntil(
             [&] {
               if (GetForegroundWindow() == host.Window()) return true;
               SetForegroundWindow(host.Window());
               return false;
             },
             kWindowWaitMs),
         "the host did not come to the front");
  Expect(host.Focus() == host.Note(), "the host's note field lost the focus");
}

void Stage::StartTobrel(const std::string &args) {
  std::string error;
  Expect(tobrel.Start(exe_, args, folder_, error), error);
}

Process &Stage::StartRun(const std::string &args) {
  runs.emplace_back(new Process);
  std::string error;
  Expect(runs.back()->Start(exe_, args, folder_, error), error);
  return *runs.back();
}

int Stage::Running() const {
  int n = 0;
  for (const auto &run : runs) n += run->Running() ? 1 : 0;
  return n;
}

HWND Stage::WaitMenu() {
  HWND menu = desktop::WaitMenu(tobrel.Pid());
  if (!menu) Fail("no popup menu appeared" + StateOfTobrel());
  return menu;
}

HWND Stage::WaitBox() {
  HWND box = WaitMessageBox(tobrel.Pid());
  if (!box) Fail("no message box appeared" + StateOfTobrel());
  return box;
}

void Stage::ExpectExitZero() {
  DWORD code = 0;
  if (!tobrel.WaitExit(kExitWaitMs, code)) {
    tobrel.Terminate();
    Fail("tobrel did not exit within " + std::to_string(kExitWaitMs / 1000) + " s");
  }
  Expect(code == 0, "tobrel exited with code " + std::to_string(code));
}

void Stage::ExpectAllExitedZero(DWORD ms) {
  Expect(WaitUntil([&] { return Running() == 0; }, ms),
         std::to_string(Running()) + " runs still going");
  for (auto &run : runs) {
    DWORD code = 0;
    run->WaitExit(0, code);
    Expect(code == 0, "a run exited with code " + std::to_string(code));
  }
}

std::string Stage::StateOfTobrel() {
  DWORD code = 0;
  if (tobrel.WaitExit(0, code)) return " (tobrel exited with code " + std::to_string(code) + ")";
  return " (tobrel is still running)";
}

}  // namespace desktop
