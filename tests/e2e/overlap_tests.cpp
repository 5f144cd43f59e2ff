// End-to-end tests of runs that overlap: bursts of starts, a held hotkey
// that repeats, and a run that stops in its menu while a later one takes
// over. The real tobrel.exe against vqhost, under Wine.
//
//   overlap_tests.exe TOBREL_EXE VQHOST_EXE WORK_FOLDER [NAME_FILTER [REPEAT]]
//
// The host gives every Alt+K a text of its own (q000, q001, ...), so each
// run that captures sees its own query. A watcher reads the history file
// every millisecond: a query stays among the file's first four lines for
// four saves, so every query saved is seen.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "stage.h"

using namespace desktop;

namespace {

const char kStartHistory[] = "h1\r\nh2\r\nh3\r\n";

std::string QueryText(int n) {
  char text[8];
  std::snprintf(text, sizeof(text), "q%03d", n);
  return text;
}

// The history h1 to h3, and a host in front that gives q000 at the first
// Alt+K, q001 at the second, and so on up to `texts`.
void Prepare(Stage &stage, int texts) {
  stage.WriteDat(std::string(kStartHistory));
  std::vector<std::string> later;
  for (int i = 1; i <= texts; ++i) later.push_back(QueryText(i));
  stage.StartHost(QueryText(0), later);
  SetForegroundWindow(stage.host.Window());
}

struct CountState {
  const std::vector<DWORD> *pids;
  bool (*shown)(HWND);
  int count;
};

BOOL CALLBACK CountProc(HWND w, LPARAM lp) {
  CountState *s = reinterpret_cast<CountState *>(lp);
  const DWORD pid = ProcessOf(w);
  for (DWORD p : *s->pids)
    if (p == pid && s->shown(w)) ++s->count;
  return TRUE;
}

// Top-level windows of any of `pids` that `shown` picks.
int CountShown(const std::vector<DWORD> &pids, bool (*shown)(HWND)) {
  CountState state = {&pids, shown, 0};
  EnumWindows(CountProc, reinterpret_cast<LPARAM>(&state));
  return state.count;
}

// Watches the runs from a thread of its own: every history state, every
// box, and never two menus.
class Watcher {
 public:
  explicit Watcher(const std::string &dat) : dat_(dat) {
    InitializeCriticalSection(&lock_);
    thread_ = CreateThread(nullptr, 0, &Watcher::Main, this, 0, nullptr);
  }
  ~Watcher() {
    Stop();
    DeleteCriticalSection(&lock_);
  }
  Watcher(const Watcher &) = delete;
  Watcher &operator=(const Watcher &) = delete;
  void Add(DWORD pid) {
    EnterCriticalSection(&lock_);
    pids_.push_back(pid);
    LeaveCriticalSection(&lock_);
  }
  void Stop() {
    stop_ = true;
    if (thread_) {
      WaitForSingleObject(thread_, INFINITE);
      CloseHandle(thread_);
      thread_ = nullptr;
    }
  }
  std::set<std::string> seen;  // every line the file ever held
  int boxes = 0;
  int mostMenus = 0;

 private:
  static DWORD WINAPI Main(LPVOID self) {
    static_cast<Watcher *>(self)->Watch();
    return 0;
  }

  void Watch() {
    std::string last;
    while (!stop_) {
      std::string bytes;
      if (ReadLocked(dat_, bytes) && bytes != last) {
        for (const std::string &line : LinesOf(bytes)) seen.insert(line);
        last = bytes;
      }
      std::vector<DWORD> pids;
      EnterCriticalSection(&lock_);
      pids = pids_;
      LeaveCriticalSection(&lock_);
      boxes = std::max(boxes, CountShown(pids, IsVisibleMessageBox));
      mostMenus = std::max(mostMenus, CountShown(pids, IsVisibleMenu));
      Sleep(1);
    }
  }

  std::string dat_;
  CRITICAL_SECTION lock_;
  std::vector<DWORD> pids_;
  std::atomic<bool> stop_{false};
  HANDLE thread_ = nullptr;
};

struct ListState {
  DWORD pid;
  std::string *out;
};

BOOL CALLBACK ListProc(HWND w, LPARAM lp) {
  ListState *s = reinterpret_cast<ListState *>(lp);
  if (ProcessOf(w) != s->pid) return TRUE;
  *s->out += " " + ClassOf(w) + (IsWindowVisible(w) ? "+" : "-");
  if (ClassOf(w) == kMessageBoxClass)
    *s->out += "\"" + TextOf(GetDlgItem(w, kMessageBoxTextId)) + "\"";
  return TRUE;
}

// The still running runs and their top-level windows (+ visible, - hidden).
std::string StateOfRuns(Stage &stage) {
  std::string out;
  for (auto &run : stage.runs) {
    if (!run->Running()) continue;
    out += "\n  run " + std::to_string(run->Pid()) + ":";
    ListState state = {run->Pid(), &out};
    EnumWindows(ListProc, reinterpret_cast<LPARAM>(&state));
  }
  return out;
}

// The run whose menu is up, once all the others have ended.
Process *LastMenuRun(Stage &stage) {
  Process *showing = nullptr;
  for (auto &run : stage.runs) {
    if (!run->Running()) continue;
    if (showing || !FindMenu(run->Pid())) return nullptr;
    showing = run.get();
  }
  return showing;
}

struct BurstCase {
  const char *name;
  int runs;
  DWORD gapMs;        // the most between two starts; each gap is drawn up to it
  bool holdsCtrlAlt;  // the hotkey held while the runs start, let go after
};

// Every run ends, one menu is left at the end, every query the host gave
// out reaches the history, no box appears and nothing stays behind.
void BurstScenario(const Env &env, const std::string &folder, const BurstCase &c, unsigned seed,
                   std::string &note) {
  Stage stage(env, folder);
  Prepare(stage, c.runs + 2);
  if (c.holdsCtrlAlt) {
    keybd_event(VK_CONTROL, 0, 0, 0);
    keybd_event(VK_MENU, 0, 0, 0);
  }
  Watcher watcher(stage.DatPath());
  double lastStart = 0;
  unsigned r = seed;
  for (int i = 0; i < c.runs; ++i) {
    if (i > 0 && c.gapMs > 0) {
      r = r * 1103515245u + 12345u;
      Sleep(c.holdsCtrlAlt ? c.gapMs : (r >> 16) % (c.gapMs + 1));
    }
    watcher.Add(stage.StartRun("100 200").Pid());
    lastStart = NowMs();
  }
  if (c.holdsCtrlAlt) {
    keybd_event(VK_MENU, 0, KEYEVENTF_KEYUP, 0);
    keybd_event(VK_CONTROL, 0, KEYEVENTF_KEYUP, 0);
  }
  Process *last = nullptr;
  WaitUntil([&] { return (last = LastMenuRun(stage)) != nullptr; }, 30000);
  Expect(last != nullptr, "no single menu was left: " + std::to_string(stage.Running()) +
                              " runs still going" + StateOfRuns(stage));
  const double menuAfter = NowMs() - lastStart;
  Sleep(100);
  PressKey(VK_ESCAPE);
  stage.ExpectAllExitedZero(kExitWaitMs);
  Sleep(20);
  watcher.Stop();

  Expect(watcher.mostMenus <= 1, "two menus were shown at once");
  Expect(watcher.boxes == 0, "a message box appeared");
  // The field holds the text of the last Alt+K, and nothing typed in.
  const std::string field = stage.host.FieldText();
  int handedOut = -1;
  for (int i = 0; i <= c.runs + 2; ++i)
    if (field == QueryText(i)) handedOut = i;
  Expect(handedOut >= 0, "the host field holds \"" + field + "\": a key reached it");
  std::string lost;
  for (int i = 0; i <= handedOut; ++i)
    if (!watcher.seen.count(QueryText(i))) lost += " " + QueryText(i);
  Expect(lost.empty(), "queries never saved:" + lost);
  for (const std::string &line : watcher.seen) {
    const bool known = line == "h1" || line == "h2" || line == "h3" ||
                       (line.size() == 4 && line[0] == 'q' && line <= QueryText(handedOut));
    Expect(known, "the history held \"" + line + "\", which no run read");
  }
  const std::vector<std::string> final = stage.History();
  std::set<std::string> distinct(final.begin(), final.end());
  Expect(final.size() == 4 && distinct.size() == 4,
         "the history does not hold four distinct lines");
  stage.ExpectOnlyExeAndDat();
  char text[96];
  std::snprintf(text, sizeof(text), "%d queries read, last menu %.0f ms after the last start",
                handedOut + 1, menuAfter);
  note = text;
}

// A run stopped in its menu cannot answer: the later run waits for it,
// shows its own menu and saves; the stopped run, once it goes on, closes
// its menu by itself and keeps the later run's query when it saves.
void StoppedRunScenario(const Env &env, const std::string &folder, std::string &note) {
  Stage stage(env, folder);
  Prepare(stage, 2);  // q000 for the first run, q001 for the second
  Process &first = stage.StartRun("100 200");
  Expect(WaitMenu(first.Pid()) != nullptr, "the first run showed no menu");
  SuspendRun(first, "the first run");
  const double start = NowMs();
  Process &second = stage.StartRun("100 200");
  const bool secondMenu = WaitMenu(second.Pid()) != nullptr;
  const double waited = NowMs() - start;
  if (secondMenu) {
    Sleep(100);
    PressKey(VK_ESCAPE);
  }
  DWORD code = 0;
  const bool secondEnded = second.WaitExit(kExitWaitMs, code);
  first.Resume();
  Expect(secondMenu, "the second run showed no menu while the first was stopped");
  Expect(secondEnded && code == 0, "the second run did not end with code 0");
  // No key for the first run: its menu closes by itself.
  ExpectEndsWithZero(first, "the first run did not end by itself once it went on");
  const std::vector<std::string> want = {"q000", "q001", "h1", "h2"};
  Expect(stage.History() == want, "the history is not q000, q001, h1, h2");
  stage.ExpectOnlyExeAndDat();
  char text[64];
  std::snprintf(text, sizeof(text), "second menu %.0f ms after its start", waited);
  note = text;
}

const BurstCase kBursts[] = {
    {"a burst of 10 runs 0-30 ms apart", 10, 30, false},
    {"a burst of 20 runs 0-30 ms apart", 20, 30, false},
    {"a burst of 50 runs 0-30 ms apart", 50, 30, false},
    {"Ctrl+Alt held, a run every 33 ms for a second", 30, 33, true},
};

std::vector<Scenario> AllScenarios(const Env &env) {
  std::vector<Scenario> all;
  for (const BurstCase &c : kBursts)
    all.push_back({c.name, [&env, c](const std::string &f, unsigned seed, std::string &note) {
                     BurstScenario(env, f, c, seed, note);
                   }});
  all.push_back({"a run stopped in its menu keeps the later run's query",
                 [&env](const std::string &f, unsigned, std::string &note) {
                   StoppedRunScenario(env, f, note);
                 }});
  return all;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s TOBREL_EXE VQHOST_EXE WORK_FOLDER [NAME_FILTER [REPEAT]]\n",
                 argv[0]);
    return 2;
  }
  const Env env = {argv[1], argv[2]};
  const std::string work = argv[3];
  const std::string filter = argc > 4 ? argv[4] : "";
  const int repeat = argc > 5 ? std::atoi(argv[5]) : 1;
  return RunScenarios(AllScenarios(env), work, filter, repeat);
}
