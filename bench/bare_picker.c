/* The benchmark's reference: the picker written in plain C against Win32,
 * making tobrel.exe's calls in tobrel.exe's order: the screen's pixels per
 * inch, the start-up guard (a named lock, the other runs' forms looked for
 * and asked to give way, its own form made findable), the wait for the
 * hotkey to be let go, the capture under its lock with the host kept in
 * front, the words, the history read under its lock, the menu with a
 * hidden window of its own as the owner, and the save under the lock:
 * the file read again, the file a link leads to looked up, earlier saves'
 * leftover temporary files removed, a temporary file of the run's own
 * (NAME.dat.PID.tmp) renamed over it, then the quit.
 *
 * What it leaves out is what tobrel costs beyond the calls: its class
 * library (objects, strings, exceptions), the error box and the form shown
 * after an error, the title worked out for that box, and the checked
 * conversion of the chosen entry. Errors are not reported; the benchmark
 * checks the history file instead. */
#define WIN32_LEAN_AND_MEAN
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#define KEPT_LINES 4
#define FORM_CLASS "BarePicker"
#define OWNER_CLASS "BarePickerMenus"
#define WAIT_MS 1000
#define KEY_POLL_MS 10
#define IN_FRONT_WAIT_MS 500
#define CAPTURE_LOCK_MS 2000
#define HISTORY_LOCK_MS 3000
#define TEMPORARY_NAMES 16

typedef struct {
  char *text;
  int length;
} Line;

typedef struct {
  Line *lines;
  int count;
  int capacity;
} Lines;

static HWND host_window, target_control, form, menu_owner;
static int target_text_end;
static UINT give_way;
static int given_up; /* another run asked for the screen */

/* Menu commands: word and history entries, in menu order. */
static Lines entries;

static void lines_insert(Lines *list, int index, char *text, int length) {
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

static char *copy_bytes(const char *bytes, int length) {
  char *text = malloc((size_t)length + 1);
  memcpy(text, bytes, (size_t)length);
  text[length] = '\0';
  return text;
}

/* A named lock, held until unlock; NULL when it could not be had in time,
 * and the run goes on unguarded as tobrel does. */
static HANDLE lock(const char *name, DWORD ms) {
  HANDLE mutex = CreateMutexA(NULL, FALSE, name);
  DWORD wait;
  if (!mutex) return NULL;
  wait = WaitForSingleObject(mutex, ms);
  if (wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED) return mutex;
  CloseHandle(mutex);
  return NULL;
}

static void unlock(HANDLE mutex) {
  if (!mutex) return;
  ReleaseMutex(mutex);
  CloseHandle(mutex);
}

/* The popup point: two integer parameters, else the mouse pointer. */
static POINT popup_point(void) {
  POINT point;
  const char *cmd = GetCommandLineA();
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

static LRESULT CALLBACK form_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == give_way && give_way) {
    given_up = 1;
    EndMenu();
    return TRUE;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

/* Other runs' forms are asked to give way; one's own form is made under
 * the same lock, so two runs started together find each other. */
static void close_other_runs_menus(HINSTANCE instance) {
  HWND others[64];
  DWORD processes[64];
  int count = 0;
  WNDCLASSA window_class = {0};
  HANDLE guard = lock(FORM_CLASS ".StartUp", WAIT_MS);
  HWND other;
  give_way = RegisterWindowMessageA(FORM_CLASS ".GiveWay");
  for (other = FindWindowExA(NULL, NULL, FORM_CLASS, NULL); other && count < 64;
       other = FindWindowExA(NULL, other, FORM_CLASS, NULL)) {
    DWORD process = 0;
    GetWindowThreadProcessId(other, &process);
    if (process != GetCurrentProcessId()) {
      others[count] = other;
      processes[count++] = process;
    }
  }
  window_class.lpfnWndProc = form_proc;
  window_class.hInstance = instance;
  window_class.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
  window_class.lpszClassName = FORM_CLASS;
  RegisterClassA(&window_class);
  form = CreateWindowExA(0, FORM_CLASS, "bare", WS_OVERLAPPEDWINDOW, 192, 133, 112, 64, NULL, NULL,
                         instance, NULL);
  unlock(guard);
  for (int i = 0; i < count; i++) {
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, processes[i]);
    DWORD_PTR gives_way = FALSE;
    if (!SendMessageTimeoutA(others[i], give_way, 0, 0, SMTO_ABORTIFHUNG, WAIT_MS, &gives_way))
      PostMessageA(others[i], give_way, 0, 0);
    else if (gives_way && process)
      WaitForSingleObject(process, WAIT_MS);
    if (process) CloseHandle(process);
  }
}

static int modifier_keys_down(void) {
  static const int keys[] = {VK_CONTROL, VK_SHIFT, VK_MENU, VK_LWIN, VK_RWIN};
  for (int i = 0; i < 5; i++) {
    if (GetAsyncKeyState(keys[i]) & 0x8000) return 1;
  }
  return 0;
}

/* False when the keys are still down after a second, or another run asked
 * this one to give way meanwhile. */
static int wait_for_hotkey_release(void) {
  for (DWORD waited = 0; modifier_keys_down() && !given_up; waited += KEY_POLL_MS) {
    MSG message;
    if (waited >= WAIT_MS) return 0;
    Sleep(KEY_POLL_MS);
    PeekMessageA(&message, NULL, 0, 0, PM_NOREMOVE);
  }
  return !given_up;
}

static void keep_host_in_front(void) {
  for (DWORD waited = 0;
       host_window && GetForegroundWindow() != host_window && waited < IN_FRONT_WAIT_MS;
       waited += KEY_POLL_MS) {
    SetForegroundWindow(host_window);
    BringWindowToTop(host_window);
    Sleep(KEY_POLL_MS);
  }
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

static int capture_query(char *query) {
  char buffer[256] = {0}, class_name[16] = {0};
  HANDLE guard = lock(FORM_CLASS ".Capture", CAPTURE_LOCK_MS);
  int size, length, i = 0;
  keep_host_in_front();
  keybd_event(VK_MENU, 0, 0, 0);
  keybd_event('K', 0, 0, 0);
  keybd_event('K', 0, KEYEVENTF_KEYUP, 0);
  keybd_event(VK_MENU, 0, KEYEVENTF_KEYUP, 0);
  Sleep(100);
  keep_host_in_front();
  target_control = foreign_focus();
  /* A form of this program holds no query. */
  if (target_control && GetClassNameA(target_control, class_name, sizeof class_name) &&
      strcmp(class_name, FORM_CLASS) == 0)
    target_control = NULL;
  target_text_end = (int)SendMessageA(target_control, WM_GETTEXTLENGTH, 0, 0) + 1;
  size = target_text_end < 0 ? 0 : target_text_end > 256 ? 256 : target_text_end;
  SendMessageA(target_control, WM_GETTEXT, (WPARAM)size, (LPARAM)buffer);
  unlock(guard);
  memcpy(query, buffer, 255);
  query[255] = '\0';
  length = (int)strlen(query);
  /* A copy cut inside a double-byte character ends before it. */
  if (target_text_end > 256 && length == 255) {
    while (i + 1 < length) i += IsDBCSLeadByte((BYTE)query[i]) ? 2 : 1;
    if (i + 1 == length && IsDBCSLeadByte((BYTE)query[i])) query[--length] = '\0';
  }
  return length;
}

/* The whole of a file, or NULL; *size gets its length. */
static char *read_file(const char *file_name, DWORD share, DWORD *size) {
  HANDLE file =
      CreateFileA(file_name, GENERIC_READ, share, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
  char *content = malloc(1);
  char chunk[4096];
  DWORD got;
  *size = 0;
  if (file == INVALID_HANDLE_VALUE) {
    free(content);
    return NULL;
  }
  while (ReadFile(file, chunk, sizeof chunk, &got, NULL) && got > 0) {
    content = realloc(content, *size + got);
    memcpy(content + *size, chunk, got);
    *size += got;
  }
  CloseHandle(file);
  return content;
}

/* Lines split at CR, LF or CR LF, up to a NUL. */
static Lines split_lines(const char *content, DWORD size) {
  Lines lines = {0};
  int start = 0, end = (int)size;
  for (int i = 0; i < end; i++) {
    if (content[i] == '\0') end = i;
  }
  while (start < end) {
    int stop = start;
    while (stop < end && content[stop] != '\r' && content[stop] != '\n') stop++;
    lines_insert(&lines, lines.count, copy_bytes(content + start, stop - start), stop - start);
    if (stop < end && content[stop] == '\r' && stop + 1 < end && content[stop + 1] == '\n') stop++;
    start = stop + 1;
  }
  return lines;
}

/* The lines, each ended by CR LF. */
static char *join_lines(const Lines *lines, size_t *size) {
  char *content, *at;
  *size = 0;
  for (int i = 0; i < lines->count; i++) *size += (size_t)lines->lines[i].length + 2;
  content = at = malloc(*size + 1);
  for (int i = 0; i < lines->count; i++) {
    memcpy(at, lines->lines[i].text, (size_t)lines->lines[i].length);
    at += lines->lines[i].length;
    *at++ = '\r';
    *at++ = '\n';
  }
  return content;
}

static Lines load_history(const char *file_name, char **loaded, size_t *loaded_size) {
  HANDLE guard = lock(FORM_CLASS ".History", HISTORY_LOCK_MS);
  Lines history = {0};
  DWORD size;
  char *content;
  DWORD attributes = GetFileAttributesA(file_name);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    HANDLE file = CreateFileA(file_name, GENERIC_WRITE, FILE_SHARE_READ, NULL, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    CloseHandle(file);
  }
  content = read_file(file_name, FILE_SHARE_READ, &size);
  if (content) {
    history = split_lines(content, size);
    free(content);
  }
  *loaded = join_lines(&history, loaded_size);
  unlock(guard);
  return history;
}

static void promote_query(Lines *history, const char *query, int length) {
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

static void trim_history(Lines *history) {
  if (history->count <= KEPT_LINES) return;
  memmove(history->lines + KEPT_LINES, history->lines + KEPT_LINES + 1,
          (size_t)(history->count - KEPT_LINES - 1) * sizeof(Line));
  history->count--;
}

/* Where file_name is a link, the file it leads to; file_name itself
 * otherwise. */
static void final_path(const char *file_name, char *target, DWORD size) {
  HANDLE file = CreateFileA(file_name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
  char final[MAX_PATH];
  DWORD length = 0;
  if (file != INVALID_HANDLE_VALUE) {
    length = GetFinalPathNameByHandleA(file, final, sizeof final, FILE_NAME_NORMALIZED);
    CloseHandle(file);
  }
  if (length == 0 || length >= sizeof final) {
    lstrcpynA(target, file_name, (int)size);
  } else if (strncmp(final, "\\\\?\\UNC\\", 8) == 0) {
    wsprintfA(target, "\\\\%s", final + 8);
  } else {
    lstrcpynA(target, strncmp(final, "\\\\?\\", 4) == 0 ? final + 4 : final, (int)size);
  }
}

/* Temporary files of earlier saves, NAME.dat.*.tmp; one still open stays. */
static void remove_leftovers(const char *target) {
  char pattern[MAX_PATH + 8], path[MAX_PATH + 8];
  const char *slash = strrchr(target, '\\');
  int folder = slash ? (int)(slash - target) + 1 : 0;
  WIN32_FIND_DATAA found;
  HANDLE search;
  wsprintfA(pattern, "%s.*.tmp", target);
  search = FindFirstFileA(pattern, &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    lstrcpynA(path, target, folder + 1);
    lstrcatA(path, found.cFileName);
    DeleteFileA(path);
  } while (FindNextFileA(search, &found));
  FindClose(search);
}

/* Under the lock: another run's save since the read gets this run's query
 * applied to it; then a temporary file of this run, renamed over the
 * history file. A read-only history stays as it is. */
static void save_history(const char *file_name, Lines *history, const char *loaded,
                         size_t loaded_size, const char *query, int query_length) {
  HANDLE guard = lock(FORM_CLASS ".History", HISTORY_LOCK_MS);
  char temporary[MAX_PATH + 40], target[MAX_PATH];
  char *content;
  size_t size;
  DWORD written, attributes, current_size;
  HANDLE file = INVALID_HANDLE_VALUE;
  char *current =
      read_file(file_name, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &current_size);
  if (current) {
    Lines now = split_lines(current, current_size);
    size_t now_size;
    char *now_text = join_lines(&now, &now_size);
    if (now_size != loaded_size || memcmp(now_text, loaded, now_size) != 0) {
      promote_query(&now, query, query_length);
      trim_history(&now);
      *history = now;
    }
    free(now_text);
    free(current);
  }
  content = join_lines(history, &size);
  attributes = GetFileAttributesA(file_name);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
    free(content);
    unlock(guard);
    return;
  }
  final_path(file_name, target, sizeof target);
  remove_leftovers(target);
  for (int attempt = 0; attempt < TEMPORARY_NAMES && file == INVALID_HANDLE_VALUE; attempt++) {
    wsprintfA(temporary, attempt ? "%s.%lu-%d.tmp" : "%s.%lu.tmp", target, GetCurrentProcessId(),
              attempt);
    if (GetFileAttributesA(temporary) != INVALID_FILE_ATTRIBUTES) continue;
    file = CreateFileA(temporary, GENERIC_WRITE, 0, NULL, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, NULL);
  }
  if (file != INVALID_HANDLE_VALUE) {
    WriteFile(file, content, (DWORD)size, &written, NULL);
    FlushFileBuffers(file);
    CloseHandle(file);
    MoveFileExA(temporary, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  }
  free(content);
  unlock(guard);
}

static LRESULT CALLBACK owner_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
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

static int is_line(const Line *entry) { return entry->length == 1 && entry->text[0] == '-'; }

static void popup(HINSTANCE instance, POINT point, int first_history) {
  HMENU menu = CreatePopupMenu();
  WNDCLASSA owner_class = {0};
  int separators = 0, shown = 0;
  /* Separators at the edges and all but the last of a run are not shown. */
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
  owner_class.lpfnWndProc = owner_proc;
  owner_class.hInstance = instance;
  owner_class.lpszClassName = OWNER_CLASS;
  RegisterClassA(&owner_class);
  menu_owner =
      CreateWindowExA(0, OWNER_CLASS, "", WS_POPUP, 0, 0, 0, 0, NULL, NULL, instance, NULL);
  TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, 0, menu_owner, NULL);
  DestroyMenu(menu);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR args, int show) {
  char query[256], module[MAX_PATH] = {0}, history_name[MAX_PATH + 8];
  char *loaded;
  size_t loaded_size;
  int query_length, start = 0, first_history;
  Lines history;
  MSG message;
  POINT point;
  HDC screen;
  char *dot;
  (void)previous;
  (void)args;
  (void)show;

  /* The form is designed at 96 pixels per inch and scaled from there. */
  screen = GetDC(NULL);
  GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(NULL, screen);

  point = popup_point();
  close_other_runs_menus(instance);
  host_window = FindWindowA("VQWindow", NULL);
  SetForegroundWindow(host_window);
  BringWindowToTop(host_window);
  if (!wait_for_hotkey_release()) {
    DestroyWindow(form);
    return 0;
  }
  query_length = capture_query(query);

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
  history = load_history(history_name, &loaded, &loaded_size);
  promote_query(&history, query, query_length);
  first_history = entries.count;
  for (int i = 0; i < history.count; i++) {
    lines_insert(&entries, entries.count, history.lines[i].text, history.lines[i].length);
  }
  trim_history(&history);

  if (!given_up) {
    /* A popup menu closes on a click outside it only while its owner's
     * thread has the foreground. */
    SetForegroundWindow(form);
    popup(instance, point, first_history);
  }

  save_history(history_name, &history, loaded, loaded_size, query, query_length);
  PostQuitMessage(0);
  while (GetMessageA(&message, NULL, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  DestroyWindow(form);
  if (menu_owner) DestroyWindow(menu_owner);
  return 0;
}
