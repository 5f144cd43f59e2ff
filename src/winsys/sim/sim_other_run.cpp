// Other runs of the program on the desktop, and what one run needs to find
// them and talk to them: window classes and registered messages.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "sim_state.h"

using namespace sim;
using namespace sim::detail;

namespace {

constexpr UINT kFirstRegisteredMessage = 0xC000;

// Registered messages belong to the session, not to one run: the program
// keeps what it once registered, so they outlive a Reset.
std::vector<std::string> &RegisteredMessages() {
  static std::vector<std::string> names;
  return names;
}

// The program's request to give way, as registered, or 0 while it has not
// registered it.
UINT GiveWayMessage() {
  const std::vector<std::string> &names = RegisteredMessages();
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == "ttobrel.giveway") return kFirstRegisteredMessage + static_cast<UINT>(i);
  }
  return 0;
}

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
  run.form = NewForeignWindow(kOtherRunThread, nullptr, "Ttobrel", "tobrel", false);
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
        w.className != "Ttobrel")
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

void PostedToOtherRun(HWND form, UINT msg) {
  if (IsOtherRunForm(form) && msg == GiveWayMessage() && msg != 0) W().otherRun->askedByPost = true;
}

}  // namespace sim::detail

// By class only, as FindWindowA: the program names no title.
HWND WINAPI FindWindowExA(HWND hWndParent, HWND hWndChildAfter, LPCSTR lpszClass, LPCSTR) {
  Log(std::string("FindWindowExA ") + (lpszClass != nullptr ? lpszClass : ""));
  const std::string cls = lpszClass != nullptr ? FoldCase(lpszClass) : std::string();
  auto it = W().windows.begin();
  if (hWndChildAfter != nullptr) {
    it = W().windows.find(HandleValue(hWndChildAfter));
    if (it == W().windows.end()) return nullptr;
    ++it;
  }
  for (; it != W().windows.end(); ++it) {
    const WindowRec &w = it->second;
    if (!w.alive || !w.created || w.parent != hWndParent) continue;
    if (lpszClass != nullptr && FoldCase(w.className) != cls) continue;
    return w.hwnd;
  }
  return nullptr;
}

int WINAPI GetClassNameA(HWND hWnd, LPSTR lpClassName, int nMaxCount) {
  const WindowRec *w = LiveWindow(hWnd);
  if (w == nullptr || lpClassName == nullptr || nMaxCount <= 0) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  const std::size_t count = std::min(w->className.size(), static_cast<std::size_t>(nMaxCount - 1));
  std::memcpy(lpClassName, w->className.data(), count);
  lpClassName[count] = '\0';
  return static_cast<int>(count);
}

UINT WINAPI RegisterWindowMessageA(LPCSTR lpString) {
  if (lpString == nullptr || *lpString == '\0') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::vector<std::string> &names = RegisteredMessages();
  const std::string folded = FoldCase(lpString);
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == folded) return kFirstRegisteredMessage + static_cast<UINT>(i);
  }
  names.push_back(folded);
  return kFirstRegisteredMessage + static_cast<UINT>(names.size() - 1);
}

LRESULT WINAPI SendMessageTimeoutA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam, UINT,
                                   UINT uTimeout, PDWORD_PTR lpdwResult) {
  char line[64];
  std::snprintf(line, sizeof line, "SendMessageTimeoutA %s 0x%04X %u", Who(hWnd), Msg, uTimeout);
  Log(line);
  LRESULT result = 0;
  if (OtherRunStopped(hWnd)) {
    ClockMoves(static_cast<int>(uTimeout));
    SetLastError(ERROR_TIMEOUT);
    return 0;
  }
  if (IsOtherRunForm(hWnd) && Msg == GiveWayMessage() && Msg != 0) {
    result = OtherRunMessage();
  } else if (LiveWindow(hWnd) != nullptr) {
    result = SendMessageA(hWnd, Msg, wParam, lParam);
  } else {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (lpdwResult != nullptr) *lpdwResult = static_cast<DWORD_PTR>(result);
  return 1;
}

BOOL WINAPI EndMenu() {
  Log("EndMenu");
  W().menuOpen = false;
  return TRUE;
}
