#include "hostlink/host_rights.h"

// アプリが管理者として実行されているため、操作できません。tobrel も管理者として実行してください
const char HostRunsAboveMessage[] =
    "\x83\x41\x83\x76\x83\x8A\x82\xAA\x8A\xC7\x97\x9D\x8E\xD2\x82\xC6\x82\xB5\x82\xC4\x8E\xC0\x8D"
    "\x73\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xE9\x82\xBD\x82\xDF\x81\x41\x91\x80\x8D\xEC\x82\xC5"
    "\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x81\x42"
    "tobrel \x82\xE0\x8A\xC7\x97\x9D\x8E\xD2\x82\xC6\x82\xB5\x82\xC4\x8E\xC0\x8D\x73\x82\xB5\x82"
    "\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2";

namespace {

// The mandatory level of a process (SECURITY_MANDATORY_*_RID), 0 when its
// token cannot be read.
DWORD IntegrityLevel(HANDLE Process) {
  HANDLE Token;
  if (!OpenProcessToken(Process, TOKEN_QUERY, &Token)) return 0;
  // The label and the SID it points to, which follows it.
  alignas(TOKEN_MANDATORY_LABEL) unsigned char Buffer[64];
  DWORD Size = 0;
  DWORD Level = 0;
  if (GetTokenInformation(Token, TokenIntegrityLevel, Buffer, sizeof Buffer, &Size)) {
    PSID Sid = reinterpret_cast<TOKEN_MANDATORY_LABEL *>(Buffer)->Label.Sid;
    if (UCHAR Count = *GetSidSubAuthorityCount(Sid)) Level = *GetSidSubAuthority(Sid, Count - 1);
  }
  CloseHandle(Token);
  return Level;
}

}  // namespace

bool RunsAboveThisProgram(HWND Window) {
  DWORD ProcessId = 0;
  GetWindowThreadProcessId(Window, &ProcessId);
  HANDLE Process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, ProcessId);
  if (!Process) return false;
  DWORD Its = IntegrityLevel(Process);
  CloseHandle(Process);
  DWORD Own = IntegrityLevel(GetCurrentProcess());
  return Own && Its > Own;
}
