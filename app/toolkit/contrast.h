// The contrast theme a person chose ("High Contrast" on Windows XP to 8.1, contrast themes on 10
// and 11). While it is on, every pixel of ours comes from the system's colours, read at paint time,
// and pictures that only decorate are left out; without it the designs' own colours hold.
#pragma once

#include <windows.h>

#include "app/toolkit/design.h"

namespace toolkit::detail {

// As last read from the system: at start, and again whenever Windows tells of a change.
bool ContrastThemeOn();
// Reads the system's setting again (SPI_GETHIGHCONTRAST); true when it changed.
bool ReadContrastTheme();
// The messages by which Windows tells its windows that the theme or its colours changed.
bool TellsOfThemeChange(UINT message, WPARAM wparam);

// A background of the design as painted now: under the theme the button face stays the button
// face, and every other colour becomes the window colour.
COLORREF BackgroundColour(Colour design);
// A text of the design lying on `background`: under the theme the text colour that goes with it.
COLORREF TextColour(Colour design, Colour background);
// A link's text: the design's colour for its state, or the theme's link colour.
COLORREF LinkColour(COLORREF design_colour);

}  // namespace toolkit::detail
