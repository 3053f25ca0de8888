#include "skin/display_scale.h"

#include <cstddef>

#include "skin/dpi_functions.h"

namespace skin {
namespace {

// XP's record, as these headers give it, ends with the message font; Vista's adds one int
// (dpi_functions_check.cpp).
static_assert(sizeof(NONCLIENTMETRICSW) ==
              offsetof(NONCLIENTMETRICSW, lfMessageFont) + sizeof(LOGFONTW));
static_assert(sizeof(NonClientMetricsVista) == sizeof(NONCLIENTMETRICSW) + sizeof(int));

template <typename Function>
Function User32Function(const char* name) {
  // user32 is loaded in every process that has windows; nothing is loaded here.
  HMODULE user32 = GetModuleHandleA("user32.dll");
  // Through void (*)(), the one function type every other may be cast from without a warning.
  using AnyFunction = void (*)();
  return user32 ? reinterpret_cast<Function>(
                      reinterpret_cast<AnyFunction>(GetProcAddress(user32, name)))
                : nullptr;
}

// The session's DPI, which the plain metrics are at; it cannot change while a process runs.
UINT SystemDpi() {
  static UINT dpi = [] {
    HDC screen = GetDC(nullptr);
    int pixels = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen) ReleaseDC(nullptr, screen);
    return pixels > 0 ? static_cast<UINT>(pixels) : kDefaultDpi;
  }();
  return dpi;
}

}  // namespace

UINT WindowDpi(HWND window) {
  static auto dpi_for_window = User32Function<GetDpiForWindowFunction>("GetDpiForWindow");
  UINT dpi = dpi_for_window ? dpi_for_window(window) : 0;
  return dpi ? dpi : SystemDpi();
}

int ScaleToDpi(int pixels, UINT dpi) { return MulDiv(pixels, static_cast<int>(dpi), kDefaultDpi); }

int SystemMetricForDpi(int index, UINT dpi) {
  static auto for_dpi = User32Function<GetSystemMetricsForDpiFunction>("GetSystemMetricsForDpi");
  if (for_dpi) return for_dpi(index, dpi);
  int metric = GetSystemMetrics(index);
  return dpi == SystemDpi() ? metric : MulDiv(metric, static_cast<int>(dpi), SystemDpi());
}

bool CaptionFontForDpi(UINT dpi, LOGFONTW* font) {
  static auto for_dpi =
      User32Function<SystemParametersInfoForDpiFunction>("SystemParametersInfoForDpi");
  if (for_dpi) {
    // Only Windows that have the call read it, and they take the record at its full size.
    NonClientMetricsVista metrics = {};
    metrics.xp.cbSize = sizeof(metrics);
    if (for_dpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0, dpi)) {
      *font = metrics.xp.lfCaptionFont;
      return true;
    }
  }
  // The record as XP knows it, without Vista's last field: every later Windows takes it too. Its
  // sizes are at the session's DPI.
  NONCLIENTMETRICSW metrics = {};
  metrics.cbSize = sizeof(metrics);
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0)) return false;
  *font = metrics.lfCaptionFont;
  if (dpi != SystemDpi()) {
    font->lfHeight = MulDiv(font->lfHeight, static_cast<int>(dpi), SystemDpi());
    font->lfWidth = MulDiv(font->lfWidth, static_cast<int>(dpi), SystemDpi());
  }
  return true;
}

}  // namespace skin
