// The seam: the Win32 names the program calls. On Windows it is <windows.h>
// itself; elsewhere the simulated desktop declares and implements the same
// names, so the same source runs in both worlds.
#pragma once

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include "sim/sim_win32_api.h"
#endif
