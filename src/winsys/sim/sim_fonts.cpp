// Fonts: handles that remember how they were created.
#include "sim_state.h"

using namespace sim::detail;

namespace sim {

int LiveFonts() {
  int count = 0;
  for (const auto &entry : W().fonts) count += entry.second.alive ? 1 : 0;
  return count;
}

}  // namespace sim

HFONT WINAPI CreateFontA(int cHeight, int, int, int, int, DWORD, DWORD, DWORD, DWORD iCharSet,
                         DWORD, DWORD, DWORD, DWORD, LPCSTR pszFaceName) {
  const UINT_PTR h = NewHandle();
  FontRec &font = W().fonts[h];
  font.face = pszFaceName != nullptr ? pszFaceName : "";
  font.height = cHeight;
  font.charSet = iCharSet;
  return AsHandle<HFONT>(h);
}

BOOL WINAPI DeleteObject(HGDIOBJ ho) {
  auto it = W().fonts.find(HandleValue(ho));
  if (it == W().fonts.end() || !it->second.alive) return FALSE;
  it->second.alive = false;
  return TRUE;
}
