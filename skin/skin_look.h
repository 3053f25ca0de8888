// The look the engine draws with: the skin read by the last successful attach, as GDI values.
#pragma once

#include <windows.h>

#include "skin/skin_file.h"

namespace skin {

void SetCurrentLook(const Look& look);
COLORREF ColourOf(Colour slot);
int MetricOf(Metric slot);
// A metric that is a length, at the given DPI.
int LengthOf(Metric slot, UINT dpi);

// The caption font the look asks for at the given DPI; made once per DPI and owned here, valid
// until the next SetCurrentLook.
HFONT CaptionFont(UINT dpi);

}  // namespace skin
