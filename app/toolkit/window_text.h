// What Ctrl+C copies from a window, as a message box copies its text: the title, then the captions
// of its labels in reading order. Apart from any window, so that the order can be tested.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/toolkit/design.h"

namespace toolkit {

struct LabelCaption {
  Point place;  // top-left corner in the window's client area
  std::string_view caption;
};

// The title, then every non-empty caption from top to bottom (at the same height, left to right;
// labels at the same place in stacking order), each followed by CR LF.
std::string WindowTextToCopy(std::string_view title, std::vector<LabelCaption> labels);

}  // namespace toolkit
