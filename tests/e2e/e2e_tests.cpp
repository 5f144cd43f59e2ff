// End-to-end tests: the real tobrel.exe against the vqhost window, under
// Wine on an X display, with code page 932.
//
//   e2e_tests.exe TOBREL_EXE VQHOST_EXE [WORK_FOLDER [NAME_FILTER]]
//
// Each scenario gets its own folder and its own copy of tobrel.exe, so the
// history file beside it is the scenario's alone. The folder is removed
// when the scenario passes and kept for a look when it fails.
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "desktop.h"

using namespace e2e;

namespace {

struct Failure {
  std::string why;
};

[[noreturn]] void Fail(const std::string& why) { throw Failure{why}; }

void Expect(bool ok, const std::string& why) {
  if (!ok) Fail(why);
}

void ExpectBytes(const std::string& what, const std::string& got, const std::string& want) {
  if (got != want) Fail(what + " is " + Escaped(got) + ", expected " + Escaped(want));
}

std::string PointText(LONG x, LONG y) {
  return "(" + std::to_string(x) + "," + std::to_string(y) + ")";
}

// A history file's expected state: its bytes, or absent.
using Dat = std::optional<std::string>;
const Dat kNoFile = std::nullopt;

const POINT kCursor = {300, 250};

struct Env {
  std::string tobrel;
  std::string vqhost;
};

// The keys that choose the n-th selectable entry (separators do not count)
// in a freshly opened menu: under Wine the first Down selects the first
// entry.
std::vector<WORD> Pick(int n) {
  std::vector<WORD> keys(static_cast<size_t>(n), VK_DOWN);
  keys.push_back(VK_RETURN);
  return keys;
}
const std::vector<WORD> kEscape = {VK_ESCAPE};

// One scenario's folder, host and tobrel run.
class Stage {
 public:
  Stage(const Env& env, const std::string& folder, const std::string& exeName = "tobrel.exe")
      : env_(env), folder_(folder), exe_(JoinPath(folder, exeName)) {
    CreateDirectoryA(folder.c_str(), nullptr);
    Expect(CopyFileA(env.tobrel.c_str(), exe_.c_str(), FALSE) != 0,
           "cannot copy " + env.tobrel + " to " + exe_ + ": " + LastErrorText());
    const size_t dot = exeName.rfind('.');
    dat_ = JoinPath(folder, exeName.substr(0, dot) + ".dat");
  }

  const std::string& DatPath() const { return dat_; }

  void WriteDat(const Dat& bytes) {
    if (bytes) Expect(WriteFileBytes(dat_, *bytes), "cannot write " + dat_);
  }

  Dat ReadDat() const {
    std::string bytes;
    if (!ReadFileBytes(dat_, bytes)) return kNoFile;
    return bytes;
  }

  void ExpectDat(const Dat& want) const {
    const Dat got = ReadDat();
    if (!want) {
      Expect(!got, "the history file should not exist, it holds " + Escaped(got.value_or("")));
    } else {
      Expect(got.has_value(), "the history file does not exist");
      ExpectBytes("the history file", *got, *want);
    }
  }

  void StartHost(const std::string& field, const std::vector<std::string>& later = {}) {
    std::string error;
    Expect(host.Start(env_.vqhost, field, folder_, error, later), error);
  }

  void StartTobrel(const std::string& args) { StartRun(tobrel, args); }

  // A run of this stage's exe in `run`.
  void StartRun(Process& run, const std::string& args) {
    std::string error;
    Expect(run.Start(exe_, args, folder_, error), error);
  }

  const std::string& Folder() const { return folder_; }

  HWND WaitMenu() {
    HWND menu = e2e::WaitMenu(tobrel.Pid());
    if (!menu) Fail("no popup menu appeared" + StateOfTobrel());
    return menu;
  }

  HWND WaitBox() {
    HWND box = WaitMessageBox(tobrel.Pid());
    if (!box) Fail("no message box appeared" + StateOfTobrel());
    return box;
  }

  void ExpectExitZero() {
    DWORD code = 0;
    if (!tobrel.WaitExit(kExitWaitMs, code)) {
      tobrel.Terminate();
      Fail("tobrel did not exit within " + std::to_string(kExitWaitMs / 1000) + " s");
    }
    Expect(code == 0, "tobrel exited with code " + std::to_string(code));
  }

  // Declared so that tobrel goes before the host it talks to.
  Host host;
  Process tobrel;

 private:
  std::string StateOfTobrel() {
    DWORD code = 0;
    if (tobrel.WaitExit(0, code)) return " (tobrel exited with code " + std::to_string(code) + ")";
    return " (tobrel is still running)";
  }

  const Env& env_;
  std::string folder_;
  std::string exe_;
  std::string dat_;
};

// One run through the menu: the host holds `field`, the history file holds
// `datBefore`, tobrel gets `args`, `keys` go to the open menu.
struct MenuRun {
  std::string field;
  std::string args;
  Dat datBefore;
  std::vector<WORD> keys;
};

struct MenuSeen {
  RECT menu;
  std::string fieldAfter;
};

MenuSeen RunMenu(Stage& stage, const MenuRun& run) {
  stage.WriteDat(run.datBefore);
  stage.StartHost(run.field);
  SetCursorPos(kCursor.x, kCursor.y);
  stage.StartTobrel(run.args);
  MenuSeen seen = {};
  GetWindowRect(stage.WaitMenu(), &seen.menu);
  PressKeys(run.keys);
  stage.ExpectExitZero();
  seen.fieldAfter = stage.host.FieldText();
  return seen;
}

void ExpectMenuAt(const MenuSeen& seen, POINT want) {
  Expect(seen.menu.left == want.x && seen.menu.top == want.y,
         "menu top-left at " + PointText(seen.menu.left, seen.menu.top) + ", expected " +
             PointText(want.x, want.y));
}

// --- Where the menu opens -------------------------------------------------

struct PointCase {
  const char* name;
  const char* args;
  POINT want;
};

const PointCase kPointCases[] = {
    {"decimal point from the command line", "100 200", {100, 200}},
    {"hex forms $ and 0x", "$64 0xC8", {100, 200}},
    {"hex form x, mixed with decimal", "x1F 40", {31, 40}},
    {"no arguments: at the cursor", "", kCursor},
    {"one argument: at the cursor", "100", kCursor},
    {"three arguments: at the cursor", "100 200 300", kCursor},
    {"negative X is kept on the screen", "-20 5", {0, 5}},
};

// Escape leaves the field alone, and the query still reaches the history.
void PointScenario(const Env& env, const std::string& folder, const PointCase& c) {
  Stage stage(env, folder);
  const MenuSeen seen = RunMenu(stage, {"red green blue", c.args, kNoFile, kEscape});
  ExpectMenuAt(seen, c.want);
  ExpectBytes("the field after Escape", seen.fieldAfter, "red green blue");
  stage.ExpectDat(std::string("red green blue\r\n"));
}

// --- Choosing an entry ----------------------------------------------------

struct ChooseCase {
  const char* name;
  std::string field;
  Dat datBefore;
  std::vector<WORD> keys;
  std::string fieldAfter;
  Dat datAfter;
};

// Words of 40 bytes: the 255-byte cut falls inside one.
const std::string k300 = [] {
  std::string s = "abc ";
  while (s.size() < 300) s += "0123456789012345678901234567890123456789 ";
  return s.substr(0, 300);
}();

const std::vector<ChooseCase> kChooseCases = {
    {"a word entry", "red green blue", kNoFile, Pick(2), "green", "red green blue\r\n"},
    {"the empty entry between two spaces", "red  green", kNoFile, Pick(2), "", "red  green\r\n"},
    {"a leading space gives an empty first entry", " red", kNoFile, Pick(1), "", " red\r\n"},
    {"a trailing space gives no empty last entry", "red ", kNoFile, Pick(2), "red ", "red \r\n"},
    {"an empty query is one empty entry and stays out of the history", "", "old\r\n", Pick(2),
     "old", "old\r\n"},
    {"a \"-\" word is a separator that Down skips", "a - b", kNoFile, Pick(2), "b",
     "a - b\r\n"},
    {"a history entry", "gamma", "Alpha Beta\r\n", Pick(3), "Alpha Beta",
     "gamma\r\nAlpha Beta\r\n"},
    {"a case-insensitive match keeps the stored case", "alpha", "Alpha\r\n", Pick(2), "Alpha",
     "Alpha\r\n"},
    {"an empty history line is an entry", "q", "a\r\n\r\nb\r\n", Pick(4), "",
     "q\r\na\r\n\r\nb\r\n"},
    {"Up from the top wraps to the last entry", "red green", "old\r\n", {VK_UP, VK_RETURN}, "old",
     "red green\r\nold\r\n"},
    {"a 300-byte field: whole text replaced, 255 bytes read", k300, kNoFile, Pick(1), "abc",
     k300.substr(0, 255) + "\r\n"},
    {"code page 932: a full-width space is no separator", "日本語　テキスト ok", kNoFile, Pick(1),
     "日本語　テキスト", "日本語　テキスト ok\r\n"},
    {"code page 932: full-width letters match across case", "ａｂ", "ＡＢ\r\nx\r\n", Pick(2),
     "ＡＢ", "ＡＢ\r\nx\r\n"},
};

void ChooseScenario(const Env& env, const std::string& folder, const ChooseCase& c) {
  Stage stage(env, folder);
  const MenuSeen seen = RunMenu(stage, {c.field, "100 200", c.datBefore, c.keys});
  ExpectBytes("the field", seen.fieldAfter, c.fieldAfter);
  stage.ExpectDat(c.datAfter);
}

// --- The history file, menu dismissed -------------------------------------

struct HistoryCase {
  const char* name;
  std::string field;
  Dat datBefore;
  Dat datAfter;
};

// 600 lines of 9 bytes; the query is the last, beyond the first 4 KB.
std::string LongHistoryLine(int i) {
  char line[8];
  std::snprintf(line, sizeof(line), "line%03d", i);
  return line;
}
const std::string kLongHistory = [] {
  std::string s;
  for (int i = 0; i < 600; ++i) s += LongHistoryLine(i) + "\r\n";
  return s;
}();
// The last line moved to the top, then the fifth line (line003) trimmed.
const std::string kLongHistoryPromoted = [] {
  std::string s = LongHistoryLine(599) + "\r\n";
  for (int i = 0; i < 599; ++i)
    if (i != 3) s += LongHistoryLine(i) + "\r\n";
  return s;
}();

const std::vector<HistoryCase> kHistoryCases = {
    {"a new query goes on top, the fifth line is dropped", "e", "a\r\nb\r\nc\r\nd\r\n",
     "e\r\na\r\nb\r\nc\r\n"},
    {"a known query moves to the top", "c", "a\r\nb\r\nc\r\nd\r\n", "c\r\na\r\nb\r\nd\r\n"},
    {"only the line at index 4 goes from a long file", "g", "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\n",
     "g\r\na\r\nb\r\nc\r\ne\r\nf\r\n"},
    {"CR, LF and CRLF end lines", "q", "x\ry\nz\r\n", "q\r\nx\r\ny\r\nz\r\n"},
    // The lines after the NUL would survive the trim if they were read.
    {"NUL ends the content", "q", std::string("x\r\n\0y\r\nz\r\n", 9), "q\r\nx\r\n"},
    {"a file larger than one 4 KB read is read whole", "line599", kLongHistory,
     kLongHistoryPromoted},
    {"a last line without an ending still counts", "q", "a\r\nb", "q\r\na\r\nb\r\n"},
    {"an empty query and no history give an empty file", "", kNoFile, std::string()},
};

void HistoryScenario(const Env& env, const std::string& folder, const HistoryCase& c) {
  Stage stage(env, folder);
  const MenuSeen seen = RunMenu(stage, {c.field, "100 200", c.datBefore, kEscape});
  ExpectBytes("the field after Escape", seen.fieldAfter, c.field);
  stage.ExpectDat(c.datAfter);
}

// --- Separator lines the menu hides ---------------------------------------
// Entries cannot be read across processes, so two menus that should look
// alike are compared by their height: a hidden separator takes no room.

struct ShapeCase {
  const char* name;
  std::string field;
  std::string sameAs;
  bool same;
};

const ShapeCase kShapeCases[] = {
    {"one more entry makes a taller menu", "a b", "a", false},
    {"a separator at the top is hidden", "- a", "a", true},
    {"of a run of separators only one shows", "a - - b", "a - b", true},
    {"a word \"-\" before the separator line merges with it", "a -", "a", true},
};

LONG MenuHeight(const Env& env, const std::string& folder, const std::string& field) {
  Stage stage(env, folder);
  const MenuSeen seen = RunMenu(stage, {field, "100 200", kNoFile, kEscape});
  return seen.menu.bottom - seen.menu.top;
}

void ShapeScenario(const Env& env, const std::string& folder, const ShapeCase& c) {
  const LONG h1 = MenuHeight(env, JoinPath(folder, "1"), c.field);
  const LONG h2 = MenuHeight(env, JoinPath(folder, "2"), c.sameAs);
  const std::string seen = "menu for " + Escaped(c.field) + " is " + std::to_string(h1) +
                           " high, for " + Escaped(c.sameAs) + " " + std::to_string(h2);
  Expect((h1 == h2) == c.same, seen);
}

// No menu without a separator is at hand to compare with, so the step
// from "" (one entry, separator hidden) to "a" (a, separator, a) must be a
// separator more than the step from "a" to "a b" (one entry more).
void BottomSeparatorScenario(const Env& env, const std::string& folder) {
  const LONG h0 = MenuHeight(env, JoinPath(folder, "1"), "");
  const LONG h1 = MenuHeight(env, JoinPath(folder, "2"), "a");
  const LONG h2 = MenuHeight(env, JoinPath(folder, "3"), "a b");
  Expect(h1 - h0 > h2 - h1, "menu heights for \"\", \"a\", \"a b\": " + std::to_string(h0) +
                                ", " + std::to_string(h1) + ", " + std::to_string(h2));
}

// --- A bad coordinate: error box, then the form --------------------------

struct BadPointCase {
  const char* name;
  const char* exeName;
  std::string args;
  const char* title;
  std::string text;
};

const std::vector<BadPointCase> kBadPointCases = {
    {"a letter as X", "tobrel.exe", "a 5", "tobrel", "'a' は整数ではありません."},
    {"a fraction as Y", "tobrel.exe", "7 1.5", "tobrel", "'1.5' は整数ではありません."},
    {"a code page 932 parameter", "tobrel.exe", "５ 5", "tobrel", "'５' は整数ではありません."},
    {"the title is the file name cut at its first dot, lower-cased after the first byte",
     "TOBREL.Tool.EXE", "a 5", "Tobrel", "'a' は整数ではありません."},
};

bool IsButton(HWND box, int id) {
  HWND b = GetDlgItem(box, id);
  return b && ClassOf(b) == "Button" && IsWindowVisible(b);
}

void BadPointScenario(const Env& env, const std::string& folder, const BadPointCase& c) {
  Stage stage(env, folder, c.exeName);
  stage.StartHost("red green blue");
  const HWND focusBefore = stage.host.Focus();
  stage.StartTobrel(c.args);

  const HWND box = stage.WaitBox();
  ExpectBytes("the box title", TextOf(box), c.title);
  ExpectBytes("the box text", TextOf(GetDlgItem(box, kMessageBoxTextId)), c.text);
  Expect(IsButton(box, IDOK) && !IsButton(box, IDCANCEL) && !IsButton(box, IDNO),
         "the box should have an OK button only");
  Expect(!FindTopLevel(stage.tobrel.Pid(),
                       [](HWND w) { return IsWindowVisible(w) && ClassOf(w) == "#32768"; }),
         "a menu is open beside the box");
  PostMessageA(box, WM_COMMAND, IDOK, 0);

  const HWND form = WaitTopLevel(stage.tobrel.Pid(), [](HWND w) {
    return IsWindowVisible(w) && ClassOf(w) != "#32770" && TextOf(w) == "tobrel";
  });
  Expect(form != nullptr, "no form captioned \"tobrel\" after the box was closed");
  RECT r = {};
  GetWindowRect(form, &r);
  const LONG w = r.right - r.left, h = r.bottom - r.top;
  // Wine widens a captioned window to its minimum tracking width, 116.
  Expect(r.left == 192 && r.top == 133 && (w == 112 || w == 116) && h == 64,
         "the form is at " + PointText(r.left, r.top) + " sized " + PointText(w, h) +
             ", expected (192,133) sized (112 or 116,64)");
  // The form stays until it is closed.
  Sleep(200);
  Expect(stage.tobrel.Running(), "tobrel ended before its form was closed");
  PostMessageA(form, WM_CLOSE, 0, 0);
  stage.ExpectExitZero();

  ExpectBytes("the host field", stage.host.FieldText(), "red green blue");
  Expect(stage.host.Focus() == focusBefore && stage.host.Focus() != stage.host.Field(),
         "the host's focus moved: Alt+K was sent");
  stage.ExpectDat(kNoFile);
}

// --- The history cannot be written after the menu -------------------------

// Holds a file open for reading, sharing reads only.
class HeldFile {
 public:
  explicit HeldFile(const std::string& path)
      : h_(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr)) {
    Expect(h_ != INVALID_HANDLE_VALUE, "cannot hold " + path + " open");
  }
  ~HeldFile() { Close(); }
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;
  void Close() {
    if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
    h_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE h_;
};

void WriteFailureScenario(const Env& env, const std::string& folder) {
  Stage stage(env, folder);
  stage.WriteDat(std::string("old\r\n"));
  // Another reader without write sharing: tobrel can read the file but
  // neither write nor replace it.
  HeldFile held(stage.DatPath());

  stage.StartHost("red green");
  stage.StartTobrel("100 200");
  stage.WaitMenu();
  PressKeys(Pick(2));
  const HWND box = stage.WaitBox();
  ExpectBytes("the box title", TextOf(box), "tobrel");
  Expect(!TextOf(GetDlgItem(box, kMessageBoxTextId)).empty(), "the box has no text");
  // The chosen entry still takes effect while the box is open.
  Expect(WaitUntil([&] { return stage.host.FieldText() == "green"; }, 2000),
         "the field is " + Escaped(stage.host.FieldText()) + ", expected \"green\"");
  PostMessageA(box, WM_COMMAND, IDOK, 0);
  stage.ExpectExitZero();
  held.Close();
  stage.ExpectDat(std::string("old\r\n"));
}

// --- The hotkey pressed again while a menu is open --------------------------

// Two runs started `gapMs` apart. Each Alt+K after the first gives the host
// field its next text, so the two captures differ; whichever run reads
// first, the later one must read the history the earlier wrote.
void DoublePressScenario(const Env& env, const std::string& folder, DWORD gapMs) {
  Stage stage(env, folder);
  stage.WriteDat(std::string("h1\r\nh2\r\nh3\r\n"));
  stage.StartHost("first", {"second"});
  Process second;
  stage.StartTobrel("100 200");
  Sleep(gapMs);
  stage.StartRun(second, "100 200");

  const DWORD runs[] = {stage.tobrel.Pid(), second.Pid()};
  auto menuOf = [](DWORD pid) {
    return FindTopLevel(pid, [](HWND w) { return IsWindowVisible(w) && ClassOf(w) == "#32768"; });
  };
  // Escape for each menu that shows, then Escape again: a menu that a
  // second Escape cannot close is one left on the screen.
  int escapes = 0;
  const DWORD deadline = GetTickCount() + kExitWaitMs;
  while ((stage.tobrel.Running() || second.Running()) && GetTickCount() < deadline) {
    const HWND menus[] = {menuOf(runs[0]), menuOf(runs[1])};
    Expect(!(menus[0] && menus[1]), "both runs show a menu at once");
    if ((menus[0] || menus[1]) && escapes < 2) {
      PressKey(VK_ESCAPE);
      ++escapes;
      Sleep(150);
    }
    Sleep(kPollMs);
  }
  for (Process* run : {&stage.tobrel, &second}) {
    DWORD code = 0;
    if (!run->WaitExit(0, code)) {
      run->Terminate();
      Fail("a run is still going after " + std::to_string(escapes) + " Escapes: a menu is left");
    }
    Expect(code == 0, "a run exited with code " + std::to_string(code));
  }
  ExpectBytes("the field", stage.host.FieldText(), "second");
  stage.ExpectDat(std::string("second\r\nfirst\r\nh1\r\nh2\r\n"));
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(JoinPath(stage.Folder(), "*").c_str(), &found);
  std::vector<std::string> names;
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = found.cFileName;
      if (name != "." && name != "..") names.push_back(name);
    } while (FindNextFileA(search, &found));
    FindClose(search);
  }
  std::string list;
  for (const std::string& name : names) list += " " + name;
  Expect(names.size() == 2, "the folder holds" + list + ", expected tobrel.exe and tobrel.dat");
}

const DWORD kDoublePressGaps[] = {0, 10, 30, 60, 100, 200, 300};

// --- The runner -----------------------------------------------------------

struct Scenario {
  std::string name;
  std::function<void(const Env&, const std::string&)> run;
};

std::vector<Scenario> AllScenarios() {
  std::vector<Scenario> all;
  for (const PointCase& c : kPointCases)
    all.push_back({std::string("menu point: ") + c.name,
                   [c](const Env& e, const std::string& f) { PointScenario(e, f, c); }});
  for (const ChooseCase& c : kChooseCases)
    all.push_back({std::string("choose: ") + c.name,
                   [c](const Env& e, const std::string& f) { ChooseScenario(e, f, c); }});
  for (const HistoryCase& c : kHistoryCases)
    all.push_back({std::string("history: ") + c.name,
                   [c](const Env& e, const std::string& f) { HistoryScenario(e, f, c); }});
  for (const ShapeCase& c : kShapeCases)
    all.push_back({std::string("menu shape: ") + c.name,
                   [c](const Env& e, const std::string& f) { ShapeScenario(e, f, c); }});
  all.push_back({"menu shape: a separator at the bottom is hidden", BottomSeparatorScenario});
  for (const BadPointCase& c : kBadPointCases)
    all.push_back({std::string("bad point: ") + c.name,
                   [c](const Env& e, const std::string& f) { BadPointScenario(e, f, c); }});
  all.push_back({"history write fails after the menu: error box, choice kept, exit 0",
                 WriteFailureScenario});
  for (DWORD gap : kDoublePressGaps)
    all.push_back({"double press " + std::to_string(gap) + " ms apart: one menu at a time",
                   [gap](const Env& e, const std::string& f) { DoublePressScenario(e, f, gap); }});
  return all;
}

void Print(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s TOBREL_EXE VQHOST_EXE [WORK_FOLDER [NAME_FILTER]]\n", argv[0]);
    return 2;
  }
  const Env env = {argv[1], argv[2]};
  std::string work;
  if (argc > 3) {
    work = argv[3];
  } else {
    char tmp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, tmp);
    work = JoinPath(tmp, "tobrel-e2e");
  }
  const std::string filter = argc > 4 ? argv[4] : "";

  // The texts under test are code page 932 bytes.
  if (GetACP() != 932) {
    std::fprintf(stderr, "the ANSI code page is %u, not 932: run with LC_ALL=ja_JP.UTF-8\n",
                 GetACP());
    return 2;
  }
  if (!MakeFreshFolder(work)) {
    std::fprintf(stderr, "cannot make the work folder %s\n", work.c_str());
    return 2;
  }

  int passed = 0, failed = 0, index = 0;
  for (const Scenario& s : AllScenarios()) {
    ++index;
    if (!filter.empty() && s.name.find(filter) == std::string::npos) continue;
    char num[16];
    std::snprintf(num, sizeof(num), "%02d", index);
    const std::string folder = JoinPath(work, num);
    Print("[ RUN ] " + s.name);
    try {
      Expect(MakeFreshFolder(folder), "cannot make " + folder);
      s.run(env, folder);
      Print("[ OK ] " + s.name);
      ++passed;
      RemoveFolder(folder);
    } catch (const Failure& f) {
      Print("[ FAILED ] " + s.name + ": " + f.why + " (files kept in " + folder + ")");
      ++failed;
    }
  }
  Print(std::to_string(passed) + " passed, " + std::to_string(failed) + " failed");
  return failed == 0 && passed > 0 ? 0 : 1;
}
