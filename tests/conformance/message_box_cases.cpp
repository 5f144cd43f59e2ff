// Message boxes: their modal loop, and a quit already pending when one
// opens.
#include <vector>

#include "conformance.h"
#include "peers.h"

namespace {

std::vector<WPARAM> g_handled;

LRESULT CALLBACK OwnerProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_APP) {
    g_handled.push_back(wParam);
    return 0;
  }
  return DefWindowProcA(window, msg, wParam, lParam);
}

}  // namespace

// Its loop dispatches what was posted while it is open; the user's OK
// closes it.
CONFORMANCE_CASE(MessageBoxes, ABoxHandlesPostedMessagesWhileOpen) {
  g_handled.clear();
  conformance::RegisterCaseClass("ConformanceBoxOwner", OwnerProc);
  const HWND owner = conformance::MakeWindow("ConformanceBoxOwner", "owner");
  PostMessageA(owner, WM_APP, 1, 0);
  conformance::peers::AnswerTheNextBox();
  CHECK_EQ(MessageBoxA(nullptr, "text", "caption", MB_OK), IDOK);
  CHECK(g_handled == std::vector<WPARAM>{1});
}

// With a quit already pending, the box closes by itself at once, before
// the user could read it, once its loop has handled what was posted; the
// quit stays due for the program's own loop.
CONFORMANCE_CASE(MessageBoxes, ABoxOpenedWithAQuitPendingClosesByItself) {
  g_handled.clear();
  conformance::RegisterCaseClass("ConformanceBoxOwner", OwnerProc);
  const HWND owner = conformance::MakeWindow("ConformanceBoxOwner", "owner");
  PostMessageA(owner, WM_APP, 1, 0);
  PostQuitMessage(3);
  conformance::peers::AnswerTheNextBox(3000);  // should it stay open
  const DWORD start = GetTickCount();
  const int answer = MessageBoxA(nullptr, "text", "caption", MB_OK);
  CHECK(static_cast<int>(GetTickCount() - start) < 1000);
  CHECK_EQ(answer, IDOK);
  CHECK(g_handled == std::vector<WPARAM>{1});
  MSG msg{};
  CHECK(!GetMessageA(&msg, nullptr, 0, 0));
  CHECK_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  CHECK_EQ(msg.wParam, static_cast<WPARAM>(3));
}
