// vqhost: a stand-in for the host application, for the demo and the Wine
// tests. A "VQWindow" with a query field and a button; the button holds the
// focus until Alt+K moves it to the field.
//
//   vqhost.exe --hex 6869       field text given as exact bytes
//   vqhost.exe --hex 6869 6A6B  ... and the n-th Alt+K puts the n-th text
//                               there first, as a user typing in between would
//   vqhost.exe red green blue   field text: the words joined by one space
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

namespace {

const char kClassName[] = "VQWindow";
const int kFieldId = 100;
const int kButtonId = 101;

bool IsAltKey(WPARAM vk) { return vk == VK_MENU || vk == VK_LMENU || vk == VK_RMENU; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool DecodeHex(const std::string& hex, std::string& out) {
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

std::vector<std::string> SplitWords(const char* s) {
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
const char* ArgumentsOf(const char* cmd) {
  if (*cmd == '"') {
    ++cmd;
    while (*cmd && *cmd != '"') ++cmd;
    if (*cmd) ++cmd;
  } else {
    while (*cmd && *cmd != ' ' && *cmd != '\t') ++cmd;
  }
  return cmd;
}

// The field's texts, the first at once and each further one at the next
// Alt+K, from the part of the command line after the program name. False
// when --hex is given something that is not hex.
bool FieldTexts(const char* args, std::vector<std::string>& texts) {
  const std::vector<std::string> words = SplitWords(args);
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
  explicit HostWindow(std::vector<std::string> texts) : texts_(std::move(texts)) {}
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;

  static bool Register(HINSTANCE inst) {
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = &HostWindow::Proc;
    wc.hInstance = inst;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kClassName;
    return RegisterClassExA(&wc) != 0;
  }

  bool Create(HINSTANCE inst) {
    return CreateWindowExA(0, kClassName, "vqhost", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 460,
                           110, nullptr, nullptr, inst, this) != nullptr;
  }

  // Seen before dispatch, so it works whichever child has the focus. Wine
  // may resynchronise the modifiers between a synthesised Alt down and the
  // K, which then comes as a plain WM_KEYDOWN: "Alt went down, then K"
  // counts as Alt+K.
  bool PreTranslate(const MSG& msg) {
    if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
      if (IsAltKey(msg.wParam)) {
        altArmed_ = true;
        return false;
      }
      const bool altHeld = (msg.lParam & (1L << 29)) != 0;
      if (msg.wParam == 'K' && (altArmed_ || altHeld)) {
        altArmed_ = false;
        swallowAltUp_ = true;
        if (++altKs_ > 1 && altKs_ <= texts_.size())
          SetWindowTextA(field_, texts_[altKs_ - 1].c_str());
        SetFocus(field_);
        return true;
      }
      altArmed_ = false;
      return false;
    }
    // The K never reached DefWindowProc, so the Alt release would look like
    // a lone Alt tap and enter the window's menu mode.
    if ((msg.message == WM_SYSKEYUP || msg.message == WM_KEYUP) && IsAltKey(msg.wParam) &&
        swallowAltUp_) {
      swallowAltUp_ = false;
      return true;
    }
    return false;
  }

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    HostWindow* self = nullptr;
    if (msg == WM_NCCREATE) {
      self = static_cast<HostWindow*>(reinterpret_cast<CREATESTRUCTA*>(lp)->lpCreateParams);
      self->hwnd_ = hwnd;
      SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    } else {
      self = reinterpret_cast<HostWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    }
    return self ? self->Handle(msg, wp, lp) : DefWindowProcA(hwnd, msg, wp, lp);
  }

  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
      case WM_CREATE:
        return OnCreate() ? 0 : -1;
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
      case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
      default:
        return DefWindowProcA(hwnd_, msg, wp, lp);
    }
  }

  bool OnCreate() {
    HINSTANCE inst = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(hwnd_, GWLP_HINSTANCE));
    HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    field_ = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "",
                             WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 10, 20, 320, 24,
                             hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFieldId)), inst,
                             nullptr);
    button_ = CreateWindowExA(0, "BUTTON", "Search", WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                              340, 20, 90, 24, hwnd_,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(kButtonId)), inst,
                              nullptr);
    if (!field_ || !button_) return false;
    SendMessageA(field_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SendMessageA(button_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // The tests put a few hundred bytes in the field; the default limit is
    // already more, but stating it keeps that from depending on the system.
    SendMessageA(field_, EM_SETLIMITTEXT, 0x10000, 0);
    SetWindowTextA(field_, texts_[0].c_str());
    lastFocus_ = button_;
    return true;
  }

  std::vector<std::string> texts_;
  size_t altKs_ = 0;  // Alt+K presses seen
  HWND hwnd_ = nullptr;
  HWND field_ = nullptr;   // owned by hwnd_
  HWND button_ = nullptr;  // owned by hwnd_
  HWND lastFocus_ = nullptr;
  bool altArmed_ = false;
  bool swallowAltUp_ = false;
};

}  // namespace

int WINAPI WinMain(HINSTANCE inst, HINSTANCE, LPSTR, int) {
  std::vector<std::string> texts;
  if (!FieldTexts(ArgumentsOf(GetCommandLineA()), texts)) return 2;
  if (!HostWindow::Register(inst)) return 1;
  HostWindow host(texts);
  if (!host.Create(inst)) return 1;

  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    if (host.PreTranslate(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return static_cast<int>(msg.wParam);
}
