// Controls of other processes: the host's query field behaves as a
// single-line edit control; every other foreign window only has a text.
#include <cstdint>

#include "sim_state.h"

namespace sim::detail {
namespace {

// The edit control reads its arguments as 32-bit ints, so -1 stays -1
// whether the caller widened it to 64 bits or not.
int AsInt32(UINT_PTR value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }

std::string TextArg(LPARAM lParam) {
  return lParam != 0 ? std::string(reinterpret_cast<const char *>(lParam)) : std::string();
}

void LogMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_GETTEXTLENGTH:
      Log("SendMessageA WM_GETTEXTLENGTH");
      return;
    case WM_GETTEXT:
      Log("SendMessageA WM_GETTEXT " + std::to_string(wParam));
      return;
    case EM_SETSEL:
      Log("EM_SETSEL " + std::to_string(AsInt32(wParam)) + " " +
          std::to_string(AsInt32(static_cast<UINT_PTR>(lParam))));
      return;
    case EM_REPLACESEL:
      Log("EM_REPLACESEL " + TextArg(lParam));
      return;
  }
}

// The byte offset of character `n`, a double-byte one counting as one:
// the control counts in UTF-16, whatever its caller's code page.
int ByteOfCharacter(const std::string &text, int n) {
  std::size_t at = 0;
  for (int i = 0; i < n && at < text.size(); ++i)
    at += IsLead(static_cast<unsigned char>(text[at])) && at + 1 < text.size() ? 2 : 1;
  return static_cast<int>(at);
}

// The program selects from the start, so the start never passes the end.
void SetSelection(WindowRec &w, int start, int end) {
  const int length = static_cast<int>(w.text.size());
  // Out-of-range positions, -1 for the end included, mean the end.
  auto place = [&](int v) { return v < 0 ? length : ByteOfCharacter(w.text, v); };
  w.selStart = place(start);
  w.selEnd = place(end);
}

void ReplaceSelection(WindowRec &w, const std::string &with) {
  const auto start = static_cast<std::size_t>(w.selStart);
  const auto end = static_cast<std::size_t>(w.selEnd);
  w.text.replace(start, end - start, with);
  w.selStart = w.selEnd = static_cast<int>(start + with.size());
}

}  // namespace

LRESULT ForeignControlMessage(WindowRec &w, UINT msg, WPARAM wParam, LPARAM lParam) {
  LogMessage(msg, wParam, lParam);
  if (!w.answers) return 0;
  switch (msg) {
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(w.text.size());
    case WM_GETTEXT:
      return CopyTextOut(w.text, wParam, lParam);
    case EM_SETSEL:
      if (w.isEdit) SetSelection(w, AsInt32(wParam), AsInt32(static_cast<UINT_PTR>(lParam)));
      return 0;
    case EM_REPLACESEL:
      if (w.isEdit) ReplaceSelection(w, TextArg(lParam));
      return 0;
    default:
      return 0;
  }
}

}  // namespace sim::detail
