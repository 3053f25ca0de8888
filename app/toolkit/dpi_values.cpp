// The DPI numbers the toolkit keeps for the Windows XP headers it is built with, held to the
// headers of current Windows: a wrong copy stops the build.
#undef _WIN32_WINNT
#undef WINVER
#define _WIN32_WINNT 0x0A00
#define WINVER 0x0A00
#include <windows.h>

#include "app/toolkit/dpi.h"

static_assert(toolkit::kDpiChangedMessage == WM_DPICHANGED);
static_assert(toolkit::kGetDpiScaledSizeMessage == WM_GETDPISCALEDSIZE);
