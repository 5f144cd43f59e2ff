// The demo's Windows side: runs the tobrel.exe of a demo folder against a
// vqhost holding a query, lets the shell take a screenshot while the menu
// is open, chooses the second entry and writes a report (UTF-8).
//
//   demo_driver.exe FOLDER VQHOST_EXE X Y WORD...
//
// FOLDER holds tobrel.exe and its history; the driver writes there
// "menu-open" once the menu shows and waits (bounded) for "shot-done".
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "desktop.h"

using namespace desktop;

namespace {

std::string Utf8FromWide(const std::wstring &w) {
  if (w.empty()) return "";
  const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0,
                                    nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), &out[0], n, nullptr,
                      nullptr);
  return out;
}

std::string Utf8FromAnsi(const std::string &a) {
  if (a.empty()) return "";
  const int n = MultiByteToWideChar(CP_ACP, 0, a.data(), static_cast<int>(a.size()), nullptr, 0);
  std::wstring w(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, a.data(), static_cast<int>(a.size()), &w[0], n);
  return Utf8FromWide(w);
}

std::vector<std::string> SplitLines(const std::string &bytes) {
  std::vector<std::string> lines;
  std::string cur;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(cur);
      cur.clear();
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else {
      cur.push_back(c);
    }
  }
  if (!cur.empty()) lines.push_back(cur);
  return lines;
}

// What tobrel reads from the field: WM_GETTEXT into 256 bytes.
std::string QueryOf(HWND field) {
  char buf[256] = {};
  DWORD_PTR got = 0;
  SendMessageTimeoutA(field, WM_GETTEXT, sizeof buf, reinterpret_cast<LPARAM>(buf),
                      SMTO_ABORTIFHUNG, 2000, &got);
  return std::string(buf, strnlen(buf, sizeof buf - 1));
}

// The entries tobrel's menu shows ("-" a separator line), worked out from
// the query and the history file it found: the query's words (cut at
// single-byte spaces, character by character), a separator, the history
// lines with the query moved or put on top; separators at the edges, and
// all but the last of a run, are hidden. Another process cannot read a
// menu's entries, and Wine's menu trace crashes on long double-byte
// captions, so the demo lists what it knows.
std::vector<std::string> MenuEntries(const std::string &query, const std::string &datBefore) {
  std::vector<std::string> all;
  std::string word;
  for (size_t i = 0; i < query.size(); ++i) {
    if (query[i] == ' ') {
      all.push_back(word);
      word.clear();
      continue;
    }
    word += query[i];
    if (IsDBCSLeadByte(static_cast<BYTE>(query[i])) && i + 1 < query.size()) word += query[++i];
  }
  if (!word.empty() || all.empty()) all.push_back(word);
  all.push_back("-");

  std::vector<std::string> history = SplitLines(datBefore.substr(0, datBefore.find('\0')));
  size_t found = 0;
  while (found < history.size() &&
         CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, history[found].data(),
                        static_cast<int>(history[found].size()), query.data(),
                        static_cast<int>(query.size())) != CSTR_EQUAL)
    ++found;
  if (found < history.size()) {
    const std::string line = history[found];
    history.erase(history.begin() + static_cast<long>(found));
    history.insert(history.begin(), line);
  } else if (!query.empty()) {
    history.insert(history.begin(), query);
  }
  all.insert(all.end(), history.begin(), history.end());

  std::vector<std::string> shown;
  bool lineDue = false;
  for (const std::string &entry : all) {
    if (entry == "-") {
      lineDue = !shown.empty();
      continue;
    }
    if (lineDue) shown.push_back("-");
    lineDue = false;
    shown.push_back(entry);
  }
  return shown;
}

std::string Quoted(const std::string &utf8) { return "\"" + utf8 + "\""; }

void ReportLines(std::string &out, const char *title, const std::string &ansiBytes, bool exists) {
  out += title;
  if (!exists) {
    out += " (no file)\n";
    return;
  }
  const std::vector<std::string> lines = SplitLines(ansiBytes);
  if (lines.empty()) out += " (empty)";
  out += "\n";
  for (size_t i = 0; i < lines.size(); ++i)
    out += "    " + std::to_string(i + 1) + ". " + Quoted(Utf8FromAnsi(lines[i])) + "\n";
}

int Run(int argc, char **argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s FOLDER VQHOST_EXE X Y WORD...\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1], vqhost = argv[2];
  const std::string point = std::string(argv[3]) + " " + argv[4];
  std::string words;
  for (int i = 5; i < argc; ++i) words += (i > 5 ? " " : "") + std::string(argv[i]);
  const std::string exe = JoinPath(folder, "tobrel.exe");
  const std::string dat = JoinPath(folder, "tobrel.dat");
  std::string report, error;

  std::string datBefore;
  const bool hadDat = ReadFileBytes(dat, datBefore);

  Host host;
  if (!host.StartWithWords(vqhost, words, folder, error)) {
    std::fprintf(stderr, "demo: %s\n", error.c_str());
    return 1;
  }
  const std::string fieldBefore = host.FieldText();
  const std::string query = QueryOf(host.Field());
  const std::vector<std::string> entries = MenuEntries(query, datBefore);

  Process tobrel;
  if (!tobrel.Start(exe, point, folder, error)) {
    std::fprintf(stderr, "demo: %s\n", error.c_str());
    return 1;
  }
  const HWND menu = WaitMenu(tobrel.Pid());
  if (!menu) {
    std::fprintf(stderr, "demo: tobrel showed no menu\n");
    return 1;
  }
  RECT r = {};
  GetWindowRect(menu, &r);
  char rect[96];
  std::snprintf(rect, sizeof(rect), "%ld %ld %ld %ld\n", r.left, r.top, r.right - r.left,
                r.bottom - r.top);
  WriteFileBytes(JoinPath(folder, "menu-open"), rect);
  if (!WaitUntil([&] { return FileExists(JoinPath(folder, "shot-done")); }, 15000))
    std::fprintf(stderr, "demo: no screenshot was taken, going on\n");

  // Under Wine the first Down selects the first entry: two reach the second.
  PressKeys({VK_DOWN, VK_DOWN, VK_RETURN});
  DWORD code = 0;
  if (!tobrel.WaitExit(kExitWaitMs, code)) {
    tobrel.Terminate();
    std::fprintf(stderr, "demo: tobrel did not end\n");
    return 1;
  }
  const std::string fieldAfter = host.FieldText();
  host.End();
  std::string datAfter;
  const bool hasDat = ReadFileBytes(dat, datAfter);

  report += "host field before:  " + Quoted(Utf8FromAnsi(fieldBefore)) + "\n";
  ReportLines(report, "history before:", datBefore, hadDat);
  report += "started:            tobrel.exe " + point + "\n";
  char where[96];
  std::snprintf(where, sizeof(where), "menu window:        at (%ld,%ld), %ldx%ld pixels\n", r.left,
                r.top, r.right - r.left, r.bottom - r.top);
  report += where;

  report += "query:              " + Quoted(Utf8FromAnsi(query)) +
            " (the field's first 255 bytes at most)\n";
  report += "menu entries, from the query and the history before:\n";
  int n = 0;
  std::string second;
  for (const std::string &entry : entries) {
    if (entry == "-") {
      report += "         ----------------\n";
      continue;
    }
    if (++n == 2) second = entry;
    report += std::string(n < 10 ? "     " : "    ") + std::to_string(n) + ". " +
              Quoted(Utf8FromAnsi(entry)) + "\n";
  }
  report += "chosen:             the second entry (Down, Down, Enter)" +
            (n >= 2 ? ": " + Quoted(Utf8FromAnsi(second)) : std::string()) + "\n";
  ReportLines(report, "history after:", datAfter, hasDat);
  report += "host field after:   " + Quoted(Utf8FromAnsi(fieldAfter)) + "\n";
  report += "tobrel exit code:   " + std::to_string(code) + "\n";
  WriteFileBytes(JoinPath(folder, "report.txt"), report);
  return code == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char **argv) { return Run(argc, argv); }
