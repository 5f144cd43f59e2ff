// End-to-end tests: the real tobrel.exe against the vqhost window, under
// Wine on an X display, with code page 932.
//
//   e2e_tests.exe TOBREL_EXE VQHOST_EXE [WORK_FOLDER [NAME_FILTER]]
//
// Each scenario gets its own folder and its own copy of tobrel.exe, so the
// history file beside it is the scenario's alone. The folder is removed
// when the scenario passes and kept for a look when it fails.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "stage.h"

using namespace desktop;

namespace {

std::string PointText(LONG x, LONG y) {
  return "(" + std::to_string(x) + "," + std::to_string(y) + ")";
}

const POINT kCursor = {300, 250};

// The keys that choose the n-th selectable entry (separators do not count)
// in a freshly opened menu: under Wine the first Down selects the first
// entry.
std::vector<WORD> Pick(int n) {
  std::vector<WORD> keys(static_cast<size_t>(n), VK_DOWN);
  keys.push_back(VK_RETURN);
  return keys;
}
const std::vector<WORD> kEscape = {VK_ESCAPE};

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

MenuSeen RunMenu(Stage &stage, const MenuRun &run) {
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

void ExpectMenuAt(const MenuSeen &seen, POINT want) {
  Expect(seen.menu.left == want.x && seen.menu.top == want.y,
         "menu top-left at " + PointText(seen.menu.left, seen.menu.top) + ", expected " +
             PointText(want.x, want.y));
}

// --- Where the menu opens -------------------------------------------------

struct PointCase {
  const char *name;
  const char *args;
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
void PointScenario(const Env &env, const std::string &folder, const PointCase &c) {
  Stage stage(env, folder);
  const MenuSeen seen = RunMenu(stage, {"red green blue", c.args, kNoFile, kEscape});
  ExpectMenuAt(seen, c.want);
  ExpectBytes("the field after Escape", seen.fieldAfter, "red green blue");
  stage.ExpectDat(std::string("red green blue\r\n"));
}

// --- Choosing an entry ----------------------------------------------------

struct ChooseCase {
  const char *name;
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
    {"a \"-\" word is a separator that Down skips", "a - b", kNoFile, Pick(2), "b", "a - b\r\n"},
    {"a history entry", "gamma", "Alpha Beta\r\n", Pick(3), "Alpha Beta",
     "gamma\r\nAlpha Beta\r\n"},
    {"a case-insensitive match keeps the stored case", "alpha", "Alpha\r\n", Pick(2), "Alpha",
     "Alpha\r\n"},
    {"an empty history line is an entry", "q", "a\r\n\r\nb\r\n", Pick(4), "",
     "q\r\na\r\n\r\nb\r\n"},
    {"Up from the top wraps to the last entry",
     "red green",
     "old\r\n",
     {VK_UP, VK_RETURN},
     "old",
     "red green\r\nold\r\n"},
    {"a 300-byte field: whole text replaced, 255 bytes read", k300, kNoFile, Pick(1), "abc",
     k300.substr(0, 255) + "\r\n"},
    {"code page 932: a full-width space is no separator", "日本語　テキスト ok", kNoFile, Pick(1),
     "日本語　テキスト", "日本語　テキスト ok\r\n"},
    {"code page 932: full-width letters match across case", "ａｂ", "ＡＢ\r\nx\r\n", Pick(2),
     "ＡＢ", "ＡＢ\r\nx\r\n"},
};

void ChooseScenario(const Env &env, const std::string &folder, const ChooseCase &c) {
  Stage stage(env, folder);
  const MenuSeen seen = RunMenu(stage, {c.field, "100 200", c.datBefore, c.keys});
  ExpectBytes("the field", seen.fieldAfter, c.fieldAfter);
  stage.ExpectDat(c.datAfter);
}

// --- The history file, menu dismissed -------------------------------------

struct HistoryCase {
  const char *name;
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

void HistoryScenario(const Env &env, const std::string &folder, const HistoryCase &c) {
  Stage stage(env, folder);
  const MenuSeen seen = RunMenu(stage, {c.field, "100 200", c.datBefore, kEscape});
  ExpectBytes("the field after Escape", seen.fieldAfter, c.field);
  stage.ExpectDat(c.datAfter);
}

// --- Separator lines the menu hides ---------------------------------------
// Entries cannot be read across processes, so two menus that should look
// alike are compared by their height: a hidden separator takes no room.

struct ShapeCase {
  const char *name;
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

LONG MenuHeight(const Env &env, const std::string &folder, const std::string &field) {
  Stage stage(env, folder);
  const MenuSeen seen = RunMenu(stage, {field, "100 200", kNoFile, kEscape});
  return seen.menu.bottom - seen.menu.top;
}

void ShapeScenario(const Env &env, const std::string &folder, const ShapeCase &c) {
  const LONG h1 = MenuHeight(env, JoinPath(folder, "1"), c.field);
  const LONG h2 = MenuHeight(env, JoinPath(folder, "2"), c.sameAs);
  const std::string seen = "menu for " + Escaped(c.field) + " is " + std::to_string(h1) +
                           " high, for " + Escaped(c.sameAs) + " " + std::to_string(h2);
  Expect((h1 == h2) == c.same, seen);
}

// No menu without a separator is at hand to compare with, so the step
// from "" (one entry, separator hidden) to "a" (a, separator, a) must be a
// separator more than the step from "a" to "a b" (one entry more).
void BottomSeparatorScenario(const Env &env, const std::string &folder) {
  const LONG h0 = MenuHeight(env, JoinPath(folder, "1"), "");
  const LONG h1 = MenuHeight(env, JoinPath(folder, "2"), "a");
  const LONG h2 = MenuHeight(env, JoinPath(folder, "3"), "a b");
  Expect(h1 - h0 > h2 - h1, "menu heights for \"\", \"a\", \"a b\": " + std::to_string(h0) + ", " +
                                std::to_string(h1) + ", " + std::to_string(h2));
}

// --- A bad coordinate: error box, then the form --------------------------

struct BadPointCase {
  const char *name;
  const char *exeName;
  std::string args;
  const char *title;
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

void BadPointScenario(const Env &env, const std::string &folder, const BadPointCase &c) {
  Stage stage(env, folder, c.exeName);
  stage.StartHost("red green blue");
  const HWND focusBefore = stage.host.Focus();
  stage.StartTobrel(c.args);

  const HWND box = stage.WaitBox();
  ExpectBytes("the box title", TextOf(box), c.title);
  ExpectBytes("the box text", TextOf(GetDlgItem(box, kMessageBoxTextId)), c.text);
  Expect(IsButton(box, IDOK) && !IsButton(box, IDCANCEL) && !IsButton(box, IDNO),
         "the box should have an OK button only");
  Expect(!FindMenu(stage.tobrel.Pid()), "a menu is open beside the box");
  PostMessageA(box, WM_COMMAND, IDOK, 0);

  const HWND form = WaitTopLevel(stage.tobrel.Pid(), [](HWND w) {
    return IsWindowVisible(w) && ClassOf(w) != kMessageBoxClass && TextOf(w) == "tobrel";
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
  explicit HeldFile(const std::string &path)
      : file_(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr)) {
    Expect(file_.Valid(), "cannot hold " + path + " open");
  }

 private:
  ScopedHandle file_;
};

// What keeps tobrel from saving the history it has read.
enum class Blocker { kReader, kReadOnly };

struct WriteFailureCase {
  const char *name;
  Blocker blocker;
};

const WriteFailureCase kWriteFailureCases[] = {
    // Without write sharing: tobrel can read the file but neither write nor
    // replace it.
    {"another reader holds it open", Blocker::kReader},
    // Wine, unlike Windows, lets a rename replace it (and clear the flag),
    // even as root: only tobrel's own look at the flag keeps it.
    {"it is read-only", Blocker::kReadOnly},
};

bool IsReadOnly(const std::string &path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

void WriteFailureScenario(const Env &env, const std::string &folder, const WriteFailureCase &c) {
  Stage stage(env, folder);
  stage.WriteDat(std::string("old\r\n"));
  std::optional<HeldFile> held;
  if (c.blocker == Blocker::kReader) {
    held.emplace(stage.DatPath());
  } else {
    Expect(SetFileAttributesA(stage.DatPath().c_str(), FILE_ATTRIBUTE_READONLY) != 0 &&
               IsReadOnly(stage.DatPath()),
           "cannot make the history file read-only: " + LastErrorText());
  }

  stage.StartHost("red green");
  stage.StartTobrel("100 200");
  stage.WaitMenu();
  PressKeys(Pick(2));
  const HWND box = stage.WaitBox();
  ExpectBytes("the box title", TextOf(box), "tobrel");
  ExpectBytes("the box text", TextOf(GetDlgItem(box, kMessageBoxTextId)),
              "ファイル " + stage.DatPath() + " を作成できません.");
  // The chosen entry still takes effect while the box is open.
  Expect(WaitUntil([&] { return stage.host.FieldText() == "green"; }, 2000),
         "the field is " + Escaped(stage.host.FieldText()) + ", expected \"green\"");
  PostMessageA(box, WM_COMMAND, IDOK, 0);
  stage.ExpectExitZero();
  held.reset();
  stage.ExpectDat(std::string("old\r\n"));
  if (c.blocker == Blocker::kReadOnly)
    Expect(IsReadOnly(stage.DatPath()), "the history file is no longer read-only");
  stage.ExpectOnlyExeAndDat();
}

// --- A save held up, a field changed in the menu, memory run out ------------

// A virus scanner or a sync client opens the file just as the save comes,
// and lets go 300 ms later: the save waits for it, with no box.
void SaveHeldUpScenario(const Env &env, const std::string &folder) {
  Stage stage(env, folder);
  stage.WriteDat(std::string("old\r\n"));
  stage.StartHost("red green");
  stage.StartTobrel("100 200");
  stage.WaitMenu();
  std::optional<HeldFile> held;
  held.emplace(stage.DatPath());
  PressKeys(Pick(1));
  Sleep(300);
  held.reset();
  stage.ExpectExitZero();
  ExpectBytes("the field", stage.host.FieldText(), "red");
  stage.ExpectDat(std::string("red green\r\nold\r\n"));
  stage.ExpectOnlyExeAndDat();
}

// A host that completes the query as the user pauses: the choice replaces
// the field's whole text as it is then.
void FieldChangedInTheMenuScenario(const Env &env, const std::string &folder) {
  Stage stage(env, folder);
  stage.StartHost("red");
  stage.StartTobrel("100 200");
  stage.WaitMenu();
  SendMessageA(stage.host.Field(), WM_SETTEXT, 0,
               reinterpret_cast<LPARAM>("red and something longer"));
  PressKeys(Pick(1));
  stage.ExpectExitZero();
  ExpectBytes("the field", stage.host.FieldText(), "red");
}

// More lines than a 32-bit process has room for: the box tells it, and the
// file stays as it was.
void HistoryTooLargeScenario(const Env &env, const std::string &folder) {
  constexpr size_t kLines = 70000000;  // 420 MB of short lines
  Stage stage(env, folder);
  {
    std::string big;
    big.reserve(kLines * 6);
    for (size_t i = 0; i < kLines; ++i) big += "abcd\r\n";
    stage.WriteDat(big);
  }
  stage.StartHost("red green");
  stage.StartTobrel("100 200");
  const HWND box = WaitMessageBox(stage.tobrel.Pid(), 120000);
  Expect(box != nullptr, "no message box appeared");
  // Read from here, the text passes through the run's memory, which may
  // not have room for it at once.
  const HWND text = GetDlgItem(box, kMessageBoxTextId);
  WaitUntil([&] { return !TextOf(text).empty(); }, 10000);
  ExpectBytes("the box text", TextOf(text), "std::bad_alloc.");
  PostMessageA(box, WM_COMMAND, IDOK, 0);
  const HWND form = WaitTopLevel(stage.tobrel.Pid(), [](HWND w) {
    return IsWindowVisible(w) && ClassOf(w) != kMessageBoxClass && TextOf(w) == "tobrel";
  });
  Expect(form != nullptr, "no form captioned \"tobrel\" after the box was closed");
  PostMessageA(form, WM_CLOSE, 0, 0);
  stage.ExpectExitZero();
  ExpectBytes("the host field", stage.host.FieldText(), "red green");
  WIN32_FILE_ATTRIBUTE_DATA data = {};
  Expect(GetFileAttributesExA(stage.DatPath().c_str(), GetFileExInfoStandard, &data) &&
             data.nFileSizeHigh == 0 && data.nFileSizeLow == kLines * 6,
         "the history file's size changed");
  stage.ExpectOnlyExeAndDat();
}

// --- The hotkey still held when tobrel starts -------------------------------
// The user starts tobrel from a hotkey such as Ctrl+Alt+Q and lets go of it
// a little later. Keys injected meanwhile combine with the held ones, and a
// host binds Alt+K so that Ctrl+Alt+K does not count: the focus would stay
// on the note field, which would then be read and overwritten.

// Whole milliseconds, for messages.
std::string MsText(double ms) { return std::to_string(static_cast<long>(ms)); }

bool IsDown(WORD vk) { return (GetAsyncKeyState(vk) & 0x8000) != 0; }

// The user's fingers on some keys: pressed in order, and let go in the same
// order at a set time by a thread of their own, so the test can watch
// tobrel meanwhile. Let go at the latest when the scenario ends, so a
// failed one leaves no key down for the next.
//
// In the order pressed, the Alt of Shift+Alt is not a lone Alt tap, which
// would put the host into its menu mode.
class Fingers {
 public:
  explicit Fingers(std::vector<WORD> keys)
      : keys_(std::move(keys)),
        go_(CreateEventA(nullptr, TRUE, FALSE, nullptr)),
        warm_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
    thread_ = CreateThread(nullptr, 0, &Fingers::Main, this, 0, nullptr);
    if (thread_) WaitForSingleObject(warm_, kWindowWaitMs);
  }
  ~Fingers() {
    LetGoAt(NowMs());
    WaitForSingleObject(thread_, kExitWaitMs);
    CloseHandle(thread_);
    CloseHandle(go_);
    CloseHandle(warm_);
  }
  Fingers(const Fingers &) = delete;
  Fingers &operator=(const Fingers &) = delete;

  // Wine sets its key state to the X keyboard's when one of its windows
  // gets the X focus, which comes a little after the activation: injected
  // keys are then up again, with no key message. Pressed until they stay
  // down for a while.
  void Press() {
    Expect(thread_ != nullptr, "the key thread did not start");
    for (int round = 0; round < 10; ++round) {
      for (WORD vk : keys_)
        if (!IsDown(vk)) keybd_event(static_cast<BYTE>(vk), 0, 0, 0);
      if (!WaitUntil([&] { return !AllDown(); }, 100)) return;
    }
    Fail("the pressed keys do not stay down");
  }

  // At `when`, on NowMs()'s clock.
  void LetGoAt(double when) {
    if (WaitForSingleObject(go_, 0) == WAIT_OBJECT_0) return;
    when_ = when;
    SetEvent(go_);
  }

  // Once they are let go: they stayed down until then, or the scenario
  // proved nothing.
  void ExpectLetGo() {
    Expect(LetGo(kExitWaitMs), "the keys were never let go");
    Expect(lostAt_ == 0,
           "a held key went up by itself " + MsText(when_ - lostAt_) + " ms before it was let go");
  }

  // How late the last key went up, for a failure's message.
  std::string Timing() {
    if (!LetGo(0)) return " (the keys were not let go yet)";
    return " (the keys went up " + MsText(letGo_ - when_) + " ms late)";
  }

 private:
  bool AllDown() const {
    for (WORD vk : keys_)
      if (!IsDown(vk)) return false;
    return true;
  }

  bool LetGo(DWORD ms) { return WaitForSingleObject(thread_, ms) == WAIT_OBJECT_0; }

  static DWORD WINAPI Main(void *param) {
    Fingers *self = static_cast<Fingers *>(param);
    // A thread's first keybd_event takes 10-13 ms under Wine: this one
    // goes before any key is down, so the release later is on time.
    keybd_event(VK_F24, 0, KEYEVENTF_KEYUP, 0);
    SetEvent(self->warm_);
    WaitForSingleObject(self->go_, INFINITE);
    for (double now = NowMs(); now < self->when_; now = NowMs()) {
      // Alt aside: an Alt+K pressed meanwhile lets go of it.
      for (WORD vk : self->keys_)
        if (vk != VK_MENU && !IsDown(vk) && !self->lostAt_) self->lostAt_ = now;
      Sleep(1);
    }
    for (WORD vk : self->keys_) keybd_event(static_cast<BYTE>(vk), 0, KEYEVENTF_KEYUP, 0);
    self->letGo_ = NowMs();
    return 0;
  }

  std::vector<WORD> keys_;
  HANDLE go_;
  HANDLE warm_;
  HANDLE thread_ = nullptr;
  double when_ = 0;  // set before go_
  // Set by the thread; read once it has ended.
  double lostAt_ = 0;  // when a held key was first seen up
  double letGo_ = 0;
};

// A tobrel that forgets a key leaves the user's keyboard in a strange state.
void ExpectNoKeyDown() {
  const WORD keys[] = {VK_CONTROL, VK_SHIFT, VK_MENU, VK_LWIN, VK_RWIN, 'K', 'Q'};
  for (WORD vk : keys) {
    char name[8];
    std::snprintf(name, sizeof(name), "0x%02X", vk);
    Expect(!IsDown(vk), std::string("virtual key ") + name + " is still down");
  }
}

const std::string kHeldQuery = "red green blue";
const std::string kHeldDatBefore = "h1\r\n";

// The menu lists the query's words, and the first goes into the query
// field, not into the note field.
void ExpectFirstWordChosen(Stage &stage) {
  stage.WaitMenu();
  PressKeys(Pick(1));
  stage.ExpectExitZero();
  ExpectBytes("the query field", stage.host.FieldText(), "red");
  ExpectBytes("the note field", stage.host.NoteText(), kHostNoteText);
  stage.ExpectDat(kHeldQuery + "\r\n" + kHeldDatBefore);
  stage.ExpectOnlyExeAndDat();
}

// The same with the user's fingers on the hotkey at the start.
void ExpectQueryWordChosen(Stage &stage, Fingers &fingers) {
  try {
    ExpectFirstWordChosen(stage);
    fingers.ExpectLetGo();
    ExpectNoKeyDown();
  } catch (Failure &f) {
    f.why += fingers.Timing();
    throw;
  }
}

struct HeldKeysCase {
  const char *name;
  std::vector<WORD> keys;
};

const std::vector<HeldKeysCase> kHeldKeys = {
    {"Ctrl+Alt", {VK_CONTROL, VK_MENU}},
    {"Ctrl+Shift", {VK_CONTROL, VK_SHIFT}},
    {"Shift+Alt", {VK_SHIFT, VK_MENU}},
};
const DWORD kLetGoMs[] = {50, 150, 300};
const HostKeys kBindings[] = {HostKeys::kAccel, HostKeys::kMnemonic};

// The keys go down over the host, tobrel starts, and the keys go up
// `letGoMs` after its start.
void HeldKeysScenario(const Env &env, const std::string &folder, const HeldKeysCase &c,
                      DWORD letGoMs, HostKeys binding) {
  Stage stage(env, folder);
  stage.WriteDat(kHeldDatBefore);
  stage.StartHost(kHeldQuery, {}, binding);
  stage.BringHostForward();
  Fingers fingers(c.keys);
  fingers.Press();
  stage.StartTobrel("100 200");
  fingers.LetGoAt(NowMs() + letGoMs);
  ExpectQueryWordChosen(stage, fingers);
}

// Held longer than tobrel waits: it ends without a menu and leaves the host
// and the history alone.
void HeldPastLimitScenario(const Env &env, const std::string &folder) {
  Stage stage(env, folder);
  stage.WriteDat(kHeldDatBefore);
  stage.StartHost(kHeldQuery);
  stage.BringHostForward();
  Fingers fingers({VK_CONTROL, VK_MENU});
  fingers.Press();
  stage.StartTobrel("100 200");
  const double started = NowMs();
  // Well past the second it waits by the clock, however slowly it starts.
  fingers.LetGoAt(started + 3000);
  WaitUntil(
      [&] {
        Expect(!FindMenu(stage.tobrel.Pid()), "a menu appeared " + MsText(NowMs() - started) +
                                                  " ms after the start" + fingers.Timing());
        return !stage.tobrel.Running();
      },
      kExitWaitMs);
  stage.ExpectExitZero();
  ExpectBytes("the query field", stage.host.FieldText(), kHeldQuery);
  ExpectBytes("the note field", stage.host.NoteText(), kHostNoteText);
  Expect(stage.host.Focus() == stage.host.Note(), "the host's focus moved off the note field");
  stage.ExpectDat(kHeldDatBefore);
  stage.ExpectOnlyExeAndDat();
  fingers.ExpectLetGo();
  ExpectNoKeyDown();
}

// The shell's way to start a shortcut key: a hotkey registered by a thread
// with a message loop, which starts tobrel at its first WM_HOTKEY.
class HotkeyLauncher {
 public:
  HotkeyLauncher(Process &run, const std::string &exe, const std::string &args,
                 const std::string &cwd)
      : run_(run),
        exe_(exe),
        args_(args),
        cwd_(cwd),
        ready_(CreateEventA(nullptr, TRUE, FALSE, nullptr)),
        launched_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
    thread_ = CreateThread(nullptr, 0, &HotkeyLauncher::Main, this, 0, &threadId_);
    Expect(thread_ && WaitForSingleObject(ready_, kWindowWaitMs) == WAIT_OBJECT_0,
           "the launcher thread did not start");
    Expect(registered_, "RegisterHotKey for Ctrl+Alt+Q failed: " + error_);
  }
  ~HotkeyLauncher() {
    PostThreadMessageA(threadId_, WM_QUIT, 0, 0);
    WaitForSingleObject(thread_, kExitWaitMs);
    CloseHandle(thread_);
    CloseHandle(ready_);
    CloseHandle(launched_);
  }
  HotkeyLauncher(const HotkeyLauncher &) = delete;
  HotkeyLauncher &operator=(const HotkeyLauncher &) = delete;

  // When tobrel was started, on NowMs()'s clock.
  double WaitLaunched() {
    Expect(WaitForSingleObject(launched_, kWindowWaitMs) == WAIT_OBJECT_0,
           "the hotkey did not fire");
    Expect(error_.empty(), error_);
    return launchedAt_;
  }

 private:
  static DWORD WINAPI Main(void *param) {
    HotkeyLauncher *self = static_cast<HotkeyLauncher *>(param);
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the thread's queue, for the hotkey
    self->registered_ = RegisterHotKey(nullptr, 1, MOD_CONTROL | MOD_ALT, 'Q') != 0;
    if (!self->registered_) self->error_ = LastErrorText();
    SetEvent(self->ready_);
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
      if (msg.message != WM_HOTKEY || WaitForSingleObject(self->launched_, 0) == WAIT_OBJECT_0)
        continue;
      self->run_.Start(self->exe_, self->args_, self->cwd_, self->error_);
      self->launchedAt_ = NowMs();
      SetEvent(self->launched_);
    }
    if (self->registered_) UnregisterHotKey(nullptr, 1);
    return 0;
  }

  Process &run_;
  std::string exe_, args_, cwd_;
  HANDLE ready_;
  HANDLE launched_;
  HANDLE thread_ = nullptr;
  DWORD threadId_ = 0;
  // Written by the thread before it sets ready_ or launched_.
  bool registered_ = false;
  std::string error_;
  double launchedAt_ = 0;
};

// Ctrl+Alt+Q over the host starts tobrel; Q is let go at once, Ctrl+Alt
// `letGoMs` after tobrel's start.
void HotkeyLaunchScenario(const Env &env, const std::string &folder, DWORD letGoMs,
                          HostKeys binding) {
  Stage stage(env, folder);
  stage.WriteDat(kHeldDatBefore);
  stage.StartHost(kHeldQuery, {}, binding);
  stage.BringHostForward();
  HotkeyLauncher launcher(stage.tobrel, stage.Exe(), "100 200", stage.Folder());
  Fingers fingers({VK_CONTROL, VK_MENU});
  fingers.Press();
  PressKey('Q');
  fingers.LetGoAt(launcher.WaitLaunched() + letGoMs);
  ExpectQueryWordChosen(stage, fingers);
}

// --- The hotkey pressed again while a menu is open --------------------------

// Two runs started `gapMs` apart, no key pressed for the first one's menu:
// the later run closes it and that run ends by itself, then the later one
// reads the field after its own Alt+K, which gives the field its second
// text. Asked before its Alt+K, the earlier run never presses it and reads
// nothing: the one Alt+K leaves the field its first text. How long a run takes to get going varies
// by tens of ms under Wine (runs started 10 ms apart were seen to come in either order), so below
// kInOrderGapMs either run may be the later one; the one left with a menu
// must still be the one that read second.
const DWORD kInOrderGapMs = 100;

void DoublePressScenario(const Env &env, const std::string &folder, DWORD gapMs, HostKeys binding) {
  Stage stage(env, folder);
  stage.WriteDat(std::string("h1\r\nh2\r\nh3\r\n"));
  stage.StartHost("first words", {"second words"}, binding);
  stage.StartTobrel("100 200");
  Sleep(gapMs);
  Process &second = stage.StartRun("100 200");

  Process *runs[] = {&stage.tobrel, &second};
  size_t kept = 2;
  const DWORD deadline = GetTickCount() + kExitWaitMs;
  while (kept == 2) {
    const bool menus[] = {FindMenu(runs[0]->Pid()) != nullptr, FindMenu(runs[1]->Pid()) != nullptr};
    Expect(!(menus[0] && menus[1]), "both runs show a menu at once");
    for (size_t i = 0; i < 2; ++i)
      if (menus[i] && !runs[1 - i]->Running()) kept = i;
    Expect(runs[0]->Running() || runs[1]->Running(), "both runs ended without a menu left");
    Expect(GetTickCount() < deadline, "no run was left alone with its menu");
    Sleep(5);
  }
  Expect(gapMs < kInOrderGapMs || kept == 1, "the first run's menu is the one left");
  DWORD code = 0;
  runs[1 - kept]->WaitExit(0, code);
  Expect(code == 0, "the run that gave way exited with code " + std::to_string(code));

  PressKeys(Pick(2));
  if (!runs[kept]->WaitExit(kExitWaitMs, code)) Fail("the run left with the menu did not end");
  Expect(code == 0, "the run left with the menu exited with code " + std::to_string(code));
  ExpectBytes("the query field", stage.host.FieldText(), "words");
  ExpectBytes("the note field", stage.host.NoteText(), kHostNoteText);
  const LONG altKs = stage.altKs.Count();
  Expect(altKs == 1 || altKs == 2, "the host saw " + std::to_string(altKs) + " Alt+K");
  stage.ExpectDat(std::string(altKs == 2 ? "second words\r\nfirst words\r\nh1\r\nh2\r\n"
                                         : "first words\r\nh1\r\nh2\r\nh3\r\n"));
  stage.ExpectOnlyExeAndDat();
}

const DWORD kDoublePressGaps[] = {0, 10, 30, 60, 100, 200, 300, 600};

// A run stopped between its Alt+K and its read (a busy machine) holds up a
// later run for longer than that one waits for an answer: the later run
// asks through the queue, and must still wait its turn to press its keys,
// or the stopped run, once it goes on, reads the later run's text.
void StoppedInCaptureScenario(const Env &env, const std::string &folder) {
  Stage stage(env, folder);
  stage.WriteDat(std::string("h1\r\nh2\r\nh3\r\n"));
  stage.StartHost("first words", {"second words"});
  stage.BringHostForward();
  stage.StartTobrel("100 200");
  // Its Alt+K moves the host's focus; its read follows 100 ms later.
  const DWORD deadline = GetTickCount() + kWindowWaitMs;
  while (stage.host.Focus() != stage.host.Field()) {
    Expect(GetTickCount() < deadline, "the first run's Alt+K did not reach the host");
    Sleep(1);
  }
  SuspendRun(stage.tobrel, "the first run");
  Process &second = stage.StartRun("100 200");
  // Past the 1 s the later run waits for an answer.
  Sleep(1600);
  stage.tobrel.Resume();

  ExpectEndsWithZero(stage.tobrel,
                     "the stopped run did not end by itself with code 0 once it went on");
  Expect(WaitMenu(second.Pid()) != nullptr, "the later run showed no menu");
  PressKeys(Pick(2));
  ExpectEndsWithZero(second, "the later run did not end with code 0");
  ExpectBytes("the query field", stage.host.FieldText(), "words");
  ExpectBytes("the note field", stage.host.NoteText(), kHostNoteText);
  stage.ExpectDat(std::string("second words\r\nfirst words\r\nh1\r\nh2\r\n"));
  stage.ExpectOnlyExeAndDat();
}

// --- The host as users leave it ----------------------------------------------
// Minimized, disabled behind a dialog of its own, hidden, busy, hung, or
// losing the foreground to another window while the menu is open. Wherever
// the host's own query field cannot be reached, tobrel ends by itself with
// nothing read or written.

// Another program's window, by default a field of its own holding
// kDecoyText, on a thread of the driver's that answers its messages: what
// must never be written, and a window that can take the foreground.
const char kDecoyText[] = "decoy text";

class Decoy {
 public:
  explicit Decoy(const char *windowClass = "EDIT", const char *text = kDecoyText)
      : windowClass_(windowClass),
        text_(text),
        ready_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
    thread_ = CreateThread(nullptr, 0, &Decoy::Main, this, 0, &threadId_);
    Expect(thread_ && WaitForSingleObject(ready_, kWindowWaitMs) == WAIT_OBJECT_0 && window_,
           "the decoy window did not appear");
  }
  ~Decoy() {
    PostThreadMessageA(threadId_, WM_QUIT, 0, 0);
    WaitForSingleObject(thread_, kExitWaitMs);
    CloseHandle(thread_);
    CloseHandle(ready_);
  }
  Decoy(const Decoy &) = delete;
  Decoy &operator=(const Decoy &) = delete;

  std::string Text() const { return TextOf(window_); }

  // As a notification, or any program that pops up, does.
  void TakeForeground() {
    Expect(WaitUntil(
               [&] {
                 if (GetForegroundWindow() == window_) return true;
                 SetForegroundWindow(window_);
                 return false;
               },
               kWindowWaitMs),
           "the decoy did not come to the front");
  }

 private:
  static DWORD WINAPI Main(void *param) {
    Decoy *self = static_cast<Decoy *>(param);
    // A top-level edit control by default: the window is the field.
    self->window_ =
        CreateWindowExA(0, self->windowClass_, self->text_, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 520,
                        300, 220, 80, nullptr, nullptr, nullptr, nullptr);
    SetEvent(self->ready_);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    if (self->window_) DestroyWindow(self->window_);
    return 0;
  }

  const char *windowClass_;
  const char *text_;
  HANDLE ready_;
  HANDLE thread_ = nullptr;
  DWORD threadId_ = 0;
  HWND window_ = nullptr;  // set by the thread before ready_
};

// No application open, and in front a window with no control, which keeps
// the focus itself: its caption is never read as a query.
void CaptionNeverReadScenario(const Env &env, const std::string &folder) {
  Stage stage(env, folder);
  stage.WriteDat(std::string("old\r\n"));
  Decoy front("STATIC", "Secret Caption");
  front.TakeForeground();
  stage.StartTobrel("100 200");
  stage.WaitMenu();
  PressKey(VK_ESCAPE);
  stage.ExpectExitZero();
  ExpectBytes("the caption", front.Text(), "Secret Caption");
  stage.ExpectDat(std::string("old\r\n"));
}

// The host's query and note fields as they were, the history untouched.
void ExpectHostUntouched(const Stage &stage) {
  ExpectBytes("the query field", stage.host.FieldText(), kHeldQuery);
  ExpectBytes("the note field", stage.host.NoteText(), kHostNoteText);
  stage.ExpectDat(kHeldDatBefore);
  stage.ExpectOnlyExeAndDat();
}

// The run ends by itself, with exit code 0, within `withinMs` of `started`,
// and shows no menu meanwhile.
void ExpectQuietEnd(Stage &stage, double started, double withinMs) {
  WaitUntil(
      [&] {
        Expect(!FindMenu(stage.tobrel.Pid()),
               "a menu appeared " + MsText(NowMs() - started) + " ms after the start");
        return !stage.tobrel.Running();
      },
      kExitWaitMs);
  const double ended = NowMs() - started;
  stage.ExpectExitZero();
  Expect(ended <= withinMs, "the run ended " + MsText(ended) + " ms after its start, later than " +
                                MsText(withinMs) + " ms");
}

// The open menu closes by itself and the run ends, with exit code 0,
// within `withinMs` of `since`.
void ExpectMenuClosesAndRunEnds(Stage &stage, double since, double withinMs) {
  WaitUntil([&] { return !stage.tobrel.Running(); }, kExitWaitMs);
  const double ended = NowMs() - since;
  stage.ExpectExitZero();
  Expect(ended <= withinMs, "the menu closed and the run ended " + MsText(ended) +
                                " ms after the foreground moved, later than " + MsText(withinMs) +
                                " ms");
}

// The hung host takes 2 s to give up on, the start under Wine a little.
const double kQuietEndMs = 2000 + 1000;

Stage &PrepareHost(Stage &stage, HostKeys binding = HostKeys::kAccel) {
  stage.WriteDat(kHeldDatBefore);
  stage.StartHost(kHeldQuery, {}, binding);
  stage.BringHostForward();
  return stage;
}

void HostMinimizedScenario(const Env &env, const std::string &folder, HostKeys binding) {
  Stage stage(env, folder);
  PrepareHost(stage, binding);
  ShowWindow(stage.host.Window(), SW_MINIMIZE);
  Expect(WaitUntil([&] { return IsIconic(stage.host.Window()) != 0; }, kWindowWaitMs),
         "the host did not minimize");
  stage.StartTobrel("100 200");
  ExpectFirstWordChosen(stage);
  Expect(!IsIconic(stage.host.Window()), "the host is still minimized");
}

// Disabled by the driver, or by a dialog of its own: nothing pressed, read
// or written, and the dialog keeps its text.
void HostDisabledScenario(const Env &env, const std::string &folder, bool ownDialog) {
  Stage stage(env, folder);
  PrepareHost(stage);
  HWND dialogEdit = nullptr;
  if (ownDialog) {
    dialogEdit = stage.host.ShowDialog();
    Expect(dialogEdit != nullptr, "the host's dialog did not appear");
  } else {
    EnableWindow(stage.host.Window(), FALSE);
  }
  const double started = NowMs();
  stage.StartTobrel("100 200");
  ExpectQuietEnd(stage, started, kQuietEndMs);
  ExpectHostUntouched(stage);
  if (dialogEdit) ExpectBytes("the dialog's field", TextOf(dialogEdit), "dialog text");
  Expect(stage.host.Focus() != stage.host.Field(), "the host's focus moved to its query field");
}

// Hidden behind another program's window: read and replaced, or left alone,
// but nothing outside the host is written.
void HostHiddenScenario(const Env &env, const std::string &folder) {
  Stage stage(env, folder);
  PrepareHost(stage);
  Decoy decoy;
  ShowWindow(stage.host.Window(), SW_HIDE);
  decoy.TakeForeground();
  stage.StartTobrel("100 200");
  WaitUntil(
      [&] {
        if (FindMenu(stage.tobrel.Pid())) PressKeys(Pick(1));
        return !stage.tobrel.Running();
      },
      kExitWaitMs);
  stage.ExpectExitZero();
  ExpectBytes("the other program's field", decoy.Text(), kDecoyText);
  ExpectBytes("the note field", stage.host.NoteText(), kHostNoteText);
  const std::string field = stage.host.FieldText();
  Expect(field == kHeldQuery || field == "red", "the query field holds " + Escaped(field));
}

// A host whose thread handles nothing for longer than tobrel waits for it:
// the run gives up by itself, and nothing happens once the host goes on.
void HostHungScenario(const Env &env, const std::string &folder) {
  Stage stage(env, folder);
  PrepareHost(stage);
  stage.host.Suspend();
  const double started = NowMs();
  stage.StartTobrel("100 200");
  ExpectQuietEnd(stage, started, kQuietEndMs);
  Sleep(static_cast<DWORD>(std::max(0.0, started + 5000 - NowMs())));
  stage.host.Resume();
  Sleep(500);
  ExpectHostUntouched(stage);
}

// Busy for 300 ms as the run starts: waited for, then read as usual.
void HostBusyScenario(const Env &env, const std::string &folder) {
  Stage stage(env, folder);
  PrepareHost(stage);
  stage.host.Suspend();
  stage.StartTobrel("100 200");
  Sleep(300);
  stage.host.Resume();
  ExpectFirstWordChosen(stage);
}

// Another window takes the foreground while the menu is open: the menu
// closes as Escape would, and the run ends by itself.
void MenuLosesTheForegroundScenario(const Env &env, const std::string &folder) {
  Stage stage(env, folder);
  Decoy decoy;
  PrepareHost(stage);
  stage.StartTobrel("100 200");
  stage.WaitMenu();
  const double taken = NowMs();
  decoy.TakeForeground();
  ExpectMenuClosesAndRunEnds(stage, taken, 2000);
  ExpectBytes("the query field", stage.host.FieldText(), kHeldQuery);
  ExpectBytes("the other program's field", decoy.Text(), kDecoyText);
  stage.ExpectDat(kHeldQuery + "\r\n" + kHeldDatBefore);
  stage.ExpectOnlyExeAndDat();
}

// The user answers an earlier run's error box while a later run's menu is
// open: the earlier run's form comes up, the later menu closes and its run
// ends by itself; the earlier run stays until its form is closed.
void ErrorBoxAnsweredOverAMenuScenario(const Env &env, const std::string &folder) {
  Stage stage(env, folder);
  PrepareHost(stage);
  Process &earlier = stage.StartRun("a 5");
  const HWND box = WaitMessageBox(earlier.Pid());
  Expect(box != nullptr, "the earlier run showed no error box");
  stage.BringHostForward();
  stage.StartTobrel("100 200");
  stage.WaitMenu();
  const double answered = NowMs();
  PostMessageA(box, WM_COMMAND, IDOK, 0);
  ExpectMenuClosesAndRunEnds(stage, answered, 3000);
  ExpectBytes("the query field", stage.host.FieldText(), kHeldQuery);
  stage.ExpectDat(kHeldQuery + "\r\n" + kHeldDatBefore);

  const HWND form = WaitTopLevel(earlier.Pid(), [](HWND w) {
    return IsWindowVisible(w) && ClassOf(w) != kMessageBoxClass && TextOf(w) == "tobrel";
  });
  Expect(form != nullptr, "the earlier run's form did not come up");
  PostMessageA(form, WM_CLOSE, 0, 0);
  ExpectEndsWithZero(earlier, "the earlier run did not end with code 0 once its form was closed");
  stage.ExpectOnlyExeAndDat();
}

// --- The runner -----------------------------------------------------------

// Every scenario here needs only the programs and its folder.
void Add(std::vector<Scenario> &all, const Env &env, std::string name,
         std::function<void(const Env &, const std::string &)> run) {
  all.push_back({std::move(name), [&env, run](const std::string &folder, unsigned, std::string &) {
                   run(env, folder);
                 }});
}

std::vector<Scenario> AllScenarios(const Env &env) {
  std::vector<Scenario> all;
  for (const PointCase &c : kPointCases)
    Add(all, env, std::string("menu point: ") + c.name,
        [c](const Env &e, const std::string &f) { PointScenario(e, f, c); });
  for (const ChooseCase &c : kChooseCases)
    Add(all, env, std::string("choose: ") + c.name,
        [c](const Env &e, const std::string &f) { ChooseScenario(e, f, c); });
  for (const HistoryCase &c : kHistoryCases)
    Add(all, env, std::string("history: ") + c.name,
        [c](const Env &e, const std::string &f) { HistoryScenario(e, f, c); });
  for (const ShapeCase &c : kShapeCases)
    Add(all, env, std::string("menu shape: ") + c.name,
        [c](const Env &e, const std::string &f) { ShapeScenario(e, f, c); });
  Add(all, env, "menu shape: a separator at the bottom is hidden", BottomSeparatorScenario);
  for (const BadPointCase &c : kBadPointCases)
    Add(all, env, std::string("bad point: ") + c.name,
        [c](const Env &e, const std::string &f) { BadPointScenario(e, f, c); });
  for (const WriteFailureCase &c : kWriteFailureCases)
    Add(all, env,
        std::string("history write fails after the menu, ") + c.name +
            ": error box, choice kept, exit 0",
        [c](const Env &e, const std::string &f) { WriteFailureScenario(e, f, c); });
  for (const HeldKeysCase &c : kHeldKeys)
    for (DWORD ms : kLetGoMs)
      for (HostKeys keys : kBindings)
        Add(all, env,
            std::string("held hotkey: ") + c.name + " let go " + std::to_string(ms) +
                " ms after the start, " + KeysName(keys) + " host",
            [c, ms, keys](const Env &e, const std::string &f) {
              HeldKeysScenario(e, f, c, ms, keys);
            });
  Add(all, env, "held hotkey: Ctrl+Alt held past the wait, no menu, nothing touched",
      HeldPastLimitScenario);
  for (DWORD ms : kLetGoMs)
    for (HostKeys keys : kBindings)
      Add(all, env,
          "hotkey launch: Ctrl+Alt+Q, Ctrl+Alt let go " + std::to_string(ms) +
              " ms after the start, " + KeysName(keys) + " host",
          [ms, keys](const Env &e, const std::string &f) { HotkeyLaunchScenario(e, f, ms, keys); });
  for (DWORD gap : kDoublePressGaps)
    for (HostKeys keys : kBindings)
      Add(all, env,
          "double press " + std::to_string(gap) + " ms apart, " + KeysName(keys) +
              " host: one menu at a time",
          [gap, keys](const Env &e, const std::string &f) {
            DoublePressScenario(e, f, gap, keys);
          });
  Add(all, env, "double press, the first run stopped in its capture: captures take turns",
      StoppedInCaptureScenario);
  for (HostKeys keys : kBindings)
    Add(all, env,
        std::string("host state: minimized, ") + KeysName(keys) +
            " host: restored, its field read and replaced",
        [keys](const Env &e, const std::string &f) { HostMinimizedScenario(e, f, keys); });
  Add(all, env, "host state: disabled: nothing read or written",
      [](const Env &e, const std::string &f) { HostDisabledScenario(e, f, false); });
  Add(all, env, "host state: showing its own dialog: nothing read or written",
      [](const Env &e, const std::string &f) { HostDisabledScenario(e, f, true); });
  Add(all, env, "host state: hidden: nothing written outside the host", HostHiddenScenario);
  Add(all, env, "host state: hung past the limit: the run ends quietly, no menu afterwards",
      HostHungScenario);
  Add(all, env, "host state: busy 300 ms as the run starts: its field read", HostBusyScenario);
  Add(all, env, "no application: a window keeping the focus itself: its caption never read",
      CaptionNeverReadScenario);
  Add(all, env, "save: the file held by another program for 300 ms: saved, no box",
      SaveHeldUpScenario);
  Add(all, env, "choose: the field changed in the menu is wholly replaced",
      FieldChangedInTheMenuScenario);
  Add(all, env, "memory: a history too large for the process: the box tells it",
      HistoryTooLargeScenario);
  Add(all, env, "menu loses the foreground: it closes and the run ends, query kept",
      MenuLosesTheForegroundScenario);
  Add(all, env, "an earlier run's error box answered over a later menu: the menu closes",
      ErrorBoxAnsweredOverAMenuScenario);
  return all;
}

}  // namespace

int main(int argc, char **argv) {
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
  return RunScenarios(AllScenarios(env), work, filter);
}
