// While a contrast theme is on the engine steps aside, as Windows' own visual styles do: the system
// draws frames, title bars and controls, in the theme's colours.
#pragma once

#include <windows.h>

namespace skin {

// Asked at every paint, so that windows skinned before a change follow it too.
bool ContrastThemeOn();

// The messages by which Windows tells its windows that the theme or its colours changed.
bool TellsOfThemeChange(UINT message, WPARAM wparam);

}  // namespace skin
