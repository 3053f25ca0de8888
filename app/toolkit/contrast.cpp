#include "app/toolkit/contrast.h"

#include "app/toolkit/window_state.h"

namespace toolkit::detail {

namespace {

bool& ThemeOn() {
  static bool on = false;
  return on;
}

}  // namespace

bool ContrastThemeOn() { return ThemeOn(); }

bool ReadContrastTheme() {
  HIGHCONTRASTW setting{};
  setting.cbSize = sizeof setting;
  const bool on = SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof setting, &setting, 0) &&
                  (setting.dwFlags & HCF_HIGHCONTRASTON);
  const bool changed = on != ThemeOn();
  ThemeOn() = on;
  return changed;
}

bool TellsOfThemeChange(UINT message, WPARAM wparam) {
  return message == WM_SYSCOLORCHANGE || message == WM_THEMECHANGED ||
         (message == WM_SETTINGCHANGE && wparam == SPI_SETHIGHCONTRAST);
}

COLORREF BackgroundColour(Colour design) {
  if (!ContrastThemeOn()) return ToColorRef(design);
  return GetSysColor(design.button_face ? COLOR_BTNFACE : COLOR_WINDOW);
}

COLORREF TextColour(Colour design, Colour background) {
  if (!ContrastThemeOn()) return ToColorRef(design);
  return GetSysColor(background.button_face ? COLOR_BTNTEXT : COLOR_WINDOWTEXT);
}

COLORREF LinkColour(COLORREF design_colour) {
  return ContrastThemeOn() ? GetSysColor(COLOR_HOTLIGHT) : design_colour;
}

}  // namespace toolkit::detail
