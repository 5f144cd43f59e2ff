// Other runs of the program on the desktop: one in front, in its menu or
// not, that the program asks to give way; later ones that ask the program
// to; and ones that save to the history file while the program works.
#include "picker/run_identity.h"
#include "sim_state.h"

using namespace sim;
using namespace sim::detail;

namespace {

// The program's request to give way, as registered, or 0 while it has not
// registered it.
UINT GiveWayMessage() { return RegisteredMessage(GiveWayMessageName); }

constexpr DWORD kOtherRunProcess = 1000 + kOtherRunThread;

void EndOtherRun() {
  OtherRunRec &run = *W().otherRun;
  AnotherRunSavesNow(run.historyFile, run.query);
  if (W().foreground == run.form) W().activationPending = true;
  EndThread(kOtherRunThread);
  run.ended = true;
  Log("other run ends");
}

// The other run answers the program's own request, whatever it registered
// it as: it is the same program.
LRESULT OtherRunMessage() {
  OtherRunRec &run = *W().otherRun;
  if (!run.inMenu) return FALSE;
  Log("other run closes its menu");
  if (run.endsLate) {
    run.closing = true;  // it ends once the clock has moved a second on
    run.endsAt = W().slept + 1000;
    return TRUE;
  }
  EndOtherRun();
  return TRUE;
}

bool IsOtherRunForm(HWND h) {
  return W().otherRun && !W().otherRun->ended && W().otherRun->form == h;
}

}  // namespace

namespace sim {

HWND StartOtherRun(bool inMenu, const std::string &historyFile, const std::string &query) {
  OtherRunRec run;
  run.form = NewForeignWindow(kOtherRunThread, nullptr, ProgramFormClass, "tobrel", false);
  KnownWindow(run.form)->visible = !inMenu;
  KnownWindow(run.form)->everShown = !inMenu;
  run.inMenu = inMenu;
  run.historyFile = historyFile;
  run.query = query;
  W().otherRun = run;
  W().foreground = run.form;
  W().focus[kOtherRunThread] = run.form;
  return run.form;
}

bool OtherRunEnded() { return W().otherRun && W().otherRun->ended; }

void OtherRunEndsLate() {
  if (W().otherRun) W().otherRun->endsLate = true;
}

void StopOtherRun() {
  if (W().otherRun) W().otherRun->stopped = true;
}

void ResumeOtherRun() {
  if (!W().otherRun || W().otherRun->ended) return;
  OtherRunRec &run = *W().otherRun;
  run.stopped = false;
  if (run.askedByPost) {
    Log("other run handles what was posted");
    OtherRunMessage();
  }
}

void AnotherRunSaves(int atFileOperation, const std::string &historyFile, const std::string &query,
                     const std::string &lockName) {
  OtherSave save;
  save.at = W().fileOperations + atFileOperation;
  save.inMenu = atFileOperation == 0;
  save.historyFile = historyFile;
  save.query = query;
  save.lockName = lockName;
  W().otherSaves.push_back(save);
}

void LaterRunAsks() { W().laterRunAsks = true; }
void LaterRunPostsItsRequest(bool whileInItsMenu) {
  W().laterRunPosts = true;
  W().laterRunPostsInMenu = whileInItsMenu;
}
std::optional<LRESULT> LaterRunAnswer() { return W().laterRunAnswer; }

}  // namespace sim

namespace sim::detail {

void LaterRunMayAsk(bool inMenu) {
  const UINT giveWay = GiveWayMessage();
  const bool posts = W().laterRunPosts && (inMenu || !W().laterRunPostsInMenu);
  if (!(W().laterRunAsks || posts) || giveWay == 0) return;
  for (auto &entry : W().windows) {
    WindowRec &w = entry.second;
    if (w.thread != kProgramThread || !w.alive || !w.created || w.parent != nullptr ||
        w.className != ProgramFormClass)
      continue;
    if (posts) {
      W().laterRunPosts = false;
      Log("later run posts its request");
      Post(w.hwnd, giveWay, 0, 0);
      return;
    }
    W().laterRunAsks = false;
    Log("later run asks");
    W().laterRunAnswer = CallProgramWindow(w, giveWay, 0, 0);
    return;
  }
}

namespace {

std::vector<std::string> SplitLines(const std::string &bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// Its replacement of the file fails while the program has the file open
// without letting it be deleted, as a rename onto it would.
bool ProgramBlocksReplacing(const std::string &path) {
  const std::string key = FoldCase(path);
  for (const auto &entry : W().handles) {
    if (FoldCase(entry.second.file->path) == key && (entry.second.share & FILE_SHARE_DELETE) == 0)
      return true;
  }
  return false;
}

void Perform(OtherSave &save) {
  save.waiting = W().mutexOwners.count(save.lockName) != 0;
  if (save.waiting) return;
  save.done = true;
  AnotherRunSavesNow(save.historyFile, save.query);
}

}  // namespace

void AnotherRunSavesNow(const std::string &historyFile, const std::string &query) {
  if (ProgramBlocksReplacing(historyFile)) {
    Log("other run cannot save " + query);
    return;
  }
  std::vector<std::string> lines = SplitLines(FileBytes(historyFile).value_or(""));
  lines.insert(lines.begin(), query);
  if (lines.size() > 4) lines.erase(lines.begin() + 4);
  std::string bytes;
  for (const std::string &line : lines) bytes += line + "\r\n";
  PutFile(historyFile, bytes);
  Log("other run saves " + query);
}

void OtherRunsMaySave(int fileOperation) {
  for (OtherSave &save : W().otherSaves) {
    if (!save.done && !save.waiting && !save.inMenu && save.at == fileOperation) Perform(save);
  }
}

void OtherRunsSaveInTheMenu() {
  for (OtherSave &save : W().otherSaves) {
    if (!save.done && !save.waiting && save.inMenu) Perform(save);
  }
}

void OtherRunsWaitingFor(const std::string &lockName) {
  for (OtherSave &save : W().otherSaves) {
    if (save.waiting && save.lockName == lockName) Perform(save);
  }
}

void OtherRunMayEnd() {
  if (W().otherRun && W().otherRun->closing && !W().otherRun->ended &&
      W().slept >= W().otherRun->endsAt)
    EndOtherRun();
}

bool OtherRunRunning(DWORD processId) {
  return processId == kOtherRunProcess && W().otherRun && !W().otherRun->ended;
}

bool OtherRunStopped(HWND form) { return IsOtherRunForm(form) && W().otherRun->stopped; }

std::optional<LRESULT> OtherRunAnswersGiveWay(HWND form, UINT msg) {
  if (!IsOtherRunForm(form) || msg != GiveWayMessage() || msg == 0) return std::nullopt;
  return OtherRunMessage();
}

void PostedToOtherRun(HWND form, UINT msg) {
  if (IsOtherRunForm(form) && msg == GiveWayMessage() && msg != 0) W().otherRun->askedByPost = true;
}

}  // namespace sim::detail
