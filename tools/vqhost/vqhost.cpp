// vqhost: a stand-in for the host application, for the demo and the Wine
// tests. A "VQWindow" with a query field and a note field; the note field
// holds the focus until Alt+K moves it to the query field, so a program
// that reads the focus too early reads the note.
//
//   vqhost.exe --hex 6869       query text given as exact bytes
//   vqhost.exe --hex 6869 6A6B  ... and the n-th Alt+K puts the n-th text
//                               there first, as a user typing in between would
//   vqhost.exe red green blue   query text: the words joined by one space
//   vqhost.exe --keys mnemonic ...
//                               Alt+K the way a dialog binds it: a "&K" label
//                               before the field, IsDialogMessage in the loop
//                               (Shift+Alt+K works, Ctrl+Alt+K does not). The
//                               default, --keys accel, binds it through an
//                               accelerator table, which takes Alt+K only with
//                               no other modifier down.
//   vqhost.exe --alt-k-log NAME ...
//                               as above, and each time the Alt+K binding
//                               fires, the shared memory block NAME
//                               (tools/desktop/alt_k_log.h) gets the
//                               QueryPerformanceCounter value and a count,
//                               for the benchmark's clock
//
// Posted kShowDialogMessage (WM_APP + 1), it shows a dialog of its own, as a
// host does for a long search's options: an owned window with an edit
// holding "dialog text", its main window disabled meanwhile.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "../desktop/alt_k_log.h"

namespace {

const char kClassName[] = "VQWindow";
// The tests find the fields by these ids.
const int kFieldId = 100;
const int kNoteId = 101;
const int kLabelId = 102;
const int kFocusFieldCmd = 200;
const char kNoteText[] = "side note";
const UINT kShowDialogMessage = WM_APP + 1;
const char kDialogClassName[] = "VQDialog";
const char kDialogText[] = "dialog text";

enum class Keys { kAccel, kMnemonic };

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool DecodeHex(const std::string &hex, std::string &out) {
  if (hex.size() % 2 != 0) return false;
  out.clear();
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int hi = HexDigit(hex[i]);
    const int lo = HexDigit(hex[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out.push_back(static_cast<char>(hi * 16 + lo));
  }
  return true;
}

std::vector<std::string> SplitWords(const char *s) {
  std::vector<std::string> words;
  std::string cur;
  for (; *s; ++s) {
    if (*s == ' ' || *s == '\t') {
      if (!cur.empty()) words.push_back(cur);
      cur.clear();
    } else {
      cur.push_back(*s);
    }
  }
  if (!cur.empty()) words.push_back(cur);
  return words;
}

// The command line after the program name. Not WinMain's lpCmdLine: the
// C runtime skips bytes from 0x80 up as if they were blanks, which eats the
// start of a code page 932 word.
const char *ArgumentsOf(const char *cmd) {
  if (*cmd == '"') {
    ++cmd;
    while (*cmd && *cmd != '"') ++cmd;
    if (*cmd) ++cmd;
  } else {
    while (*cmd && *cmd != ' ' && *cmd != '\t') ++cmd;
  }
  return cmd;
}

struct Options {
  Keys keys = Keys::kAccel;
  // The field's texts, the first at once and each further one at the next
  // Alt+K.
  std::vector<std::string> texts;
  std::string altKLog;  // the shared memory block's name, or none
};

// From the part of the command line after the program name. False for an
// unknown binding or a --hex text that is not hex.
bool ParseOptions(const char *args, Options &options) {
  std::vector<std::string> words = SplitWords(args);
  if (words.size() >= 2 && words[0] == "--alt-k-log") {
    options.altKLog = words[1];
    words.erase(words.begin(), words.begin() + 2);
  }
  if (words.size() >= 2 && words[0] == "--keys") {
    if (words[1] == "mnemonic") {
      options.keys = Keys::kMnemonic;
    } else if (words[1] != "accel") {
      return false;
    }
    words.erase(words.begin(), words.begin() + 2);
  }
  std::vector<std::string> &texts = options.texts;
  texts.assign(1, std::string());
  if (!words.empty() && words[0] == "--hex") {
    texts.resize(words.size() > 1 ? words.size() - 1 : 1);
    for (size_t i = 1; i < words.size(); ++i) {
      if (!DecodeHex(words[i], texts[i - 1])) return false;
    }
    return true;
  }
  for (size_t i = 0; i < words.size(); ++i) {
    if (i) texts[0].push_back(' ');
    texts[0] += words[i];
  }
  return true;
}

class HostWindow {
 public:
  explicit HostWindow(Options options)
      : keys_(options.keys),
        texts_(std::move(options.texts)),
        altKLogName_(std::move(options.altKLog)) {}
  ~HostWindow() {
    if (accel_) DestroyAcceleratorTable(accel_);
    CloseAltKLog(altKLog_, altKLogMapping_);
  }
  HostWindow(const HostWindow &) = delete;
  HostWindow &operator=(const HostWindow &) = delete;

  static bool Register(HINSTANCE inst) {
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = &HostWindow::Proc;
    wc.hInstance = inst;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kClassName;
    if (!RegisterClassExA(&wc)) return false;
    wc.lpfnWndProc = &DefWindowProcA;
    wc.lpszClassName = kDialogClassName;
    return RegisterClassExA(&wc) != 0;
  }

  bool Create(HINSTANCE inst) {
    if (!altKLogName_.empty() && !(altKLog_ = OpenAltKLog(altKLogName_.c_str(), altKLogMapping_)))
      return false;
    if (keys_ == Keys::kAccel) {
      ACCEL altK = {FALT | FVIRTKEY, 'K', kFocusFieldCmd};
      accel_ = CreateAcceleratorTableA(&altK, 1);
      if (!accel_) return false;
    }
    return CreateWindowExA(0, kClassName, "vqhost", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 460,
                           110, nullptr, nullptr, inst, this) != nullptr;
  }

  // One message of the loop, through the binding first, as the host
  // application's own loop would do it.
  void Route(MSG &msg) {
    if (keys_ == Keys::kAccel) {
      if (TranslateAcceleratorA(hwnd_, accel_, &msg)) return;
    } else {
      mnemonicDue_ = msg.message == WM_SYSCHAR && (msg.wParam == 'k' || msg.wParam == 'K');
      const bool handled = IsDialogMessageA(hwnd_, &msg);
      mnemonicDue_ = false;
      if (handled) return;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    HostWindow *self = nullptr;
    if (msg == WM_NCCREATE) {
      self = static_cast<HostWindow *>(reinterpret_cast<CREATESTRUCTA *>(lp)->lpCreateParams);
      self->hwnd_ = hwnd;
      SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    } else {
      self = reinterpret_cast<HostWindow *>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    }
    return self ? self->Handle(msg, wp, lp) : DefWindowProcA(hwnd, msg, wp, lp);
  }

  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
      case WM_CREATE:
        return OnCreate() ? 0 : -1;
      case WM_COMMAND:
        if (keys_ == Keys::kAccel && HIWORD(wp) == 1 && LOWORD(wp) == kFocusFieldCmd) {
          AltKSeen();
          SetFocus(field_);
        } else if (mnemonicDue_ && HIWORD(wp) == EN_SETFOCUS &&
                   reinterpret_cast<HWND>(lp) == field_) {
          AltKSeen();
        }
        return 0;
      case WM_NEXTDLGCTL: {
        // IsDialogMessage moves a mnemonic's focus by asking the window it
        // was given, as a dialog's own procedure would answer.
        HWND next = lp ? reinterpret_cast<HWND>(wp)
                       : GetNextDlgTabItem(hwnd_, GetFocus(), static_cast<BOOL>(wp));
        if (next) SetFocus(next);
        return 0;
      }
      case WM_ACTIVATE:
        // Keep the focus where it was across activations: DefWindowProc
        // would put it on the frame, and only Alt+K may reach the field.
        if (LOWORD(wp) == WA_INACTIVE) {
          HWND f = GetFocus();
          if (f && IsChild(hwnd_, f)) lastFocus_ = f;
        } else if (!HIWORD(wp) && lastFocus_) {
          SetFocus(lastFocus_);
        }
        return 0;
      case WM_SETFOCUS:
        if (lastFocus_) SetFocus(lastFocus_);
        return 0;
      case kShowDialogMessage:
        ShowDialog();
        return 0;
      case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
      default:
        return DefWindowProcA(hwnd_, msg, wp, lp);
    }
  }

  // Owned, not a child; in front, with the focus on its edit.
  void ShowDialog() {
    HINSTANCE inst = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(hwnd_, GWLP_HINSTANCE));
    HWND dialog = CreateWindowExA(WS_EX_DLGMODALFRAME, kDialogClassName, "vqhost dialog",
                                  WS_POPUP | WS_CAPTION | WS_VISIBLE, 80, 80, 240, 90, hwnd_,
                                  nullptr, inst, nullptr);
    if (!dialog) return;
    HWND edit = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", kDialogText, WS_CHILD | WS_VISIBLE, 10,
                                10, 200, 24, dialog, nullptr, inst, nullptr);
    EnableWindow(hwnd_, FALSE);
    SetForegroundWindow(dialog);
    SetFocus(edit);
  }

  // Logged where the benchmark asks; the n-th Alt+K (n >= 2) gives the
  // field the n-th text.
  void AltKSeen() {
    if (altKLog_) {
      LARGE_INTEGER now;
      QueryPerformanceCounter(&now);
      altKLog_->lastCounter = now.QuadPart;
      InterlockedIncrement(&altKLog_->count);
    }
    if (++altKs_ > 1 && altKs_ <= texts_.size()) SetWindowTextA(field_, texts_[altKs_ - 1].c_str());
  }

  HWND Child(const char *cls, const char *text, DWORD exStyle, DWORD style, int x, int width,
             int id) {
    HINSTANCE inst = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(hwnd_, GWLP_HINSTANCE));
    HWND child =
        CreateWindowExA(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, x, 20, width, 24, hwnd_,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), inst, nullptr);
    if (child)
      SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)),
                   FALSE);
    return child;
  }

  bool OnCreate() {
    // In this z-order: the mnemonic's focus goes to the control after its
    // label.
    const DWORD editStyle = WS_TABSTOP | ES_AUTOHSCROLL;
    note_ = Child("EDIT", kNoteText, WS_EX_CLIENTEDGE, editStyle, 340, 100, kNoteId);
    if (keys_ == Keys::kMnemonic && !Child("STATIC", "&K", 0, SS_RIGHT, 6, 18, kLabelId))
      return false;
    field_ = Child("EDIT", "", WS_EX_CLIENTEDGE, editStyle, 30, 300, kFieldId);
    if (!note_ || !field_) return false;
    // The tests put a few hundred bytes in the field; the default limit is
    // already more, but stating it keeps that from depending on the system.
    SendMessageA(field_, EM_SETLIMITTEXT, 0x10000, 0);
    SetWindowTextA(field_, texts_[0].c_str());
    lastFocus_ = note_;
    return true;
  }

  Keys keys_;
  std::vector<std::string> texts_;
  HACCEL accel_ = nullptr;
  std::string altKLogName_;
  AltKLogBlock *altKLog_ = nullptr;
  HANDLE altKLogMapping_ = nullptr;
  size_t altKs_ = 0;          // Alt+K presses seen
  bool mnemonicDue_ = false;  // a WM_SYSCHAR K is in IsDialogMessage
  HWND hwnd_ = nullptr;
  HWND field_ = nullptr;  // owned by hwnd_
  HWND note_ = nullptr;   // owned by hwnd_
  HWND lastFocus_ = nullptr;
};

}  // namespace

int WINAPI WinMain(HINSTANCE inst, HINSTANCE, LPSTR, int) {
  Options options;
  if (!ParseOptions(ArgumentsOf(GetCommandLineA()), options)) return 2;
  if (!HostWindow::Register(inst)) return 1;
  HostWindow host(std::move(options));
  if (!host.Create(inst)) return 1;

  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) host.Route(msg);
  return static_cast<int>(msg.wParam);
}
