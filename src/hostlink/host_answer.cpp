#include "hostlink/host_answer.h"

bool SendToHost(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam, LRESULT &Result,
                DWORD Limit) {
  DWORD_PTR Answer = 0;
  // Not SMTO_BLOCK: a later run's request to give way still gets in.
  if (!SendMessageTimeoutA(Window, Message, WParam, LParam, SMTO_ABORTIFHUNG, Limit, &Answer))
    return false;
  Result = static_cast<LRESULT>(Answer);
  return true;
}

bool HostAnswers(HWND Window, DWORD Limit) {
  LRESULT Ignored;
  return SendToHost(Window, WM_NULL, 0, 0, Ignored, Limit);
}
