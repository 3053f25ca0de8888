// The screen's DPI: the program says it draws at the screen's resolution itself, and the toolkit
// asks at which. The functions of newer Windows are bound at run time from user32, which every
// program has loaded, so that the program still starts on Windows XP.
#pragma once

#include <windows.h>

#include "app/toolkit/geometry.h"

namespace toolkit {

// WM_DPICHANGED and WM_GETDPISCALEDSIZE, which headers for Windows XP do not declare
// (static_assert in dpi_values.cpp).
inline constexpr UINT kDpiChangedMessage = 0x02E0;
inline constexpr UINT kGetDpiScaledSizeMessage = 0x02E4;

// Per monitor (version 2) where the system has it (Windows 10 1703 and later), system-wide where it
// does not (Vista and later); Windows XP stretches nothing and reports its DPI to every program.
// Before any window is made.
void DeclareDpiAwareness();

// The screen's DPI as the system reports it to this process: the primary monitor's under
// per-monitor awareness.
int SystemDpi();
// The DPI the window is drawn at: its monitor's where the system tells (Windows 10 1607 and later),
// the system's elsewhere.
int WindowDpi(HWND window);

// The frame and title bar the system adds to a client area of a window of this style at `dpi`.
Frame FrameAt(DWORD style, DWORD ex_style, int dpi);

// A system metric (an icon size, say) at `dpi`.
int SystemMetricAt(int index, int dpi);

}  // namespace toolkit
