// The arithmetic of placing windows and pictures, apart from any window so that it can be tested.
#pragma once

#include "app/toolkit/design.h"

namespace toolkit {

struct Rect {
  int x;
  int y;
  int width;
  int height;

  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// Top-left corner that centres a window of outer size `window` on a screen, by integer division.
Point CentredOnScreen(Size screen, Size window);

// Where a picture lands in a box that draws it centred and, when larger, scaled down evenly:
// scale = min(box width / picture width, box height / picture height), each side cut to whole
// pixels, the leftover split in half. A picture that fits keeps its natural size.
Rect FitCentred(Size box, Size picture);

// Designs are in pixels of a screen of 96 DPI (100 %).
inline constexpr int kDesignDpi = 96;

// A design length at `dpi`: value * dpi / 96 rounded to the nearest whole pixel, a half away from
// zero, as MulDiv rounds.
int ScaleToDpi(int value, int dpi);
Point ScaleToDpi(Point point, int dpi);
Size ScaleToDpi(Size size, int dpi);

// What a window's frame and title bar take from each side of its outer rectangle.
struct Frame {
  int left;
  int top;
  int right;
  int bottom;
};

// A window's outer size at `dpi`: its client area is the design's 96-DPI client area (the design's
// outer size less the frame at 96 DPI) scaled, and around it the frame the system draws at `dpi`.
Size ScaledOuterSize(Size design_outer, const Frame& frame_at_96, const Frame& frame_at_dpi,
                     int dpi);

// The modifier bits (kCtrl, kShift, kAlt) of a key press.
int KeyModifiers(bool ctrl, bool shift, bool alt);

}  // namespace toolkit
