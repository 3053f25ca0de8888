#include "app/toolkit/geometry.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace toolkit {
namespace {

TEST(CentredOnScreen, SplitsTheLeftoverByIntegerDivision) {
  struct Case {
    Size screen, window;
    Point expected;
  } cases[] = {
      {{1280, 1024}, {631, 116}, {324, 454}},  // the main window
      {{1366, 768}, {637, 493}, {364, 137}},   // odd leftovers round down
      {{1024, 768}, {333, 181}, {345, 293}},
      {{640, 480}, {640, 480}, {0, 0}},
  };
  for (const Case& c : cases) {
    const Point p = CentredOnScreen(c.screen, c.window);
    EXPECT_EQ(p.x, c.expected.x) << c.screen.width << "x" << c.screen.height;
    EXPECT_EQ(p.y, c.expected.y) << c.screen.width << "x" << c.screen.height;
  }
}

TEST(FitCentred, ScalesLargerPicturesDownEvenlyAndCentresThem) {
  struct Case {
    Size box, picture;
    Rect expected;
  } cases[] = {
      // The details window's panel: 470/477 is the smaller scale, so the height fills the box
      // exactly (a floating-point product would give 469) and the width is cut to 638.
      {{640, 470}, {648, 477}, {1, 0, 638, 470}}, {{470, 470}, {477, 477}, {0, 0, 470, 470}},
      {{100, 100}, {200, 100}, {0, 25, 100, 50}},  // limited by the width
      {{100, 100}, {100, 300}, {33, 0, 33, 100}},  // limited by the height, 33.3 cut to 33
      {{101, 100}, {200, 200}, {0, 0, 100, 100}},  // half of a leftover pixel is none
      {{100, 100}, {50, 20}, {25, 40, 50, 20}},    // a picture that fits keeps its size
      {{100, 100}, {100, 100}, {0, 0, 100, 100}}, {{100, 100}, {0, 0}, {0, 0, 0, 0}},  // no picture
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FitCentred(c.box, c.picture), c.expected)
        << c.picture.width << "x" << c.picture.height << " in " << c.box.width << "x"
        << c.box.height;
  }
}

TEST(ScaleToDpi, RoundsToTheNearestPixelAHalfAwayFromZeroAsMulDiv) {
  struct Case {
    int value, dpi, expected;
  } cases[] = {
      {625, 96, 625},  {-4, 96, -4},                      // nothing changes at 96 DPI
      {625, 144, 938}, {91, 144, 137},                    // 937.5 and 136.5: halves go up
      {-4, 144, -6},   {-19, 144, -29}, {-3, 144, -5},    // and down below zero
      {16, 120, 20},   {29, 120, 36},   {327, 120, 409},  // 36.25, 408.75
      {31, 192, 62},   {0, 192, 0},     {625, 72, 469},   // smaller than the design: 468.75
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScaleToDpi(c.value, c.dpi), c.expected) << c.value << " at " << c.dpi;
    EXPECT_EQ(ScaleToDpi(c.value, c.dpi), MulDiv(c.value, c.dpi, 96)) << c.value << " at " << c.dpi;
  }
}

// The client area is the 96-DPI client area scaled; the frame is the one at the DPI.
TEST(ScaledOuterSize, ScalesTheClientAreaAndAddsTheFrameAtTheDpi) {
  const Frame wine96{3, 22, 3, 3}, wine144{3, 31, 3, 3}, wine192{3, 40, 3, 3};
  struct Case {
    Size outer;
    Frame at_dpi;
    int dpi;
    Size expected;
  } cases[] = {
      {{631, 116}, wine96, 96, {631, 116}},     // at 96 DPI the design itself
      {{631, 116}, wine144, 144, {944, 171}},   // client 625 x 91 becomes 938 x 137
      {{333, 181}, wine144, 144, {497, 268}},   // client 327 x 156 becomes 491 x 234
      {{637, 493}, wine192, 192, {1268, 979}},  // client 631 x 468 becomes 1262 x 936
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScaledOuterSize(c.outer, wine96, c.at_dpi, c.dpi).width, c.expected.width) << c.dpi;
    EXPECT_EQ(ScaledOuterSize(c.outer, wine96, c.at_dpi, c.dpi).height, c.expected.height) << c.dpi;
  }
}

TEST(KeyModifiers, CtrlShiftAltAreOneTwoFour) {
  EXPECT_EQ(KeyModifiers(false, false, false), 0);
  EXPECT_EQ(KeyModifiers(true, false, false), 1);
  EXPECT_EQ(KeyModifiers(false, true, false), 2);
  EXPECT_EQ(KeyModifiers(false, false, true), 4);
  EXPECT_EQ(KeyModifiers(true, true, true), 7);
}

}  // namespace
}  // namespace toolkit
