// The fonts the controls show, as recipes at a DPI: a design's font scaled from 96 DPI, and the
// system's default GUI font as Simplified Chinese Windows has it. The end-to-end driver measures
// the labels' texts with the same recipes.
#pragma once

#include <windows.h>

#include "app/toolkit/design.h"

namespace toolkit {

LOGFONTW DesignFont(const FontDesign& design, int dpi);

// The stock DEFAULT_GUI_FONT, whose character set on Simplified Chinese Windows is GB2312, at
// `dpi`. Elsewhere the stock font serves the system's own script (at 8 points where that is Latin),
// and the program's Chinese captions would come out in whatever face font linking finds, or as
// empty boxes: there it is GB2312 at 9 points. `is_stock` tells that the stock font itself is it.
LOGFONTW DefaultGuiFont(int dpi, bool* is_stock = nullptr);

}  // namespace toolkit
