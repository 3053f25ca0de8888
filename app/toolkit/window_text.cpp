/*
 * Joins the title and non-empty captions, each ending in CR LF, with the labels sorted by top
 * edge, then left edge.
 */
#include "app/toolkit/window_text.h"

#include <algorithm>

namespace toolkit {

std::string WindowTextToCopy(std::string_view title, std::vector<LabelCaption> labels) {
  // Stable, so labels at one place keep their stacking order.
  std::stable_sort(labels.begin(), labels.end(), [](const LabelCaption& a, const LabelCaption& b) {
    return a.place.y != b.place.y ? a.place.y < b.place.y : a.place.x < b.place.x;
  });
  std::string text(title);
  text += "\r\n";
  for (const LabelCaption& label : labels) {
    if (label.caption.empty()) continue;
    text += label.caption;
    text += "\r\n";
  }
  return text;
}

}  // namespace toolkit
