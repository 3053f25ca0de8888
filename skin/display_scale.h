// The display scale a window is drawn at, and the system's sizes at that scale. Every length of
// the look is a length on a 96-DPI screen, scaled by dpi / 96 as Windows scales (MulDiv).
#pragma once

#include <windows.h>

namespace skin {

// The window's own DPI where Windows keeps one per window (10 version 1607 and later); otherwise
// the one DPI of the session, which is what older Windows draws every window at.
UINT WindowDpi(HWND window);

// A length of a 96-DPI screen at the given DPI.
int ScaleToDpi(int pixels, UINT dpi);

// GetSystemMetrics at the given DPI.
int SystemMetricForDpi(int index, UINT dpi);

// The caption font the system gives a window at the given DPI (wide: the ANSI record spells the
// face in the system's code page, which may not name it). False when the system gives none.
bool CaptionFontForDpi(UINT dpi, LOGFONTW* font);

}  // namespace skin
