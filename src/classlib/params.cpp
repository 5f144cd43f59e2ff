#include "classlib/params.h"

#include "winsys.h"

std::vector<AnsiString> SplitCommandLine(const char *Line) {
  std::vector<AnsiString> Params;
  const unsigned char *P = reinterpret_cast<const unsigned char *>(Line);
  for (;;) {
    for (;;) {
      while (*P != 0 && *P <= ' ') P++;
      if (P[0] == '"' && P[1] == '"') P += 2;
      else
        break;
    }
    if (*P == 0) break;
    AnsiString Param;
    while (*P > ' ') {
      if (*P == '"') {
        P++;
        while (*P != 0 && *P != '"') Param += static_cast<char>(*P++);
        if (*P != 0) P++;
      } else {
        Param += static_cast<char>(*P++);
      }
    }
    Params.push_back(Param);
  }
  return Params;
}

int ParamCount() {
  std::vector<AnsiString> Params = SplitCommandLine(GetCommandLineA());
  return Params.empty() ? 0 : static_cast<int>(Params.size()) - 1;
}

AnsiString ParamStr(int Index) {
  if (Index == 0) {
    char Path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, Path, sizeof Path);
    return Path;
  }
  std::vector<AnsiString> Params = SplitCommandLine(GetCommandLineA());
  if (Index < 0 || static_cast<size_t>(Index) >= Params.size()) return "";
  return Params[static_cast<size_t>(Index)];
}
