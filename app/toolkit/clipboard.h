// Ctrl+C in a window whose design asks for it: the window's text on the clipboard.
#pragma once

#include "app/toolkit/window_state.h"

namespace toolkit::detail {

// The title and the transparent labels' captions (WindowTextToCopy) as CF_UNICODETEXT and as
// CF_TEXT in code page 936. While another program holds the clipboard nothing happens.
void CopyWindowText(const WindowState& window);

}  // namespace toolkit::detail
