// Other runs of the program on the desktop, as peers: an earlier one in
// front, in its menu or its error; a later one that asks this one to give
// way; one that saves the history while this one works; one in its
// capture. Each is the same program: the program's form class, request and
// locks, and its save by the program's own rule.
#include "picker/run_identity.h"
#include "sim_state.h"

using namespace sim;
using namespace sim::detail;

namespace {

constexpr DWORD kOtherRunProcess = 1000 + kOtherRunThread;
constexpr BYTE kVkK = 0x4B;
// As long as the program gives the host for the keys.
constexpr int kCaptureReadAfterMs = 100;

using SaveRule = std::string (*)(const std::string &, const std::string &);

SaveRule &TheSaveRule() {
  static SaveRule rule = nullptr;
  return rule;
}

// The program's request, registered as every run registers it.
UINT GiveWayMessage() { return RegisterWindowMessageA(GiveWayMessageName); }

bool ProgramHolds(const std::string &lockName) { return W().mutexOwners.count(lockName) != 0; }

// The runs' register, shared as the program shares it.
RunEntry *Entries() {
  return reinterpret_cast<RunEntry *>(
      SharedMemory(RunRegisterName, sizeof(RunEntry) * kRunEntries));
}

RunEntry *EntryOf(DWORD process) {
  RunEntry *entries = Entries();
  for (int i = 0; i < kRunEntries; i++) {
    if (entries[i].Process == static_cast<LONG>(process)) return &entries[i];
  }
  return nullptr;
}

void TakeEntry(DWORD process, HWND window, FILETIME started) {
  RunEntry *entry = EntryOf(0);
  *entry = {static_cast<LONG>(process), static_cast<LONG>(reinterpret_cast<LONG_PTR>(window)), 0,
            started.dwLowDateTime, started.dwHighDateTime};
}

HWND WindowOf(const RunEntry &entry) {
  return reinterpret_cast<HWND>(static_cast<LONG_PTR>(entry.Window));
}

// Its replacement of the file fails while the program has the file open,
// as a rename onto it would, even sharing delete.
bool ProgramBlocksReplacing(const std::string &path) {
  const std::string key = FoldCase(path);
  for (const auto &entry : W().handles) {
    if (FoldCase(entry.second.file->path) == key) return true;
  }
  return false;
}

// Another run's save, as the program saves a new query.
void SaveAsAnotherRun(const std::string &historyFile, const std::string &query) {
  if (ProgramBlocksReplacing(historyFile)) {
    Log("other run cannot save " + query);
    return;
  }
  ++*SharedMemory(HistorySavesName, sizeof(LONG));
  PutFile(historyFile, TheSaveRule()(FileBytes(historyFile).value_or(""), query));
  Log("other run saves " + query);
}

class EarlierRun : public Peer {
 public:
  EarlierRun(bool inMenu, std::string historyFile, std::string query)
      : inMenu_(inMenu), historyFile_(std::move(historyFile)), query_(std::move(query)) {
    form_ = NewForeignWindow(kOtherRunThread, nullptr, ProgramFormClass, "tobrel", false);
    KnownWindow(form_)->visible = !inMenu;
    KnownWindow(form_)->everShown = !inMenu;
    runWindow_ = NewForeignWindow(kOtherRunThread, HWND_MESSAGE, RunWindowClass, "", false);
    KnownWindow(runWindow_)->visible = KnownWindow(runWindow_)->everShown = false;
    TakeEntry(kOtherRunProcess, runWindow_, ProcessStart(kOtherRunProcess));
    MoveForeground(form_);
    W().focus[kOtherRunThread] = form_;
  }

  HWND RunWindow() const { return runWindow_; }
  bool Ended() const { return ended_; }
  void Stop() { stopped_ = true; }
  void EndLate() { endsLate_ = true; }
  void Resume() {
    stopped_ = false;
    if (askedByPost_) {
      Log("other run handles what was posted");
      Answer();
    }
  }

  void TimePassed(int) override {
    if (closing_ && !ended_ && W().slept >= endsAt_) End();
  }
  std::optional<Reply> Sent(HWND window, UINT msg) override {
    if (ended_ || window != runWindow_) return std::nullopt;
    Reply reply;
    if (stopped_) {
      reply.waitMs = kForever;
    } else if (msg == GiveWayMessage()) {
      reply.result = Answer();
    }
    return reply;
  }
  bool Posted(HWND window, UINT msg) override {
    if (ended_ || window != runWindow_) return false;
    if (msg == GiveWayMessage()) askedByPost_ = true;
    return true;
  }
  bool Runs(DWORD processId) const override { return processId == kOtherRunProcess && !ended_; }
  // Every run holds the register, and the count of saves from its read.
  bool Maps(const std::string &name) const override {
    return !ended_ && (name == RunRegisterName || name == HistorySavesName);
  }

 private:
  LRESULT Answer() {
    if (!inMenu_) return FALSE;
    Log("other run closes its menu");
    if (endsLate_) {
      // It ends once the program has stopped waiting for it, in its capture.
      closing_ = true;
      endsAt_ = W().slept + 1050;
      return TRUE;
    }
    End();
    return TRUE;
  }

  void End() {
    SaveAsAnotherRun(historyFile_, query_);
    if (W().foreground == form_) W().activationPending = true;
    EndThread(kOtherRunThread);
    EntryOf(kOtherRunProcess)->Process = 0;
    ended_ = true;
    Log("other run ends");
  }

  HWND form_ = nullptr;       // hidden in its menu, shown with its error
  HWND runWindow_ = nullptr;  // message-only, as the program's
  bool inMenu_;
  std::string historyFile_;
  std::string query_;
  bool ended_ = false;
  bool stopped_ = false;
  bool askedByPost_ = false;
  bool endsLate_ = false;
  bool closing_ = false;  // gave way, not ended yet
  int endsAt_ = 0;
};

class LaterRun : public Peer {
 public:
  enum class How {
    kAsks,
    kAsksInTheKeyWait,
    kPostsBeforeItHasAWindow,
    kPostsBeforeItsMenu,
    kPostsInItsMenu,
    kStartsTogether
  };
  explicit LaterRun(How how) : how_(how) {}

  bool Asked() const { return done_; }
  std::optional<LRESULT> Answer() const { return answer_; }
  bool Maps(const std::string &name) const override { return name == RunRegisterName; }

  void TimePassed(int) override {
    if (how_ == How::kAsksInTheKeyWait && !W().programPressedKeys) Ask(false);
  }
  void ProgramWaits(Wait wait) override {
    if (how_ == How::kAsks && (wait == Wait::kBox || wait == Wait::kMenu)) Ask(false);
    if ((how_ == How::kPostsBeforeItsMenu && W().programPressedKeys && wait == Wait::kPeek) ||
        (how_ == How::kPostsInItsMenu && wait == Wait::kMenu))
      Ask(true);
  }
  void ProgramMaps(const std::string &name) override {
    if (how_ == How::kStartsTogether && name == RunRegisterName && !ProgramHolds(StartUpLockName))
      LookForOtherRuns();
  }
  void LockReleased(const std::string &name) override {
    if (name != StartUpLockName) return;
    if (how_ == How::kStartsTogether) LookForOtherRuns();
    if (how_ == How::kPostsBeforeItHasAWindow) Ask(true);
  }

 private:
  // As the program asks: the entry first, then the run window, if any.
  void Ask(bool byPost) {
    RunEntry *entry = done_ ? nullptr : EntryOf(W().processId);
    if (entry == nullptr) return;  // not yet in the register: it asks at the next chance
    done_ = true;
    entry->Asked = TRUE;
    Log(byPost ? "later run posts its request" : "later run asks");
    WindowRec *window = LiveWindow(WindowOf(*entry));
    if (window == nullptr) return;
    if (byPost) {
      Post(window->hwnd, GiveWayMessage(), 0, 0);
    } else {
      answer_ = CallProgramWindow(*window, GiveWayMessage(), 0, 0);
    }
  }

  void LookForOtherRuns() {
    if (done_) return;
    if (EntryOf(W().processId) != nullptr) {
      Ask(false);
      return;
    }
    done_ = true;
    Log("later run finds no other run");
  }

  How how_;
  bool done_ = false;
  std::optional<LRESULT> answer_;
};

class SavingRun : public Peer {
 public:
  SavingRun(int at, std::string historyFile, std::string query, std::string lockName)
      : at_(at),
        historyFile_(std::move(historyFile)),
        query_(std::move(query)),
        lockName_(std::move(lockName)) {}

  void BeforeFileOperation(int n) override {
    if (!done_ && !waiting_ && at_ != 0 && n == at_) Perform();
  }
  // It ends once it saved.
  bool Maps(const std::string &name) const override {
    return !done_ && (name == RunRegisterName || name == HistorySavesName);
  }
  void ProgramWaits(Wait wait) override {
    if (!done_ && !waiting_ && at_ == 0 && wait == Wait::kMenu) Perform();
  }
  void LockReleased(const std::string &name) override {
    if (waiting_ && name == lockName_) Perform();
  }

 private:
  void Perform() {
    waiting_ = ProgramHolds(lockName_);
    if (waiting_) return;
    done_ = true;
    SaveAsAnotherRun(historyFile_, query_);
  }

  int at_;  // 0: in the program's menu
  std::string historyFile_;
  std::string query_;
  std::string lockName_;
  bool waiting_ = false;  // for the lock the program holds
  bool done_ = false;
};

class CapturingRun : public Peer {
 public:
  CapturingRun(bool first, int readAtMs) : first_(first) {
    if (!first) return;
    PressAltK();
    readAt_ = readAtMs;
  }

  std::optional<std::string> Read() const { return read_; }
  bool Maps(const std::string &name) const override { return name == RunRegisterName; }

  int HoldsLock(const std::string &name) const override {
    const bool holds = first_ && !read_ && name == CaptureLockName;
    return holds ? std::max(readAt_ - W().slept, 0) : 0;
  }
  void TimePassed(int from) override {
    if (!first_ && !pressed_ && !waiting_) {
      waiting_ = ProgramHolds(CaptureLockName);
      if (!waiting_) PressAltK(from);
    }
    if (pressed_ && !read_ && W().slept >= readAt_) ReadField();
  }
  void LockReleased(const std::string &name) override {
    if (waiting_ && name == CaptureLockName) {
      waiting_ = false;
      PressAltK();
    }
  }
  // The user's time is the host's too.
  void ProgramWaits(Wait wait) override {
    if (pressed_ && !read_ && wait != Wait::kPeek) ReadField();
  }

 private:
  void PressAltK(int at = W().slept) {
    pressed_ = true;
    readAt_ = at + kCaptureReadAfterMs;
    detail::KeyPressed(VK_MENU, false, at);
    detail::KeyPressed(kVkK, false, at);
    detail::KeyPressed(kVkK, true, at);
    detail::KeyPressed(VK_MENU, true, at);
  }
  void ReadField() {
    read_ = TextOf(HostField());
    Log("other run reads " + *read_);
  }

  bool first_;
  bool pressed_ = false;
  bool waiting_ = false;  // for the lock the program holds
  int readAt_ = 0;
  std::optional<std::string> read_;
};

// Earlier runs in processes of their own, each with its entry in the
// register: on its way to its menu with no window yet, as before Alt+K, or
// in its error box, with its run window, which answers no.
class RegisteredRun : public Peer {
 public:
  RegisteredRun(DWORD process, bool inItsError) : process_(process) {
    if (inItsError)
      window_ = NewForeignWindow(kOtherRunThread, HWND_MESSAGE, RunWindowClass, "", false);
    TakeEntry(process_, window_, ProcessStart(process_));
  }

  bool InItsMenu() const { return inMenu_; }

  // Told by its entry, it ends as its next look at the flag comes, once
  // the clock has moved.
  void TimePassed(int from) override {
    RunEntry *entry = EntryOf(process_);
    if (!ended_ && !window_ && W().slept > from && entry != nullptr && entry->Asked) {
      entry->Process = 0;
      ended_ = true;
      Log("run " + std::to_string(process_) + " gives way");
    }
  }
  // Never told, it goes on to a menu of its own.
  void ProgramWaits(Wait wait) override {
    if (wait == Wait::kMenu && !ended_ && !window_ && !inMenu_) {
      inMenu_ = true;
      Log("run " + std::to_string(process_) + " opens its menu too");
    }
  }
  std::optional<Reply> Sent(HWND window, UINT msg) override {
    if (ended_ || window != window_) return std::nullopt;
    Reply reply;
    if (msg == GiveWayMessage()) reply.result = FALSE;
    return reply;
  }
  bool Posted(HWND window, UINT) override { return !ended_ && window == window_; }
  bool Runs(DWORD processId) const override { return processId == process_ && !ended_; }
  bool Maps(const std::string &name) const override { return !ended_ && name == RunRegisterName; }

 private:
  DWORD process_;
  HWND window_ = nullptr;
  bool ended_ = false;
  bool inMenu_ = false;
};

// The other runs run as administrator: every process but the host's
// refuses to be opened.
class UnopenableRuns : public Peer {
 public:
  bool RefusesOpening(DWORD processId) const override { return processId != HostProcessId(); }
};

// The user presses the shell's shortcut key again while the program's menu
// is open: it activates the program window that holds it, or the shell
// starts a run for it.
class ShortcutKeyInTheMenu : public Peer {
 public:
  void ProgramWaits(Wait wait) override {
    if (wait != Wait::kMenu || done_) return;
    done_ = true;
    for (HWND h : ProgramTopLevelWindows()) {
      WindowRec *w = LiveWindow(h);
      if (w == nullptr || w->hotkey == 0 || w->hotkey != W().startupHotkey) continue;
      Log("shortcut key activates the program's window");
      CallProgramWindow(*w, WM_SYSCOMMAND, SC_HOTKEY, static_cast<LPARAM>(HandleValue(h)));
      return;
    }
    Log("shortcut key starts a run");
    LaterRunAsks();
  }

 private:
  bool done_ = false;
};

}  // namespace

namespace sim {

void OtherRunsSaveAs(SaveRule rule) { TheSaveRule() = rule; }

HWND StartOtherRun(bool inMenu, const std::string &historyFile, const std::string &query) {
  return AddPeer<EarlierRun>(inMenu, historyFile, query).RunWindow();
}

bool OtherRunEnded() {
  const EarlierRun *run = FindPeer<EarlierRun>();
  return run != nullptr && run->Ended();
}

void StopOtherRun() {
  if (EarlierRun *run = FindPeer<EarlierRun>()) run->Stop();
}

void OtherRunEndsLate() {
  if (EarlierRun *run = FindPeer<EarlierRun>()) run->EndLate();
}

void ResumeOtherRun() {
  if (EarlierRun *run = FindPeer<EarlierRun>()) run->Resume();
}

void AnotherRunSaves(int atFileOperation, const std::string &historyFile, const std::string &query,
                     const std::string &lockName) {
  const int at = atFileOperation == 0 ? 0 : W().fileOperations + atFileOperation;
  AddPeer<SavingRun>(at, historyFile, query, lockName);
}

void LaterRunAsks(bool duringTheKeyWait) {
  AddPeer<LaterRun>(duringTheKeyWait ? LaterRun::How::kAsksInTheKeyWait : LaterRun::How::kAsks);
}

void LaterRunPostsItsRequest(Posted when) {
  const LaterRun::How how = when == Posted::kBeforeItHasAWindow
                                ? LaterRun::How::kPostsBeforeItHasAWindow
                            : when == Posted::kBeforeItsMenu ? LaterRun::How::kPostsBeforeItsMenu
                                                             : LaterRun::How::kPostsInItsMenu;
  AddPeer<LaterRun>(how);
}

void LaterRunStartsTogether() { AddPeer<LaterRun>(LaterRun::How::kStartsTogether); }

bool LaterRunAsked() {
  const LaterRun *run = FindPeer<LaterRun>();
  return run != nullptr && run->Asked();
}

std::optional<LRESULT> LaterRunAnswer() {
  const LaterRun *run = FindPeer<LaterRun>();
  return run != nullptr ? run->Answer() : std::nullopt;
}

void ARunDiedInTheRegister(DeadRun how, bool askedToGiveWay) {
  AnotherProcessMaps(RunRegisterName);
  if (how == DeadRun::kStillNamed) {
    const DWORD id = StartProcess();
    TakeEntry(id, AsHandle<HWND>(NewHandle()), ProcessStart(id));
    EntryOf(id)->Asked = askedToGiveWay ? TRUE : FALSE;
    EndProcess(id, true);
    return;
  }
  constexpr DWORD kDeadRunProcess = 4242;  // no peer runs it
  // The host, started after the run that died: its start is not the entry's.
  const DWORD id = how == DeadRun::kIdTakenByTheHost ? HostProcessId() : kDeadRunProcess;
  TakeEntry(id, AsHandle<HWND>(NewHandle()), FILETIME{id, 0});
  EntryOf(id)->Asked = askedToGiveWay ? TRUE : FALSE;
}

void StartRegisteredRuns(int count, bool inTheirErrors) {
  constexpr DWORD kFirstProcess = 2000;
  for (int i = 0; i < count; i++)
    AddPeer<RegisteredRun>(kFirstProcess + 4 * static_cast<DWORD>(i), inTheirErrors);
}

int RegisteredRunsInTheirMenus() {
  int inMenus = 0;
  for (const std::unique_ptr<Peer> &peer : W().peers) {
    if (const auto *run = dynamic_cast<const RegisteredRun *>(peer.get()))
      inMenus += run->InItsMenu();
  }
  return inMenus;
}

void OtherRunsCannotBeOpened() { AddPeer<UnopenableRuns>(); }

void ShortcutKeyPressedInTheMenu() { AddPeer<ShortcutKeyInTheMenu>(); }

int RegisteredRuns() {
  int taken = 0;
  for (int i = 0; i < kRunEntries; i++) taken += Entries()[i].Process != 0;
  return taken;
}

void AnotherRunCaptures(bool first, int readAtMs) { AddPeer<CapturingRun>(first, readAtMs); }

std::optional<std::string> AnotherRunRead() {
  const CapturingRun *run = FindPeer<CapturingRun>();
  return run != nullptr ? run->Read() : std::nullopt;
}

}  // namespace sim
