// Process tokens and their integrity levels: the program's own, through
// GetCurrentProcess, and another process's, through a handle of it.
#include "sim_state.h"

using namespace sim;
using namespace sim::detail;

namespace {

// The handle every process has for itself.
const HANDLE kCurrentProcess = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1));

struct MandatorySid {
  BYTE revision = 1;
  BYTE subAuthorityCount = 1;
  BYTE authority[6] = {0, 0, 0, 0, 0, 16};  // the mandatory label authority
  DWORD level = 0;
};

DWORD LevelOf(bool elevated) {
  return elevated ? SECURITY_MANDATORY_HIGH_RID : SECURITY_MANDATORY_MEDIUM_RID;
}

}  // namespace

namespace sim::detail {

bool CloseToken(HANDLE handle) { return W().tokens.erase(HandleValue(handle)) != 0; }

// One process per thread, as GetWindowThreadProcessId numbers them.
bool AboveTheProgram(DWORD thread) {
  return PeerElevated(1000 + thread).value_or(false) && !W().programElevated;
}

}  // namespace sim::detail

HANDLE WINAPI GetCurrentProcess() { return kCurrentProcess; }

BOOL WINAPI OpenProcessToken(HANDLE ProcessHandle, DWORD, PHANDLE TokenHandle) {
  DWORD level = 0;
  if (W().dead) return FALSE;  // the process is gone: nothing it asks for exists
  if (ProcessHandle == kCurrentProcess) {
    level = LevelOf(W().programElevated);
  } else if (const std::optional<bool> other = PeerElevated(ProcessOfHandle(ProcessHandle))) {
    level = LevelOf(*other);
  } else {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  const UINT_PTR h = NewHandle();
  W().tokens[h] = level;
  *TokenHandle = AsHandle<HANDLE>(h);
  return TRUE;
}

// Only the integrity level: a label whose SID follows it in the buffer.
BOOL WINAPI GetTokenInformation(HANDLE TokenHandle, TOKEN_INFORMATION_CLASS TokenInformationClass,
                                LPVOID TokenInformation, DWORD TokenInformationLength,
                                PDWORD ReturnLength) {
  auto token = W().tokens.find(HandleValue(TokenHandle));
  if (token == W().tokens.end() || TokenInformationClass != TokenIntegrityLevel) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const DWORD needed = sizeof(TOKEN_MANDATORY_LABEL) + sizeof(MandatorySid);
  *ReturnLength = needed;
  if (TokenInformationLength < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  auto *label = static_cast<TOKEN_MANDATORY_LABEL *>(TokenInformation);
  auto *sid = reinterpret_cast<MandatorySid *>(label + 1);
  *sid = MandatorySid{};
  sid->level = token->second;
  label->Label.Sid = sid;
  label->Label.Attributes = 0x20;  // SE_GROUP_INTEGRITY
  return TRUE;
}

PUCHAR WINAPI GetSidSubAuthorityCount(PSID pSid) {
  return &static_cast<MandatorySid *>(pSid)->subAuthorityCount;
}

PDWORD WINAPI GetSidSubAuthority(PSID pSid, DWORD) {
  return &static_cast<MandatorySid *>(pSid)->level;
}
