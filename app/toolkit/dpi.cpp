#include "app/toolkit/dpi.h"

namespace toolkit {

namespace {

// DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2 of the Windows 10 SDK.
const HANDLE kPerMonitorAwareV2 = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4));

using SetProcessDpiAwarenessContextType = BOOL(WINAPI*)(HANDLE);
using SetProcessDpiAwareType = BOOL(WINAPI*)();
using GetDpiForWindowType = UINT(WINAPI*)(HWND);
using AdjustWindowRectExForDpiType = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
using GetSystemMetricsForDpiType = int(WINAPI*)(int, UINT);

// user32 is loaded in every program with a window; nothing is loaded here.
template <typename Function>
Function User32Entry(const char* name) {
  static const HMODULE user32 = GetModuleHandleW(L"user32.dll");
  return user32 ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user32, name)))
                : nullptr;
}

}  // namespace

void DeclareDpiAwareness() {
  const auto per_monitor =
      User32Entry<SetProcessDpiAwarenessContextType>("SetProcessDpiAwarenessContext");
  if (per_monitor && per_monitor(kPerMonitorAwareV2)) return;
  if (const auto system_wide = User32Entry<SetProcessDpiAwareType>("SetProcessDPIAware")) {
    system_wide();
  }
}

int SystemDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : kDesignDpi;
  if (screen) ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : kDesignDpi;
}

int WindowDpi(HWND window) {
  static const auto for_window = User32Entry<GetDpiForWindowType>("GetDpiForWindow");
  const UINT dpi = for_window && window ? for_window(window) : 0;
  return dpi ? static_cast<int>(dpi) : SystemDpi();
}

Frame FrameAt(DWORD style, DWORD ex_style, int dpi) {
  static const auto for_dpi = User32Entry<AdjustWindowRectExForDpiType>("AdjustWindowRectExForDpi");
  RECT outer{0, 0, 0, 0};
  if (for_dpi && for_dpi(&outer, style, FALSE, ex_style, static_cast<UINT>(dpi))) {
    return {-outer.left, -outer.top, outer.right, outer.bottom};
  }
  AdjustWindowRectEx(&outer, style, FALSE, ex_style);
  Frame frame{-outer.left, -outer.top, outer.right, outer.bottom};
  // Without a frame per DPI, the system's is at its own DPI: its borders stay as they are at any
  // DPI, its title bar follows the caption font.
  const int system = SystemDpi();
  if (dpi != system && (style & WS_CAPTION) == WS_CAPTION) {
    const int caption = GetSystemMetrics(SM_CYCAPTION);
    frame.top += MulDiv(caption, dpi, system) - caption;
  }
  return frame;
}

int SystemMetricAt(int index, int dpi) {
  static const auto for_dpi = User32Entry<GetSystemMetricsForDpiType>("GetSystemMetricsForDpi");
  if (for_dpi) return for_dpi(index, static_cast<UINT>(dpi));
  const int system = SystemDpi();
  const int metric = GetSystemMetrics(index);
  return dpi == system ? metric : MulDiv(metric, dpi, system);
}

}  // namespace toolkit
