#include "skin/contrast_theme.h"

namespace skin {

bool ContrastThemeOn() {
  HIGHCONTRASTW setting = {};
  setting.cbSize = sizeof(setting);
  return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof(setting), &setting, 0) &&
         (setting.dwFlags & HCF_HIGHCONTRASTON);
}

bool TellsOfThemeChange(UINT message, WPARAM wparam) {
  return message == WM_SYSCOLORCHANGE || message == WM_THEMECHANGED ||
         (message == WM_SETTINGCHANGE && wparam == SPI_SETHIGHCONTRAST);
}

}  // namespace skin
