#include "desktop.h"

#include <algorithm>
#include <cstdio>

namespace desktop {

void Fail(const std::string &why) { throw Failure{why}; }

void Expect(bool ok, const std::string &why) {
  if (!ok) Fail(why);
}

void ExpectBytes(const std::string &what, const std::string &got, const std::string &want) {
  if (got != want) Fail(what + " is " + Escaped(got) + ", expected " + Escaped(want));
}

void Print(const std::string &line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

int RunScenarios(const std::vector<Scenario> &all, const std::string &work,
                 const std::string &filter, int repeat) {
  if (!MakeFreshFolder(work)) {
    std::fprintf(stderr, "cannot make the work folder %s\n", work.c_str());
    return 2;
  }
  int passed = 0, failed = 0;
  for (std::size_t index = 1; index <= all.size(); ++index) {
    const Scenario &s = all[index - 1];
    if (!filter.empty() && s.name.find(filter) == std::string::npos) continue;
    for (int round = 1; round <= repeat; ++round) {
      const std::string folder =
          JoinPath(work, (index < 10 ? "0" : "") + std::to_string(index) +
                             (repeat > 1 ? "-" + std::to_string(round) : ""));
      const std::string name = repeat > 1 ? s.name + " #" + std::to_string(round) : s.name;
      Print("[ RUN ] " + name);
      std::string note;
      try {
        Expect(MakeFreshFolder(folder), "cannot make " + folder);
        s.run(folder, static_cast<unsigned>(round * 7919 + index), note);
        Print("[ OK ] " + name + (note.empty() ? "" : ": " + note));
        ++passed;
        RemoveFolder(folder);
      } catch (const Failure &f) {
        Print("[ FAILED ] " + name + ": " + f.why + " (files kept in " + folder + ")");
        ++failed;
      }
    }
  }
  Print(std::to_string(passed) + " passed, " + std::to_string(failed) + " failed");
  return failed == 0 && passed > 0 ? 0 : 1;
}

double NowMs() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return CounterMs(now.QuadPart);
}

double CounterMs(LONGLONG counter) {
  static const LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  return static_cast<double>(counter) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

std::string JoinPath(const std::string &dir, const std::string &name) {
  if (dir.empty() || dir.back() == '\\' || dir.back() == '/') return dir + name;
  return dir + "\\" + name;
}

std::string LastErrorText() {
  char buf[32];
  std::snprintf(buf, sizeof(buf), "error %lu", static_cast<unsigned long>(GetLastError()));
  return buf;
}

std::string Escaped(const std::string &bytes) {
  std::string out = "\"";
  for (unsigned char c : bytes) {
    char buf[8];
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      std::snprintf(buf, sizeof(buf), "\\x%02X", c);
      out += buf;
    }
  }
  return out + "\"";
}

std::string ToHex(const std::string &bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

bool ReadFileBytes(const std::string &path, std::string &out) {
  ScopedHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Valid()) return false;
  out.clear();
  char buf[4096];
  DWORD got = 0;
  while (ReadFile(file.Get(), buf, sizeof(buf), &got, nullptr) && got > 0) out.append(buf, got);
  return true;
}

bool WriteFileBytes(const std::string &path, const std::string &bytes) {
  ScopedHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Valid()) return false;
  DWORD written = 0;
  return WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size();
}

bool FileExists(const std::string &path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::vector<std::string> NamesIn(const std::string &folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(JoinPath(folder, "*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = found.cFileName;
      if (name != "." && name != "..") names.push_back(name);
    } while (FindNextFileA(search, &found));
    FindClose(search);
  }
  std::sort(names.begin(), names.end());
  return names;
}

void RemoveFolder(const std::string &path) {
  for (const std::string &name : NamesIn(path)) {
    const std::string full = JoinPath(path, name);
    const DWORD attributes = GetFileAttributesA(full.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      RemoveFolder(full);
    } else {
      SetFileAttributesA(full.c_str(), FILE_ATTRIBUTE_NORMAL);
      DeleteFileA(full.c_str());
    }
  }
  RemoveDirectoryA(path.c_str());
}

bool MakeFreshFolder(const std::string &path) {
  RemoveFolder(path);
  return CreateDirectoryA(path.c_str(), nullptr) != 0;
}

Process::~Process() { Terminate(); }

bool Process::Start(const std::string &exe, const std::string &args, const std::string &cwd,
                    std::string &error) {
  std::string cmd = "\"" + exe + "\"";
  if (!args.empty()) cmd += " " + args;
  std::vector<char> buf(cmd.begin(), cmd.end());
  buf.push_back('\0');
  STARTUPINFOA si = {};
  si.cb = sizeof(si);
  if (!CreateProcessA(exe.c_str(), buf.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      cwd.empty() ? nullptr : cwd.c_str(), &si, &info_)) {
    error = "cannot start " + exe + ": " + LastErrorText();
    info_ = PROCESS_INFORMATION();
    return false;
  }
  return true;
}

bool Process::Running() const {
  return info_.hProcess && WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT;
}

bool Process::WaitExit(DWORD ms, DWORD &code) {
  if (!info_.hProcess) return false;
  if (WaitForSingleObject(info_.hProcess, ms) != WAIT_OBJECT_0) return false;
  GetExitCodeProcess(info_.hProcess, &code);
  return true;
}

bool Process::Suspend() {
  if (!thread_) thread_ = OpenThread(THREAD_SUSPEND_RESUME, FALSE, MainThreadId());
  if (!thread_) return false;
  SuspendThread(thread_);
  return true;
}

void Process::Resume() {
  if (!thread_) return;
  ResumeThread(thread_);
  CloseHandle(thread_);
  thread_ = nullptr;
}

void Process::Terminate() {
  // A stopped one ends without going on first.
  if (thread_) CloseHandle(thread_);
  thread_ = nullptr;
  if (!info_.hProcess) return;
  if (Running()) {
    TerminateProcess(info_.hProcess, 1);
    WaitForSingleObject(info_.hProcess, kExitWaitMs);
  }
  CloseHandle(info_.hThread);
  CloseHandle(info_.hProcess);
  info_ = PROCESS_INFORMATION();
}

std::string ClassOf(HWND wnd) {
  char buf[256] = {};
  GetClassNameA(wnd, buf, sizeof(buf));
  return buf;
}

std::string TextOf(HWND wnd) {
  DWORD_PTR len = 0;
  if (!SendMessageTimeoutA(wnd, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &len)) return "";
  std::vector<char> buf(len + 1, '\0');
  DWORD_PTR got = 0;
  if (!SendMessageTimeoutA(wnd, WM_GETTEXT, buf.size(), reinterpret_cast<LPARAM>(buf.data()),
                           SMTO_ABORTIFHUNG, 2000, &got))
    return "";
  return std::string(buf.data(), got);
}

DWORD ProcessOf(HWND wnd) {
  DWORD pid = 0;
  GetWindowThreadProcessId(wnd, &pid);
  return pid;
}

namespace {

struct FindState {
  DWORD pid;
  const std::function<bool(HWND)> *match;
  HWND found;
};

BOOL CALLBACK FindProc(HWND wnd, LPARAM lp) {
  FindState *state = reinterpret_cast<FindState *>(lp);
  if (ProcessOf(wnd) == state->pid && (*state->match)(wnd)) {
    state->found = wnd;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

HWND FindTopLevel(DWORD pid, const std::function<bool(HWND)> &match) {
  FindState state = {pid, &match, nullptr};
  EnumWindows(&FindProc, reinterpret_cast<LPARAM>(&state));
  return state.found;
}

bool WaitUntil(const std::function<bool()> &cond, DWORD ms) {
  const DWORD start = GetTickCount();
  for (;;) {
    if (cond()) return true;
    if (GetTickCount() - start >= ms) return false;
    Sleep(kPollMs);
  }
}

HWND WaitTopLevel(DWORD pid, const std::function<bool(HWND)> &match, DWORD ms) {
  HWND found = nullptr;
  WaitUntil([&] { return (found = FindTopLevel(pid, match)) != nullptr; }, ms);
  return found;
}

bool IsVisibleMenu(HWND w) { return IsWindowVisible(w) && ClassOf(w) == kMenuClass; }

bool IsVisibleMessageBox(HWND w) { return IsWindowVisible(w) && ClassOf(w) == kMessageBoxClass; }

HWND FindMenu(DWORD pid) { return FindTopLevel(pid, IsVisibleMenu); }

HWND WaitMenu(DWORD pid, DWORD ms) { return WaitTopLevel(pid, IsVisibleMenu, ms); }

HWND WaitMessageBox(DWORD pid, DWORD ms) { return WaitTopLevel(pid, IsVisibleMessageBox, ms); }

void PressKey(WORD vk) {
  keybd_event(static_cast<BYTE>(vk), 0, 0, 0);
  keybd_event(static_cast<BYTE>(vk), 0, KEYEVENTF_KEYUP, 0);
}

void PressKeys(const std::vector<WORD> &keys) {
  for (WORD vk : keys) {
    PressKey(vk);
    // Give the menu loop its turn, so a key lands on the item the previous
    // one selected.
    Sleep(kPollMs);
  }
}

const char *KeysName(HostKeys keys) { return keys == HostKeys::kAccel ? "accel" : "mnemonic"; }

AltKLog::~AltKLog() { CloseAltKLog(block_, mapping_); }

bool AltKLog::Open(const std::string &name, std::string &error) {
  block_ = OpenAltKLog(name.c_str(), mapping_);
  if (!block_) {
    error = "cannot make the shared memory block " + name + ": " + LastErrorText();
    return false;
  }
  name_ = name;
  return true;
}

LONG AltKLog::Count() const { return block_ ? block_->count : 0; }

double AltKLog::LastMs() const { return block_ ? CounterMs(block_->lastCounter) : 0; }

bool Host::Start(const std::string &exe, const std::string &text, const std::string &cwd,
                 std::string &error, const std::vector<std::string> &later, HostKeys keys,
                 const AltKLog *altKLog) {
  std::string args = altKLog ? "--alt-k-log " + altKLog->Name() + " " : "";
  args += std::string("--keys ") + KeysName(keys) + " --hex " + ToHex(text);
  for (const std::string &next : later) args += " " + ToHex(next);
  return Launch(exe, args, cwd, text, error);
}

bool Host::StartWithWords(const std::string &exe, const std::string &words, const std::string &cwd,
                          std::string &error) {
  return Launch(exe, words, cwd, words, error);
}

bool Host::Launch(const std::string &exe, const std::string &args, const std::string &cwd,
                  const std::string &expectText, std::string &error) {
  if (!process_.Start(exe, args, cwd, error)) return false;
  const DWORD pid = process_.Pid();
  window_ =
      WaitTopLevel(pid, [](HWND w) { return IsWindowVisible(w) && ClassOf(w) == "VQWindow"; });
  if (!window_) {
    error = "the host window did not appear";
    return false;
  }
  field_ = GetDlgItem(window_, kHostFieldId);
  note_ = GetDlgItem(window_, kHostNoteId);
  if (!field_ || !note_) {
    error = "the host has no query field or no note field";
    return false;
  }
  // Ready once the field holds its text and the focus sits on the note.
  if (!WaitUntil([&] { return FieldText() == expectText && Focus() == note_; }, kWindowWaitMs)) {
    error = "the host field did not get its text " + Escaped(expectText) + " (it has " +
            Escaped(FieldText()) + ") or the note field has no focus";
    return false;
  }
  return true;
}

std::string Host::FieldText() const { return field_ ? TextOf(field_) : std::string(); }

std::string Host::NoteText() const { return note_ ? TextOf(note_) : std::string(); }

HWND Host::Focus() const {
  GUITHREADINFO info = {};
  info.cbSize = sizeof(info);
  const DWORD thread = GetWindowThreadProcessId(window_, nullptr);
  if (!thread || !GetGUIThreadInfo(thread, &info)) return nullptr;
  return info.hwndFocus;
}

HWND Host::ShowDialog() {
  PostMessageA(window_, WM_APP + 1, 0, 0);
  HWND dialog = nullptr;
  WaitUntil(
      [&] {
        dialog = FindTopLevel(
            process_.Pid(), [](HWND w) { return IsWindowVisible(w) && ClassOf(w) == "VQDialog"; });
        return dialog && !IsWindowEnabled(window_);
      },
      kWindowWaitMs);
  return dialog ? FindWindowExA(dialog, nullptr, "EDIT", nullptr) : nullptr;
}

void Host::End() {
  Resume();
  if (window_ && process_.Running()) {
    PostMessageA(window_, WM_CLOSE, 0, 0);
    DWORD code = 0;
    process_.WaitExit(kExitWaitMs / 2, code);
  }
  process_.Terminate();
  window_ = nullptr;
  field_ = nullptr;
  note_ = nullptr;
}

}  // namespace desktop
