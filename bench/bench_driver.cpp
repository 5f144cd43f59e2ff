// Times picker programs under one host, from the Windows side:
//
//   bench_driver.exe [--burst N] OUT_FOLDER WORK_FOLDER VQHOST_EXE ROUNDS SIZES NAME=EXE...
//
// SIZES is a comma-separated list of history sizes in bytes (0: a history
// of four lines); each size gets ROUNDS rounds, or the count after a colon
// ("10485760:3"). Every round runs each program once, in the order given
// (A B A B ...), after one untimed warm-up run of each.
//
// A run: the program's history file is written afresh, the host is brought
// to the front (as a user working in it has it), the program is started
// with a fixed menu point, and the clock (QueryPerformanceCounter)
// measures start -> Alt+K as the host sees it (the host, started with
// --alt-k-log, puts the counter's value in shared memory when its binding
// fires), start -> a visible popup menu window of the process (polled
// every 1 ms) and, once the menu has settled (a fixed wait, as a user
// takes before deciding), Escape -> the process's end. The process's peak
// working set is read just before Escape: Wine tells it only of a live
// process, so the save after Escape is left out. Each run must exit with 0,
// leave the host's field as it was, press Alt+K in the host exactly once
// and write the history it should.
//
// The first program is set against each later one by the ratio of their
// medians, with a 95 % interval from a bootstrap of the paired rounds: the
// rounds drawn again with replacement, the two runs of a round together,
// kResamples times, the interval between the 2.5th and 97.5th percentiles
// of the ratios so drawn. close->exit also gets the difference of the runs
// of each round, as a median with a distribution-free 95 % interval.
//
// With --burst, each size's rounds are followed by N bursts of the first
// program: kBurstRuns runs, each started kBurstGapMs or more after the one
// before (starting a process takes part of that under Wine), timed from
// the last start and from the first to the appearance of the menu of the
// run that is left with one once every other run has ended; set against
// one run's start->menu and that of kBurstRuns runs in turn. A burst must
// leave every exit code 0, the field as it was and the history of one to
// kBurstRuns saves (saves: the fewest that give its bytes; for four lines,
// any number does). The other programs get no bursts: one that does not
// give way would leave a menu open for each of its runs.
//
// Writes OUT_FOLDER\runs.csv (one row a run), summary.csv (one row a
// program and size), compare.csv (the first program against each later
// one, a row a size) and with --burst burst.csv (one row a burst), prints
// the table, and exits 1 when a run or a burst failed.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "desktop.h"
// After windows.h.
#include <psapi.h>

using namespace desktop;

namespace {

const char kQuery[] = "bench query words";
const char kMenuPoint[] = "300 250";
const int kLineBytes = 50;  // 48 characters and CR LF
const double kCaptureWaitMs = 100;
// Escape is pressed this long after the menu appears: the menu's first
// drawing, which both programs leave to the window system, is then over.
const DWORD kSettleMs = 500;
const DWORD kMenuWaitMs = 20 * 60 * 1000;  // a 10 MB history takes minutes under Wine
const DWORD kRunExitWaitMs = 5 * 60 * 1000;
// Both intervals want six rounds: with fewer, no pair of order statistics
// holds the median with 95 % confidence, and a bootstrap of so few says
// little more.
const size_t kIntervalRounds = 6;
const int kResamples = 4000;
const int kBurstRuns = 10;
const DWORD kBurstGapMs = 20;

struct Program {
  std::string name;
  std::string exe;  // the copy that runs, with its history beside it
  std::string dat;
  long long bytes = 0;
};

struct Run {
  std::string program;
  long long historyBytes;
  int lines;
  int round;
  double startToAltK;
  double startToMenu;
  double closeToExit;
  double peakRss;  // bytes
  LONG altKs;      // Alt+K presses the host saw
  DWORD exitCode;
  bool fieldOk;
  bool historyOk;
  bool Ok() const { return exitCode == 0 && fieldOk && historyOk && altKs == 1; }
};

// What the table, the summary and the comparison report of a run.
struct Measure {
  const char *title;
  const char *column;  // the CSVs' name for it
  double Run::*value;
  double less;  // a fixed wait of both programs, taken out of a ratio
};

const Measure kAltK = {"start->Alt+K", "alt_k", &Run::startToAltK, 0};
const Measure kMenu = {"start->menu", "menu", &Run::startToMenu, kCaptureWaitMs};
const Measure kExit = {"close->exit", "exit", &Run::closeToExit, 0};
const Measure kPeakRss = {"peak RSS", "peak_rss", &Run::peakRss, 0};
const Measure *const kMeasures[] = {&kAltK, &kMenu, &kExit, &kPeakRss};

struct History {
  long long bytes;
  int lines;
  std::vector<std::string> texts;  // its lines
  std::string before;              // written before each run
  std::string after;               // what the run must leave
};

long long FileSize(const std::string &path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return -1;
  return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// What `saves` runs that read the query leave, one after another: the
// query on top, and each save drops the fifth line.
std::string AfterSaves(const History &h, int saves) {
  std::string after = std::string(kQuery) + "\r\n";
  for (int i = 0; i < h.lines; i++) {
    if (i < 3 || i >= 3 + saves) after += h.texts[static_cast<size_t>(i)] + "\r\n";
  }
  return after;
}

// Distinct lines, none equal to the query, so each run puts the query on
// top and drops the fifth line.
History MakeHistory(long long bytes) {
  History h;
  h.lines = bytes == 0 ? 4 : static_cast<int>((bytes + kLineBytes - 1) / kLineBytes);
  for (int i = 0; i < h.lines; i++) {
    char line[64];
    std::snprintf(line, sizeof line, "history line %08d, a past query of the bench", i);
    h.texts.push_back(line);
  }
  for (const std::string &line : h.texts) h.before += line + "\r\n";
  h.after = AfterSaves(h, 1);
  h.bytes = static_cast<long long>(h.before.size());
  return h;
}

// 0 when the system does not tell.
double PeakWorkingSet(const Process &process) {
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof counters;
  if (!GetProcessMemoryInfo(process.Handle(), &counters, sizeof counters)) return 0;
  return static_cast<double>(counters.PeakWorkingSetSize);
}

// The user works in the host when the hotkey goes down: every run starts
// with the host in front, whatever the run before left there (the
// activation a process hands on as it ends differs between programs).
bool BringHostForward(const Host &host, std::string &error) {
  if (WaitUntil(
          [&] {
            if (GetForegroundWindow() == host.Window()) return true;
            SetForegroundWindow(host.Window());
            return false;
          },
          2000))
    return true;
  error = "the host did not come to the front";
  return false;
}

bool TimeRun(const Program &program, const History &history, const Host &host,
             const AltKLog &altKLog, Run &run, std::string &error) {
  if (!WriteFileBytes(program.dat, history.before)) {
    error = "cannot write " + program.dat;
    return false;
  }
  if (!BringHostForward(host, error)) return false;
  const LONG altKsBefore = altKLog.Count();
  Process process;
  const double start = NowMs();
  if (!process.Start(program.exe, kMenuPoint, "", error)) return false;
  HWND menu = nullptr;
  while (!(menu = FindMenu(process.Pid()))) {
    if (!process.Running()) {
      error = program.name + " ended before its menu appeared";
      return false;
    }
    if (NowMs() - start > kMenuWaitMs) {
      error = program.name + ": no menu within " + std::to_string(kMenuWaitMs / 1000) + " s";
      return false;
    }
    Sleep(1);
  }
  const double shown = NowMs();
  Sleep(kSettleMs);
  const double peakRss = PeakWorkingSet(process);
  const double close = NowMs();
  PressKey(VK_ESCAPE);
  DWORD code = 0;
  if (!process.WaitExit(kRunExitWaitMs, code)) {
    error = program.name + " did not end after Escape";
    return false;
  }
  const double ended = NowMs();
  std::string dat;
  run.altKs = altKLog.Count() - altKsBefore;
  run.startToAltK = run.altKs > 0 ? altKLog.LastMs() - start : 0;
  run.startToMenu = shown - start;
  run.closeToExit = ended - close;
  run.peakRss = peakRss;
  run.exitCode = code;
  run.fieldOk = host.FieldText() == kQuery;
  run.historyOk = ReadFileBytes(program.dat, dat) && dat == history.after;
  return true;
}

// A burst: kBurstRuns runs of one program started kBurstGapMs apart, as a
// hotkey held until it repeats starts them. Each run closes the menus of
// the runs before it, so one is left with its menu.
struct Burst {
  long long historyBytes;
  int index;
  double firstStartToMenu;  // the first run's start -> the menu left
  double lastStartToMenu;   // the last run's start -> the menu left
  int saves;                // the fewest saves that give the history's bytes
  bool ok;                  // exit codes 0, the field and the history as they must be
};

BOOL CALLBACK AddMenuOwner(HWND window, LPARAM owners) {
  if (IsVisibleMenu(window))
    reinterpret_cast<std::vector<DWORD> *>(owners)->push_back(ProcessOf(window));
  return TRUE;
}

// The processes that show a popup menu, in one pass over the windows.
std::vector<DWORD> MenuOwners() {
  std::vector<DWORD> owners;
  EnumWindows(&AddMenuOwner, reinterpret_cast<LPARAM>(&owners));
  return owners;
}

bool TimeBurst(const Program &program, const History &history, const Host &host, Burst &burst,
               std::string &error) {
  if (!WriteFileBytes(program.dat, history.before)) {
    error = "cannot write " + program.dat;
    return false;
  }
  if (!BringHostForward(host, error)) return false;
  Process runs[kBurstRuns];
  double menuSeen[kBurstRuns] = {};  // when a run's menu was first seen
  // Which runs show a menu now; a menu's first sight is its time.
  auto look = [&] {
    const std::vector<DWORD> owners = MenuOwners();
    const double now = NowMs();
    std::vector<bool> shown(kBurstRuns);
    for (int i = 0; i < kBurstRuns; i++) {
      shown[i] = runs[i].Pid() && std::count(owners.begin(), owners.end(), runs[i].Pid()) > 0;
      if (shown[i] && menuSeen[i] == 0) menuSeen[i] = now;
    }
    return shown;
  };
  const double firstStart = NowMs();
  double lastStart = firstStart;
  for (int i = 0; i < kBurstRuns; i++) {
    while (i > 0 && NowMs() - lastStart < kBurstGapMs) {
      look();
      Sleep(1);
    }
    lastStart = NowMs();
    if (!runs[i].Start(program.exe, kMenuPoint, "", error)) return false;
  }
  int kept = -1;
  while (kept < 0) {
    const std::vector<bool> shown = look();
    int alive = 0, last = -1;
    for (int i = 0; i < kBurstRuns; i++) {
      if (runs[i].Running()) {
        alive++;
        last = i;
      }
    }
    if (alive == 0) {
      error = program.name + ": every run of the burst ended, no menu left";
      return false;
    }
    if (alive == 1 && shown[last]) kept = last;
    if (NowMs() - firstStart > kMenuWaitMs) {
      error = program.name + ": no run of the burst was left alone with its menu";
      return false;
    }
    Sleep(1);
  }
  burst.firstStartToMenu = menuSeen[kept] - firstStart;
  burst.lastStartToMenu = menuSeen[kept] - lastStart;
  Sleep(kSettleMs);
  PressKey(VK_ESCAPE);
  DWORD code = 0;
  if (!runs[kept].WaitExit(kRunExitWaitMs, code)) {
    error = program.name + ": the burst's last menu did not end after Escape";
    return false;
  }
  burst.ok = host.FieldText() == kQuery;
  for (Process &run : runs) burst.ok = burst.ok && run.WaitExit(0, code) && code == 0;
  std::string dat;
  burst.saves = 0;
  if (ReadFileBytes(program.dat, dat)) {
    for (int saves = 1; saves <= kBurstRuns && !burst.saves; saves++) {
      if (dat == AfterSaves(history, saves)) burst.saves = saves;
    }
  }
  burst.ok = burst.ok && burst.saves > 0;
  return true;
}

double Quantile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  if (v.empty()) return 0;
  const double at = q * static_cast<double>(v.size() - 1);
  const size_t low = static_cast<size_t>(at);
  const size_t high = std::min(low + 1, v.size() - 1);
  return v[low] + (v[high] - v[low]) * (at - static_cast<double>(low));
}

struct Stats {
  double min, median, p90;
};

Stats Of(const std::vector<double> &v) {
  return {Quantile(v, 0), Quantile(v, 0.5), Quantile(v, 0.9)};
}

// The median of v and a distribution-free interval around it holding the
// true median with at least 95 % confidence: the order statistics k and
// n + 1 - k, k the largest with P(Binomial(n, 1/2) < k) <= 2.5 %. False
// when v is too short for any such interval (five values or fewer).
bool MedianInterval(std::vector<double> v, double &median, double &low, double &high) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  median = Quantile(v, 0.5);
  double term = 1;  // P(X = j), from P(X = 0) = 2^-n
  for (size_t i = 0; i < n; i++) term /= 2;
  double below = 0;  // P(X <= j)
  size_t k = 0;
  for (size_t j = 0; j < n; j++) {
    below += term;
    if (below > 0.025) break;
    k = j + 1;
    term = term * static_cast<double>(n - j) / static_cast<double>(j + 1);
  }
  if (k == 0) return false;
  low = v[k - 1];
  high = v[n - k];
  return true;
}

// (median a - less) / (median b - less); 0 when b's is not above `less`.
double MedianRatio(const std::vector<double> &a, const std::vector<double> &b, double less) {
  const double below = Quantile(b, 0.5) - less;
  return below > 0 ? (Quantile(a, 0.5) - less) / below : 0;
}

struct Ratio {
  double value = 0;
  bool interval = false;  // low and high hold one
  double low = 0, high = 0;
};

// a[i] and b[i] come from round i. The interval is the paired rounds'
// percentile bootstrap; the seed is fixed, so the same rows give the same
// interval.
Ratio RatioOfMedians(const std::vector<double> &a, const std::vector<double> &b, double less) {
  Ratio ratio;
  ratio.value = MedianRatio(a, b, less);
  const size_t n = a.size();
  if (n < kIntervalRounds || ratio.value <= 0) return ratio;
  std::mt19937 random(20240601);
  std::uniform_int_distribution<size_t> pick(0, n - 1);
  std::vector<double> drawnA(n), drawnB(n), ratios;
  for (int i = 0; i < kResamples; i++) {
    for (size_t j = 0; j < n; j++) {
      const size_t round = pick(random);
      drawnA[j] = a[round];
      drawnB[j] = b[round];
    }
    const double drawn = MedianRatio(drawnA, drawnB, less);
    if (drawn > 0) ratios.push_back(drawn);
  }
  ratio.interval = !ratios.empty();
  ratio.low = Quantile(ratios, 0.025);
  ratio.high = Quantile(ratios, 0.975);
  return ratio;
}

std::string Fixed(double value, int decimals = 1) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  return buf;
}

std::string Signed(double value) { return (value >= 0 ? "+" : "") + Fixed(value); }

std::string SizeText(long long bytes) {
  if (bytes >= 1024 * 1024) return Fixed(static_cast<double>(bytes) / (1024 * 1024), 0) + " MB";
  if (bytes >= 1024) return Fixed(static_cast<double>(bytes) / 1024, 0) + " KB";
  return std::to_string(bytes) + " B";
}

std::string Csv(double value) { return Fixed(value, 3); }

// The runs of `name` at this size, by round.
std::map<int, const Run *> ByRound(const std::vector<Run> &runs, const std::string &name,
                                   long long bytes) {
  std::map<int, const Run *> byRound;
  for (const Run &r : runs) {
    if (r.program == name && r.historyBytes == bytes) byRound[r.round] = &r;
  }
  return byRound;
}

// The runs of a and b at this size from the rounds in which both ran.
std::vector<std::pair<const Run *, const Run *>> Paired(const std::vector<Run> &runs,
                                                        const std::string &a, const std::string &b,
                                                        long long bytes) {
  const std::map<int, const Run *> runsA = ByRound(runs, a, bytes);
  std::vector<std::pair<const Run *, const Run *>> pairs;
  for (const auto &[round, runB] : ByRound(runs, b, bytes)) {
    const auto found = runsA.find(round);
    if (found != runsA.end()) pairs.push_back({found->second, runB});
  }
  return pairs;
}

std::string RatioText(const Ratio &ratio) {
  if (ratio.value <= 0) return "-";
  return Fixed(ratio.value, 2) +
         (ratio.interval ? "  (" + Fixed(ratio.low, 2) + " to " + Fixed(ratio.high, 2) + ")" : "");
}

// The first program against a later one at this size: the ratios of the
// medians and the close->exit difference, printed and as a compare.csv row.
void PrintComparison(const History &history, const Program &programA, const Program &programB,
                     const std::vector<Run> &runs, std::string &compare) {
  const std::string &a = programA.name, &b = programB.name;
  const auto pairs = Paired(runs, a, b, history.bytes);
  std::printf("  %s/%s, ratio of the medians, 95 %% interval from the paired rounds (%zu):\n",
              a.c_str(), b.c_str(), pairs.size());
  std::string row =
      a + "," + b + "," + std::to_string(history.bytes) + "," + std::to_string(pairs.size());
  for (const Measure *m : kMeasures) {
    std::vector<double> valuesA, valuesB;
    for (const auto &[runA, runB] : pairs) {
      valuesA.push_back(runA->*m->value);
      valuesB.push_back(runB->*m->value);
    }
    const Ratio ratio = RatioOfMedians(valuesA, valuesB, m->less);
    const std::string title =
        std::string(m->title) + (m->less > 0 ? " - " + Fixed(m->less, 0) + " ms" : "");
    std::printf("    %-22s %s\n", title.c_str(), RatioText(ratio).c_str());
    row += "," + Csv(ratio.value) + "," + (ratio.interval ? Csv(ratio.low) : "") + "," +
           (ratio.interval ? Csv(ratio.high) : "");
  }
  const double sizeRatio =
      static_cast<double>(programA.bytes) / static_cast<double>(programB.bytes);
  std::printf("    %-22s %s\n", "exe size", Fixed(sizeRatio, 2).c_str());

  // close->exit is a few milliseconds, so its ratio swings with little:
  // the difference of the runs of each round, A and B one after the other,
  // says more.
  std::vector<double> differences;
  for (const auto &[runA, runB] : pairs)
    differences.push_back(runA->closeToExit - runB->closeToExit);
  double median = 0, low = 0, high = 0;
  const bool interval = MedianInterval(differences, median, low, high);
  std::printf("  %s - %s, close->exit: median %s ms a round, %s (%zu rounds)\n", a.c_str(),
              b.c_str(), Signed(median).c_str(),
              interval ? ("95 % interval " + Signed(low) + " to " + Signed(high) + " ms").c_str()
                       : "too few rounds for an interval",
              differences.size());
  row += "," + Csv(sizeRatio) + "," + Csv(median) + "," + (interval ? Csv(low) : "") + "," +
         (interval ? Csv(high) : "") + "\n";
  compare += row;
}

// The table for one history size; times in milliseconds, the peak RSS in
// KB. Adds each program's summary row to `summary`, one text a program,
// and the comparisons' rows to `compare`.
void PrintTable(const History &history, const std::vector<Program> &programs,
                const std::vector<Run> &runs, std::map<std::string, std::string> &summary,
                std::string &compare) {
  std::printf("\nhistory %s (%d lines), times in ms: min / median / p90; peak RSS: median\n",
              SizeText(history.bytes).c_str(), history.lines);
  std::printf("  %-8s %8s %26s %26s %26s %11s\n", "program", "exe B", "start->Alt+K", "start->menu",
              "close->exit", "peak RSS");
  for (const Program &p : programs) {
    std::string line, stats;
    size_t count = 0;
    for (const Measure *m : kMeasures) {
      std::vector<double> values;
      for (const Run &r : runs) {
        if (r.program == p.name && r.historyBytes == history.bytes) values.push_back(r.*m->value);
      }
      count = values.size();
      const Stats s = Of(values);
      char cells[64];
      if (m == &kPeakRss) {
        std::snprintf(cells, sizeof cells, " %8.0f KB", s.median / 1024);
      } else {
        std::snprintf(cells, sizeof cells, " %8s %8s %8s", Fixed(s.min).c_str(),
                      Fixed(s.median).c_str(), Fixed(s.p90).c_str());
      }
      line += cells;
      stats += "," + Csv(s.min) + "," + Csv(s.median) + "," + Csv(s.p90);
    }
    std::printf("  %-8s %8lld%s   (%zu runs)\n", p.name.c_str(), p.bytes, line.c_str(), count);
    summary[p.name] += p.name + "," + std::to_string(history.bytes) + "," +
                       std::to_string(history.lines) + "," + std::to_string(count) + stats + "\n";
  }
  for (size_t i = 1; i < programs.size(); i++) {
    PrintComparison(history, programs[0], programs[i], runs, compare);
  }
}

// folder\name, its header line written; null, and said, when it cannot be.
FILE *OpenCsv(const std::string &folder, const char *name, const std::string &header) {
  FILE *file = std::fopen(JoinPath(folder, name).c_str(), "w");
  if (file) {
    std::fprintf(file, "%s\n", header.c_str());
  } else {
    std::fprintf(stderr, "cannot write %s into %s\n", name, folder.c_str());
  }
  return file;
}

// The first program's bursts at this size, against its runs one at a time.
void PrintBursts(const History &history, const Program &program, const std::vector<Run> &runs,
                 const std::vector<Burst> &bursts) {
  std::vector<double> last, first, alone;
  for (const Burst &b : bursts) {
    if (b.historyBytes != history.bytes) continue;
    last.push_back(b.lastStartToMenu);
    first.push_back(b.firstStartToMenu);
  }
  if (last.empty()) return;
  for (const Run &r : runs) {
    if (r.program == program.name && r.historyBytes == history.bytes)
      alone.push_back(r.startToMenu);
  }
  const double one = Quantile(alone, 0.5);
  std::printf("  %s, bursts of %d runs started %lu ms apart (%zu bursts), ms: min / median / p90\n",
              program.name.c_str(), kBurstRuns, static_cast<unsigned long>(kBurstGapMs),
              last.size());
  const struct {
    const char *title;
    Stats stats;
    const char *against;
    double alone;
  } rows[] = {
      {"last start->menu", Of(last), "one run's start->menu", one},
      {"first start->menu", Of(first), "the start->menu of that many runs in turn",
       one * kBurstRuns},
  };
  for (const auto &row : rows) {
    std::printf("    %-18s %8s %8s %8s   against %s, median %s: ratio %s\n", row.title,
                Fixed(row.stats.min).c_str(), Fixed(row.stats.median).c_str(),
                Fixed(row.stats.p90).c_str(), row.against, Fixed(row.alone).c_str(),
                row.alone > 0 ? Fixed(row.stats.median / row.alone, 2).c_str() : "-");
  }
}

}  // namespace

int main(int argc, char **argv) {
  // --burst N: N bursts of the first program at each size, after its rounds.
  int burstCount = 0;
  if (argc > 2 && std::string(argv[1]) == "--burst") {
    burstCount = std::atoi(argv[2]);
    argc -= 2;
    argv += 2;
  }
  if (argc < 8) {
    std::fprintf(stderr,
                 "usage: %s [--burst N] OUT_FOLDER WORK_FOLDER VQHOST_EXE ROUNDS SIZES NAME=EXE "
                 "NAME=EXE...\n",
                 argv[0]);
    return 2;
  }
  const std::string out = argv[1], work = argv[2], vqhost = argv[3];
  const int defaultRounds = std::atoi(argv[4]);
  std::vector<std::pair<long long, int>> sizes;  // bytes, rounds
  for (std::string list = argv[5]; !list.empty();) {
    const size_t comma = list.find(',');
    const std::string item = list.substr(0, comma);
    const size_t colon = item.find(':');
    sizes.push_back({std::atoll(item.c_str()),
                     colon == std::string::npos ? defaultRounds : std::atoi(&item[colon + 1])});
    list = comma == std::string::npos ? "" : list.substr(comma + 1);
  }

  CreateDirectoryA(out.c_str(), nullptr);
  CreateDirectoryA(work.c_str(), nullptr);
  std::vector<Program> programs;
  for (int i = 6; i < argc; i++) {
    const std::string arg = argv[i];
    const size_t eq = arg.find('=');
    Program p;
    p.name = arg.substr(0, eq);
    const std::string source = arg.substr(eq + 1);
    const std::string folder = JoinPath(work, p.name);
    if (!MakeFreshFolder(folder)) {
      std::fprintf(stderr, "cannot make %s\n", folder.c_str());
      return 1;
    }
    p.exe = JoinPath(folder, p.name + ".exe");
    p.dat = JoinPath(folder, p.name + ".dat");
    if (!CopyFileA(source.c_str(), p.exe.c_str(), FALSE)) {
      std::fprintf(stderr, "cannot copy %s: %s\n", source.c_str(), LastErrorText().c_str());
      return 1;
    }
    p.bytes = FileSize(p.exe);
    programs.push_back(p);
  }

  // One host for the whole measurement; Escape leaves its field as it is.
  // Its Alt+K log is this driver's, made before the host.
  AltKLog altKLog;
  Host host;
  std::string error;
  if (!altKLog.Open("tobrel-bench-alt-k." + std::to_string(GetCurrentProcessId()), error) ||
      !host.Start(vqhost, kQuery, work, error, {}, HostKeys::kAccel, &altKLog)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }

  FILE *rows = OpenCsv(out, "runs.csv",
                       "program,history_bytes,history_lines,round,start_to_alt_k_ms,"
                       "start_to_menu_ms,close_to_exit_ms,peak_rss_bytes,alt_k_seen,exit_code,"
                       "field_ok,history_ok");
  if (!rows) return 1;
  FILE *burstRows = nullptr;
  if (burstCount > 0 && !(burstRows = OpenCsv(out, "burst.csv",
                                              "program,history_bytes,burst,first_start_to_menu_ms,"
                                              "last_start_to_menu_ms,saves,ok")))
    return 1;
  std::vector<Run> runs;
  std::vector<Burst> bursts;
  std::map<std::string, std::string> summary;
  std::string compare;
  int failed = 0;
  for (const auto &[bytes, rounds] : sizes) {
    const History history = MakeHistory(bytes);
    std::fprintf(stderr, "history %s: %d rounds\n", SizeText(history.bytes).c_str(), rounds);
    for (int round = -1; round < rounds; round++) {  // round -1 warms up
      for (const Program &p : programs) {
        Run run = {p.name, history.bytes, history.lines, round, 0, 0, 0, 0, 0, 0, false, false};
        if (!TimeRun(p, history, host, altKLog, run, error)) {
          std::fprintf(stderr, "round %d: %s\n", round, error.c_str());
          failed++;
          continue;
        }
        if (!run.Ok()) {
          std::fprintf(stderr, "round %d: %s: exit code %lu, field %s, history %s, %ld Alt+K\n",
                       round, p.name.c_str(), static_cast<unsigned long>(run.exitCode),
                       run.fieldOk ? "ok" : "CHANGED", run.historyOk ? "ok" : "WRONG",
                       static_cast<long>(run.altKs));
          failed++;
        }
        if (round < 0) continue;
        std::fprintf(rows, "%s,%lld,%d,%d,%.3f,%.3f,%.3f,%.0f,%ld,%lu,%d,%d\n", p.name.c_str(),
                     run.historyBytes, run.lines, run.round, run.startToAltK, run.startToMenu,
                     run.closeToExit, run.peakRss, static_cast<long>(run.altKs),
                     static_cast<unsigned long>(run.exitCode), run.fieldOk, run.historyOk);
        runs.push_back(run);
      }
    }
    std::fflush(rows);
    for (int index = 0; index < burstCount; index++) {
      Burst burst = {history.bytes, index, 0, 0, 0, false};
      if (!TimeBurst(programs[0], history, host, burst, error)) {
        std::fprintf(stderr, "burst %d: %s\n", index, error.c_str());
        failed++;
        continue;
      }
      if (!burst.ok) {
        std::fprintf(stderr, "burst %d: %s: an exit code, the field or the history is wrong\n",
                     index, programs[0].name.c_str());
        failed++;
      }
      std::fprintf(burstRows, "%s,%lld,%d,%.3f,%.3f,%d,%d\n", programs[0].name.c_str(),
                   burst.historyBytes, burst.index, burst.firstStartToMenu, burst.lastStartToMenu,
                   burst.saves, burst.ok);
      bursts.push_back(burst);
    }
    PrintTable(history, programs, runs, summary, compare);
    PrintBursts(history, programs[0], runs, bursts);
    std::fflush(stdout);
  }
  std::fclose(rows);
  if (burstRows) std::fclose(burstRows);

  // A program's rows together, so a chart can join its medians.
  std::string header = "program,history_bytes,history_lines,runs";
  for (const Measure *m : kMeasures) {
    for (const char *stat : {"_min", "_median", "_p90"})
      header += std::string(",") + m->column + stat;
  }
  if (FILE *file = OpenCsv(out, "summary.csv", header)) {
    for (const Program &p : programs) std::fputs(summary[p.name].c_str(), file);
    std::fclose(file);
  }
  header = "program,against,history_bytes,rounds";
  for (const Measure *m : kMeasures) {
    const std::string name = std::string(m->column) + (m->less > 0 ? "_less_wait" : "");
    header += "," + name + "_ratio," + name + "_low95," + name + "_high95";
  }
  header += ",exe_size_ratio,exit_difference_median,exit_difference_low95,exit_difference_high95";
  if (FILE *file = OpenCsv(out, "compare.csv", header)) {
    std::fputs(compare.c_str(), file);
    std::fclose(file);
  }
  if (failed) std::printf("\n%d run(s) or burst(s) FAILED their checks\n", failed);
  return failed ? 1 : 0;
}
