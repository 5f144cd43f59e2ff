// Times picker programs under one host, from the Windows side:
//
//   bench_driver.exe OUT_FOLDER WORK_FOLDER VQHOST_EXE ROUNDS SIZES NAME=EXE...
//
// SIZES is a comma-separated list of history sizes in bytes (0: a history
// of four lines); each size gets ROUNDS rounds, or the count after a colon
// ("10485760:3"). Every round runs each program once, in the order given
// (A B A B ...), after one untimed warm-up run of each.
//
// A run: the program's history file is written afresh, the program is
// started with a fixed menu point, and the clock (QueryPerformanceCounter)
// measures start -> a visible popup menu window of the process (polled
// every 1 ms) and, once the menu has settled (a fixed wait, as a user
// takes before deciding), Escape -> the process's end. Each run must exit
// with 0, leave the host's field as it was and write the history it should.
//
// Writes OUT_FOLDER\runs.csv (one row a run), summary.csv (one row a
// program and size) and compare.csv (the first program against each later
// one, a row a size), prints the table, and exits 1 when a run failed.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "desktop.h"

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
  double startToMenu;
  double closeToExit;
  DWORD exitCode;
  bool fieldOk;
  bool historyOk;
  bool Ok() const { return exitCode == 0 && fieldOk && historyOk; }
};

struct History {
  long long bytes;
  int lines;
  std::string before;  // written before each run
  std::string after;   // what the run must leave
};

long long FileSize(const std::string &path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return -1;
  return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// Distinct lines, none equal to the query, so each run puts the query on
// top and drops the fifth line.
History MakeHistory(long long bytes) {
  History h;
  h.lines = bytes == 0 ? 4 : static_cast<int>((bytes + kLineBytes - 1) / kLineBytes);
  std::vector<std::string> lines;
  for (int i = 0; i < h.lines; i++) {
    char line[64];
    std::snprintf(line, sizeof line, "history line %08d, a past query of the bench", i);
    lines.push_back(line);
  }
  for (const std::string &line : lines) h.before += line + "\r\n";
  h.after = std::string(kQuery) + "\r\n";
  for (int i = 0; i < h.lines; i++) {
    if (i != 3) h.after += lines[static_cast<size_t>(i)] + "\r\n";
  }
  h.bytes = static_cast<long long>(h.before.size());
  return h;
}

bool TimeRun(const Program &program, const History &history, const Host &host, Run &run,
             std::string &error) {
  if (!WriteFileBytes(program.dat, history.before)) {
    error = "cannot write " + program.dat;
    return false;
  }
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
  const double close = NowMs();
  PressKey(VK_ESCAPE);
  DWORD code = 0;
  if (!process.WaitExit(kRunExitWaitMs, code)) {
    error = program.name + " did not end after Escape";
    return false;
  }
  const double ended = NowMs();
  std::string dat;
  run.startToMenu = shown - start;
  run.closeToExit = ended - close;
  run.exitCode = code;
  run.fieldOk = host.FieldText() == kQuery;
  run.historyOk = ReadFileBytes(program.dat, dat) && dat == history.after;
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

Stats Of(const std::vector<double> &v) {
  return {Quantile(v, 0), Quantile(v, 0.5), Quantile(v, 0.9)};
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

// close->exit of `name` at this size, by round.
std::map<int, double> ExitByRound(const std::vector<Run> &runs, const std::string &name,
                                  long long bytes) {
  std::map<int, double> byRound;
  for (const Run &r : runs) {
    if (r.program == name && r.historyBytes == bytes) byRound[r.round] = r.closeToExit;
  }
  return byRound;
}

// The table for one history size; all figures in milliseconds.
// Adds each program's summary row to `summary`, one text a program, and
// the comparisons' rows to `compare`.
void PrintTable(const History &history, const std::vector<Program> &programs,
                const std::vector<Run> &runs, std::map<std::string, std::string> &summary,
                std::string &compare) {
  std::printf("\nhistory %s (%d lines), %s\n", SizeText(history.bytes).c_str(), history.lines,
              "times in ms: min / median / p90");
  std::printf("  %-8s %8s %26s %26s\n", "program", "exe B", "start->menu", "close->exit");
  std::map<std::string, Stats> menu, exit;
  for (const Program &p : programs) {
    std::vector<double> toMenu, toExit;
    for (const Run &r : runs) {
      if (r.program == p.name && r.historyBytes == history.bytes) {
        toMenu.push_back(r.startToMenu);
        toExit.push_back(r.closeToExit);
      }
    }
    menu[p.name] = Of(toMenu);
    exit[p.name] = Of(toExit);
    const Stats &m = menu[p.name];
    const Stats &e = exit[p.name];
    std::printf("  %-8s %8lld %8s %8s %8s %8s %8s %8s   (%zu runs)\n", p.name.c_str(), p.bytes,
                Fixed(m.min).c_str(), Fixed(m.median).c_str(), Fixed(m.p90).c_str(),
                Fixed(e.min).c_str(), Fixed(e.median).c_str(), Fixed(e.p90).c_str(), toMenu.size());
    char row[256];
    std::snprintf(row, sizeof row, "%s,%lld,%d,%zu,%.3f,%.3f,%.3f,%.3f,%.3f,%.3f\n", p.name.c_str(),
                  history.bytes, history.lines, toMenu.size(), m.min, m.median, m.p90, e.min,
                  e.median, e.p90);
    summary[p.name] += row;
  }
  // The first program against each later one. close->exit is a few
  // milliseconds, so its ratio swings with little: the difference of the
  // runs of each round, A and B one after the other, says more.
  const std::string &a = programs[0].name;
  const std::map<int, double> exitA = ExitByRound(runs, a, history.bytes);
  for (size_t i = 1; i < programs.size(); i++) {
    const std::string &b = programs[i].name;
    const double menuB = menu[b].median - kCaptureWaitMs;
    const double menuRatio = menuB > 0 ? (menu[a].median - kCaptureWaitMs) / menuB : 0;
    const double exitRatio = exit[b].median > 0 ? exit[a].median / exit[b].median : 0;
    std::printf(
        "  %s/%s: (start->menu - 100 ms) %s, close->exit %s, exe size %s\n", a.c_str(), b.c_str(),
        menuRatio > 0 ? Fixed(menuRatio, 2).c_str() : "-",
        exitRatio > 0 ? Fixed(exitRatio, 2).c_str() : "-",
        Fixed(static_cast<double>(programs[0].bytes) / static_cast<double>(programs[i].bytes), 2)
            .c_str());

    std::vector<double> differences;
    for (const auto &[round, ms] : ExitByRound(runs, b, history.bytes)) {
      const auto found = exitA.find(round);
      if (found != exitA.end()) differences.push_back(found->second - ms);
    }
    double median = 0, low = 0, high = 0;
    const bool interval = MedianInterval(differences, median, low, high);
    std::printf("  %s - %s, close->exit: median %s ms a round, %s (%zu rounds)\n", a.c_str(),
                b.c_str(), Signed(median).c_str(),
                interval ? ("95 % interval " + Signed(low) + " to " + Signed(high) + " ms").c_str()
                         : "too few rounds for an interval",
                differences.size());
    char row[256];
    std::snprintf(row, sizeof row, "%s,%s,%lld,%zu,%.3f,%.3f,%.3f,%s,%s\n", a.c_str(), b.c_str(),
                  history.bytes, differences.size(), menuRatio, exitRatio, median,
                  interval ? Fixed(low, 3).c_str() : "", interval ? Fixed(high, 3).c_str() : "");
    compare += row;
  }
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 8) {
    std::fprintf(stderr,
                 "usage: %s OUT_FOLDER WORK_FOLDER VQHOST_EXE ROUNDS SIZES NAME=EXE NAME=EXE...\n",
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
  Host host;
  std::string error;
  if (!host.Start(vqhost, kQuery, work, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }

  FILE *rows = std::fopen(JoinPath(out, "runs.csv").c_str(), "w");
  if (!rows) {
    std::fprintf(stderr, "cannot write into %s\n", out.c_str());
    return 1;
  }
  std::fprintf(rows,
               "program,history_bytes,history_lines,round,start_to_menu_ms,close_to_exit_ms,"
               "exit_code,field_ok,history_ok\n");
  std::vector<Run> runs;
  std::map<std::string, std::string> summary;
  std::string compare;
  int failed = 0;
  for (const auto &[bytes, rounds] : sizes) {
    const History history = MakeHistory(bytes);
    std::fprintf(stderr, "history %s: %d rounds\n", SizeText(history.bytes).c_str(), rounds);
    for (int round = -1; round < rounds; round++) {  // round -1 warms up
      for (const Program &p : programs) {
        Run run = {p.name, history.bytes, history.lines, round, 0, 0, 0, false, false};
        if (!TimeRun(p, history, host, run, error)) {
          std::fprintf(stderr, "round %d: %s\n", round, error.c_str());
          failed++;
          continue;
        }
        if (!run.Ok()) {
          std::fprintf(stderr, "round %d: %s: exit code %lu, field %s, history %s\n", round,
                       p.name.c_str(), static_cast<unsigned long>(run.exitCode),
                       run.fieldOk ? "ok" : "CHANGED", run.historyOk ? "ok" : "WRONG");
          failed++;
        }
        if (round < 0) continue;
        std::fprintf(rows, "%s,%lld,%d,%d,%.3f,%.3f,%lu,%d,%d\n", p.name.c_str(), run.historyBytes,
                     run.lines, run.round, run.startToMenu, run.closeToExit,
                     static_cast<unsigned long>(run.exitCode), run.fieldOk, run.historyOk);
        runs.push_back(run);
      }
    }
    std::fflush(rows);
    PrintTable(history, programs, runs, summary, compare);
    std::fflush(stdout);
  }
  std::fclose(rows);

  // A program's rows together, so a chart can join its medians.
  if (FILE *file = std::fopen(JoinPath(out, "summary.csv").c_str(), "w")) {
    std::fprintf(file,
                 "program,history_bytes,history_lines,runs,menu_min,menu_median,menu_p90,"
                 "exit_min,exit_median,exit_p90\n");
    for (const Program &p : programs) std::fputs(summary[p.name].c_str(), file);
    std::fclose(file);
  }
  if (FILE *file = std::fopen(JoinPath(out, "compare.csv").c_str(), "w")) {
    std::fprintf(file,
                 "program,against,history_bytes,rounds,menu_less_wait_ratio,exit_ratio,"
                 "exit_difference_median,exit_difference_low95,exit_difference_high95\n");
    std::fputs(compare.c_str(), file);
    std::fclose(file);
  }
  if (failed) std::printf("\n%d run(s) FAILED their checks\n", failed);
  return failed ? 1 : 0;
}
