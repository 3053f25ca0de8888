// The per-DPI functions and messages of Windows 10, which the XP headers the engine is built with
// do not declare. dpi_functions_check.cpp holds each against the SDK's own.
#pragma once

#include <windows.h>

namespace skin {

using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
using GetSystemMetricsForDpiFunction = int(WINAPI*)(int, UINT);
using SystemParametersInfoForDpiFunction = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);

inline constexpr UINT kDefaultDpi = 96;
inline constexpr UINT kDpiChanged = 0x02E0;             // WM_DPICHANGED
inline constexpr UINT kDpiChangedAfterParent = 0x02E3;  // WM_DPICHANGED_AFTERPARENT

// NONCLIENTMETRICSW as Vista and later define it, with the padded border width at its end.
struct NonClientMetricsVista {
  NONCLIENTMETRICSW xp;
  int padded_border_width;
};

}  // namespace skin
