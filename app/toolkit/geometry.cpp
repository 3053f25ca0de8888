#include "app/toolkit/geometry.h"

#include <cstdint>

namespace toolkit {

Point CentredOnScreen(Size screen, Size window) {
  return {(screen.width - window.width) / 2, (screen.height - window.height) / 2};
}

Rect FitCentred(Size box, Size picture) {
  if (picture.width <= 0 || picture.height <= 0) return {0, 0, 0, 0};
  int width = picture.width;
  int height = picture.height;
  if (width > box.width || height > box.height) {
    // Exact rational arithmetic: the limiting side comes out as the box's side, with no
    // floating-point rounding taking a pixel off it.
    const std::int64_t by_width = std::int64_t{box.width} * picture.height;
    const std::int64_t by_height = std::int64_t{box.height} * picture.width;
    if (by_width <= by_height) {
      width = box.width;
      height = static_cast<int>(by_width / picture.width);
    } else {
      height = box.height;
      width = static_cast<int>(by_height / picture.height);
    }
  }
  return {(box.width - width) / 2, (box.height - height) / 2, width, height};
}

int ScaleToDpi(int value, int dpi) {
  const std::int64_t product = std::int64_t{value} * dpi;
  const std::int64_t half = kDesignDpi / 2;
  return static_cast<int>(product >= 0 ? (product + half) / kDesignDpi
                                       : (product - half) / kDesignDpi);
}

Point ScaleToDpi(Point point, int dpi) {
  return {ScaleToDpi(point.x, dpi), ScaleToDpi(point.y, dpi)};
}

Size ScaleToDpi(Size size, int dpi) {
  return {ScaleToDpi(size.width, dpi), ScaleToDpi(size.height, dpi)};
}

Size ScaledOuterSize(Size design_outer, const Frame& frame_at_96, const Frame& frame_at_dpi,
                     int dpi) {
  const Size client96{design_outer.width - frame_at_96.left - frame_at_96.right,
                      design_outer.height - frame_at_96.top - frame_at_96.bottom};
  const Size client = ScaleToDpi(client96, dpi);
  return {client.width + frame_at_dpi.left + frame_at_dpi.right,
          client.height + frame_at_dpi.top + frame_at_dpi.bottom};
}

int KeyModifiers(bool ctrl, bool shift, bool alt) {
  return (ctrl ? kCtrl : 0) | (shift ? kShift : 0) | (alt ? kAlt : 0);
}

}  // namespace toolkit
