/* The benchmark's reference: the picker's job in plain C against Win32,
 * with only the calls the job itself takes, in this order:
 *   - the popup point: two integers from GetCommandLineA, else GetCursorPos;
 *   - FindWindowA("VQWindow", NULL), SetForegroundWindow, BringWindowToTop;
 *   - keybd_event Alt down, K down, K up, Alt up; Sleep(100);
 *   - the focus: GetForegroundWindow, GetWindowThreadProcessId,
 *     GetCurrentThreadId, AttachThreadInput TRUE, GetFocus,
 *     AttachThreadInput FALSE;
 *   - its text: SendMessageA WM_GETTEXTLENGTH, WM_GETTEXT into 256 bytes;
 *   - the words, split at single-byte spaces;
 *   - the history file beside the exe (GetModuleFileNameA, ".dat"),
 *     created empty if missing, read whole, split at CR, LF or CR LF, the
 *     query moved or put on top (CompareStringA, LOCALE_USER_DEFAULT,
 *     NORM_IGNORECASE);
 *   - the menu: CreatePopupMenu, AppendMenuA, separators;
 *   - the fifth line dropped when there are more than four;
 *   - a hidden window made the foreground (SetForegroundWindow), owning
 *     TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON);
 *   - the file written anew, every line followed by CR LF;
 *   - PostQuitMessage(0) and a message loop, which delivers the chosen
 *     entry: EM_SETSEL 0, length + 1, then EM_REPLACESEL.
 *
 * None of tobrel's guards: no screen DPI asked, no start-up lock, no other
 * run looked up or given way to, no wait for the hotkey's keys, no keeping
 * the host in front, no lock around the capture or the history, no re-read
 * before the save, no temporary file renamed over the history, no leftovers
 * removed, no link followed. Nor tobrel's class library, error boxes and
 * error form: errors are not reported, the benchmark checks the history
 * file instead. */
#define WIN32_LEAN_AND_MEAN
#include <stdlib.h>
#include <string.h>
#include <windows.h>

enum { kKeptLines = 4, kQueryBytes = 256 };
static const char kOwnerClass[] = "BarePicker";
static char kSeparator[] = "-";

typedef struct {
  char *text;
  int length;
} Line;

typedef struct {
  Line *lines;
  int count;
  int capacity;
} Lines;

static HWND targetControl;
static int targetTextEnd;
/* Menu commands 1 to count, in menu order. */
static Lines entries;

static void Insert(Lines *list, int index, char *text, int length) {
  if (list->count == list->capacity) {
    list->capacity = list->capacity ? list->capacity * 2 : 16;
    list->lines = realloc(list->lines, (size_t)list->capacity * sizeof(Line));
  }
  memmove(list->lines + index + 1, list->lines + index,
          (size_t)(list->count - index) * sizeof(Line));
  list->lines[index].text = text;
  list->lines[index].length = length;
  list->count++;
}

static POINT PopupPoint(void) {
  POINT point;
  const char *cmd = GetCommandLineA();
  char params[3][32];
  int count = 0;
  /* Past the program's own, possibly quoted, path. */
  if (*cmd == '"') {
    cmd = strchr(cmd + 1, '"');
    cmd = cmd ? cmd + 1 : "";
  }
  while (*cmd > ' ') cmd++;
  while (*cmd) {
    int n = 0;
    while (*cmd && *cmd <= ' ') cmd++;
    if (!*cmd) break;
    while (*cmd > ' ') {
      if (count < 3 && n < 31) params[count][n++] = *cmd;
      cmd++;
    }
    if (count < 3) params[count][n] = '\0';
    count++;
  }
  if (count == 2) {
    point.x = atoi(params[0]);
    point.y = atoi(params[1]);
  } else {
    GetCursorPos(&point);
  }
  return point;
}

/* In place: each line's end becomes its NUL; content[size] must be one. */
static Lines SplitLines(char *content, int size) {
  Lines lines = {0};
  int start = 0;
  while (start < size) {
    int stop = start, next;
    while (stop < size && content[stop] != '\r' && content[stop] != '\n') stop++;
    next = stop + (stop + 1 < size && content[stop] == '\r' && content[stop + 1] == '\n' ? 2 : 1);
    content[stop] = '\0';
    Insert(&lines, lines.count, content + start, stop - start);
    start = next;
  }
  return lines;
}

static void PromoteQuery(Lines *history, char *query, int length) {
  for (int i = 0; i < history->count; i++) {
    if (CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, history->lines[i].text,
                       history->lines[i].length, query, length) == CSTR_EQUAL) {
      Line found = history->lines[i];
      memmove(history->lines + 1, history->lines, (size_t)i * sizeof(Line));
      history->lines[0] = found;
      return;
    }
  }
  if (length > 0) Insert(history, 0, query, length);
}

static LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_COMMAND) {
    int index = (int)LOWORD(wparam) - 1;
    if (index >= 0 && index < entries.count) {
      SendMessageA(targetControl, EM_SETSEL, 0, targetTextEnd);
      SendMessageA(targetControl, EM_REPLACESEL, 0, (LPARAM)entries.lines[index].text);
    }
    return 0;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

static int IsSeparator(const Line *entry) { return entry->length == 1 && entry->text[0] == '-'; }

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR args, int show) {
  char query[kQueryBytes] = {0}, words[kQueryBytes], historyName[MAX_PATH + 8] = {0};
  char *content, *dot, *out;
  int queryLength, firstHistory, separators = 0, shown = 0;
  DWORD size = 0, got = 0, foreign, own;
  size_t outSize = 0;
  Lines history;
  HANDLE file;
  HWND host, owner;
  HMENU menu;
  WNDCLASSA ownerClass = {0};
  MSG message;
  POINT point;
  (void)previous;
  (void)args;
  (void)show;

  point = PopupPoint();
  host = FindWindowA("VQWindow", NULL);
  SetForegroundWindow(host);
  BringWindowToTop(host);
  keybd_event(VK_MENU, 0, 0, 0);
  keybd_event('K', 0, 0, 0);
  keybd_event('K', 0, KEYEVENTF_KEYUP, 0);
  keybd_event(VK_MENU, 0, KEYEVENTF_KEYUP, 0);
  Sleep(100);

  foreign = GetWindowThreadProcessId(GetForegroundWindow(), NULL);
  own = GetCurrentThreadId();
  AttachThreadInput(own, foreign, TRUE);
  targetControl = GetFocus();
  AttachThreadInput(own, foreign, FALSE);
  targetTextEnd = (int)SendMessageA(targetControl, WM_GETTEXTLENGTH, 0, 0) + 1;
  SendMessageA(targetControl, WM_GETTEXT, sizeof query, (LPARAM)query);
  queryLength = (int)strlen(query);

  /* A word entry for each piece between single-byte spaces. */
  memcpy(words, query, sizeof words);
  for (int start = 0;;) {
    int stop = start;
    while (stop < queryLength && words[stop] != ' ') stop++;
    words[stop] = '\0';
    Insert(&entries, entries.count, words + start, stop - start);
    start = stop + 1;
    if (start >= queryLength) break;
  }
  Insert(&entries, entries.count, kSeparator, 1);

  GetModuleFileNameA(NULL, historyName, MAX_PATH);
  dot = strrchr(historyName, '.');
  if (dot && !strpbrk(dot, "\\:")) *dot = '\0';
  strcat(historyName, ".dat");
  file = CreateFileA(historyName, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_ALWAYS,
                     FILE_ATTRIBUTE_NORMAL, NULL);
  if (file != INVALID_HANDLE_VALUE) size = GetFileSize(file, NULL);
  if (size == INVALID_FILE_SIZE) size = 0;
  content = malloc((size_t)size + 1);
  if (file != INVALID_HANDLE_VALUE) {
    ReadFile(file, content, size, &got, NULL);
    CloseHandle(file);
  }
  content[got] = '\0';
  history = SplitLines(content, (int)got);
  PromoteQuery(&history, query, queryLength);

  /* Separators at the edges, and all but one of a run, are not shown. */
  menu = CreatePopupMenu();
  firstHistory = entries.count;
  for (int i = 0; i < history.count; i++) {
    Insert(&entries, entries.count, history.lines[i].text, history.lines[i].length);
  }
  for (int i = 0; i < entries.count; i++) {
    if (IsSeparator(&entries.lines[i])) {
      separators++;
      continue;
    }
    if (separators && shown) AppendMenuA(menu, MF_SEPARATOR, 0, NULL);
    separators = 0;
    AppendMenuA(menu, MF_STRING | (i >= firstHistory ? MFT_RADIOCHECK : 0), (UINT_PTR)(i + 1),
                entries.lines[i].text);
    shown++;
  }
  if (history.count > kKeptLines) {
    memmove(history.lines + kKeptLines, history.lines + kKeptLines + 1,
            (size_t)(history.count - kKeptLines - 1) * sizeof(Line));
    history.count--;
  }

  /* A popup menu closes on a click outside it only while its owner's
   * thread has the foreground. */
  ownerClass.lpfnWndProc = OwnerProc;
  ownerClass.hInstance = instance;
  ownerClass.lpszClassName = kOwnerClass;
  RegisterClassA(&ownerClass);
  owner = CreateWindowExA(0, kOwnerClass, "", WS_POPUP, 0, 0, 0, 0, NULL, NULL, instance, NULL);
  SetForegroundWindow(owner);
  TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, 0, owner, NULL);

  for (int i = 0; i < history.count; i++) outSize += (size_t)history.lines[i].length + 2;
  out = malloc(outSize + 1);
  outSize = 0;
  for (int i = 0; i < history.count; i++) {
    memcpy(out + outSize, history.lines[i].text, (size_t)history.lines[i].length);
    outSize += (size_t)history.lines[i].length;
    out[outSize++] = '\r';
    out[outSize++] = '\n';
  }
  file =
      CreateFileA(historyName, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
  if (file != INVALID_HANDLE_VALUE) {
    WriteFile(file, out, (DWORD)outSize, &got, NULL);
    CloseHandle(file);
  }

  PostQuitMessage(0);
  while (GetMessageA(&message, NULL, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return 0;
}
