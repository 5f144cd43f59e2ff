/* The benchmark's reference: the picker written in plain C against Win32,
 * making the same calls in the same order as tobrel.exe (capture, words,
 * history, menu, save, quit), with one hidden window that is both the
 * foreground window and the menu's owner. No class library, no C++ run
 * time: what tobrel costs beyond this is the cost of its own code.
 *
 * Errors are not reported; the benchmark checks the history file instead. */
#define WIN32_LEAN_AND_MEAN
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#define KEPT_LINES 4

typedef struct {
  char* text;
  int length;
} Line;

typedef struct {
  Line* lines;
  int count;
  int capacity;
} Lines;

static HWND target_control;
static int target_text_end;

/* Menu commands: word and history entries, in menu order. */
static Lines entries;

static void lines_insert(Lines* list, int index, char* text, int length) {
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

static char* copy_bytes(const char* bytes, int length) {
  char* text = malloc((size_t)length + 1);
  memcpy(text, bytes, (size_t)length);
  text[length] = '\0';
  return text;
}

/* The popup point: two integer parameters, else the mouse pointer. */
static POINT popup_point(void) {
  POINT point;
  const char* cmd = GetCommandLineA();
  char params[3][32];
  int count = 0;
  /* Skip the program's own (possibly quoted) path. */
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

static HWND foreign_focus(void) {
  DWORD foreign = GetWindowThreadProcessId(GetForegroundWindow(), NULL);
  DWORD own = GetCurrentThreadId();
  HWND focus;
  if (!AttachThreadInput(own, foreign, TRUE)) return GetFocus();
  focus = GetFocus();
  AttachThreadInput(own, foreign, FALSE);
  return focus;
}

static int capture_query(char* query) {
  char buffer[256] = {0};
  HWND host = FindWindowA("VQWindow", NULL);
  int size;
  SetForegroundWindow(host);
  BringWindowToTop(host);
  keybd_event(VK_MENU, 0, 0, 0);
  keybd_event('K', 0, 0, 0);
  keybd_event('K', 0, KEYEVENTF_KEYUP, 0);
  keybd_event(VK_MENU, 0, KEYEVENTF_KEYUP, 0);
  Sleep(100);
  target_control = foreign_focus();
  target_text_end = (int)SendMessageA(target_control, WM_GETTEXTLENGTH, 0, 0) + 1;
  size = target_text_end < 0 ? 0 : target_text_end > 256 ? 256 : target_text_end;
  SendMessageA(target_control, WM_GETTEXT, (WPARAM)size, (LPARAM)buffer);
  memcpy(query, buffer, 255);
  query[255] = '\0';
  return (int)strlen(query);
}

/* The history file's lines, split at CR, LF or CR LF, up to a NUL. */
static Lines load_history(const char* file_name) {
  Lines history = {0};
  HANDLE file;
  char* content = NULL;
  DWORD size = 0, got;
  char chunk[4096];
  int start = 0, end;
  if (GetFileAttributesA(file_name) == INVALID_FILE_ATTRIBUTES) {
    file = CreateFileA(file_name, GENERIC_WRITE, FILE_SHARE_READ, NULL, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, NULL);
    CloseHandle(file);
  }
  file = CreateFileA(file_name, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL, NULL);
  if (file == INVALID_HANDLE_VALUE) return history;
  while (ReadFile(file, chunk, sizeof chunk, &got, NULL) && got > 0) {
    content = realloc(content, size + got);
    memcpy(content + size, chunk, got);
    size += got;
  }
  CloseHandle(file);
  end = (int)size;
  for (int i = 0; i < end; i++) {
    if (content[i] == '\0') end = i;
  }
  while (start < end) {
    int stop = start;
    while (stop < end && content[stop] != '\r' && content[stop] != '\n') stop++;
    lines_insert(&history, history.count, copy_bytes(content + start, stop - start), stop - start);
    if (stop < end && content[stop] == '\r' && stop + 1 < end && content[stop + 1] == '\n') stop++;
    start = stop + 1;
  }
  free(content);
  return history;
}

static void promote_query(Lines* history, char* query, int length) {
  for (int i = 0; i < history->count; i++) {
    if (CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, history->lines[i].text,
                       history->lines[i].length, query, length) == CSTR_EQUAL) {
      Line found = history->lines[i];
      memmove(history->lines + 1, history->lines, (size_t)i * sizeof(Line));
      history->lines[0] = found;
      return;
    }
  }
  if (length > 0) lines_insert(history, 0, copy_bytes(query, length), length);
}

/* Written to a temporary file, then renamed over the history file. */
static void save_history(const char* file_name, const Lines* history) {
  char temporary[MAX_PATH + 8];
  size_t size = 0;
  char *content, *at;
  DWORD written, attributes;
  HANDLE file;
  for (int i = 0; i < history->count; i++) size += (size_t)history->lines[i].length + 2;
  content = at = malloc(size + 1);
  for (int i = 0; i < history->count; i++) {
    memcpy(at, history->lines[i].text, (size_t)history->lines[i].length);
    at += history->lines[i].length;
    *at++ = '\r';
    *at++ = '\n';
  }
  /* A read-only history stays as it is. */
  attributes = GetFileAttributesA(file_name);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
    free(content);
    return;
  }
  strcpy(temporary, file_name);
  strcat(temporary, ".tmp");
  file = CreateFileA(temporary, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
  WriteFile(file, content, (DWORD)size, &written, NULL);
  FlushFileBuffers(file);
  CloseHandle(file);
  MoveFileExA(temporary, file_name, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  free(content);
}

static LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_COMMAND) {
    int index = (int)LOWORD(wparam) - 1;
    if (index >= 0 && index < entries.count) {
      SendMessageA(target_control, EM_SETSEL, 0, target_text_end);
      SendMessageA(target_control, EM_REPLACESEL, 0, (LPARAM)entries.lines[index].text);
    }
    return 0;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

static int is_line(const Line* entry) { return entry->length == 1 && entry->text[0] == '-'; }

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR args, int show) {
  POINT point = popup_point();
  char query[256], module[MAX_PATH] = {0}, history_name[MAX_PATH + 8];
  int query_length = capture_query(query), start = 0;
  Lines history;
  WNDCLASSA window_class = {0};
  HWND window;
  HMENU menu;
  int separators = 0, shown = 0, first_history;
  MSG message;
  char* dot;
  (void)previous;
  (void)args;
  (void)show;

  /* Word entries: one per piece between single-byte spaces. */
  for (;;) {
    int stop = start;
    while (stop < query_length && query[stop] != ' ') {
      stop += IsDBCSLeadByte((BYTE)query[stop]) && stop + 1 < query_length ? 2 : 1;
    }
    lines_insert(&entries, entries.count, copy_bytes(query + start, stop - start), stop - start);
    start = stop + 1;
    if (start >= query_length) break;
  }
  lines_insert(&entries, entries.count, copy_bytes("-", 1), 1);

  GetModuleFileNameA(NULL, module, sizeof module);
  strcpy(history_name, module);
  dot = strrchr(history_name, '.');
  if (dot && !strpbrk(dot, "\\:")) *dot = '\0';
  strcat(history_name, ".dat");
  history = load_history(history_name);
  promote_query(&history, query, query_length);
  first_history = entries.count;
  for (int i = 0; i < history.count; i++) {
    lines_insert(&entries, entries.count, history.lines[i].text, history.lines[i].length);
  }
  if (history.count > KEPT_LINES) {
    memmove(history.lines + KEPT_LINES, history.lines + KEPT_LINES + 1,
            (size_t)(history.count - KEPT_LINES - 1) * sizeof(Line));
    history.count--;
  }

  window_class.lpfnWndProc = window_proc;
  window_class.hInstance = instance;
  window_class.lpszClassName = "BarePicker";
  RegisterClassA(&window_class);
  window = CreateWindowExA(0, "BarePicker", "bare", WS_OVERLAPPEDWINDOW, 192, 133, 112, 64, NULL,
                           NULL, instance, NULL);
  SetForegroundWindow(window);

  /* Separators at the edges and all but the last of a run are not shown. */
  menu = CreatePopupMenu();
  for (int i = 0; i < entries.count; i++) {
    if (is_line(&entries.lines[i])) {
      separators++;
      continue;
    }
    if (separators && shown) AppendMenuA(menu, MF_SEPARATOR, 0, NULL);
    separators = 0;
    AppendMenuA(menu, MF_STRING | (i >= first_history ? MFT_RADIOCHECK : 0), (UINT_PTR)(i + 1),
                entries.lines[i].text);
    shown++;
  }
  TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, 0, window, NULL);
  DestroyMenu(menu);

  save_history(history_name, &history);
  PostQuitMessage(0);
  while (GetMessageA(&message, NULL, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  DestroyWindow(window);
  return 0;
}
