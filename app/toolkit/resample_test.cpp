#include "app/toolkit/resample.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace toolkit {
namespace {

using Pixels = std::vector<std::uint32_t>;

TEST(Resample, GrowsByLinearInterpolationAndShrinksByTheAreaCovered) {
  struct Case {
    const char* what;
    Pixels from;
    Size from_size, to_size;
    Pixels expected;
  } cases[] = {
      {"the same size", {0x000000, 0xFFFFFF}, {2, 1}, {2, 1}, {0x000000, 0xFFFFFF}},
      // New centres at -0.25, 0.25, 0.75 and 1.25 old pixels; the ends take the edge pixels.
      {"twice as wide", {0x000000, 0x0000FF}, {2, 1}, {4, 1}, {0x00, 0x40, 0xBF, 0xFF}},
      {"twice as high", {0x000000, 0x00FF00}, {1, 2}, {1, 4}, {0x00, 0x4000, 0xBF00, 0xFF00}},
      {"half: pairs averaged", {0x00, 0x00, 0xFF, 0xFF}, {4, 1}, {2, 1}, {0x00, 0xFF}},
      {"half: a fine pattern turns grey", {0x00, 0xFF, 0x00, 0xFF}, {4, 1}, {2, 1}, {0x80, 0x80}},
      // Each new pixel covers one and a half old ones.
      {"two thirds", {0x00, 0x00, 0xFF}, {3, 1}, {2, 1}, {0x00, 0xAA}},
      {"every channel on its own", {0xFF000000, 0x00FF0000}, {2, 1}, {1, 1}, {0x80800000}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Resample(c.from, c.from_size, c.to_size), c.expected) << c.what;
  }
}

// Sizes of the windows' pictures at 120, 144 and 192 DPI: a flat colour stays exactly that colour,
// edges included, whatever the rounding of the weights.
TEST(Resample, KeepsAFlatColourExactly) {
  const Size from{601, 46};
  const Pixels flat(static_cast<std::size_t>(from.width) * from.height, 0x1B63D4);
  for (const Size to : {Size{751, 58}, Size{902, 69}, Size{1202, 92}, Size{300, 23}}) {
    const Pixels resized = Resample(flat, from, to);
    ASSERT_EQ(resized.size(), static_cast<std::size_t>(to.width) * to.height);
    EXPECT_EQ(resized, Pixels(resized.size(), 0x1B63D4)) << to.width << "x" << to.height;
  }
}

// A part of a larger picture read where it lies gives what the part cut out gives, growing and
// shrinking.
TEST(Resample, ReadsAPartWhereItLies) {
  const Size whole{9, 7};
  Pixels pixels(static_cast<std::size_t>(whole.width) * whole.height);
  for (std::size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = static_cast<std::uint32_t>(i * 2654435761u);
  const Size part{5, 4};  // from column 3, row 2
  Pixels cut;
  for (int y = 2; y < 2 + part.height; ++y) {
    const auto row = pixels.begin() + y * whole.width + 3;
    cut.insert(cut.end(), row, row + part.width);
  }
  for (const Size to : {Size{8, 6}, Size{3, 2}, Size{12, 3}}) {
    Pixels out(static_cast<std::size_t>(to.width) * to.height);
    ASSERT_TRUE(
        ResampleInto(pixels.data() + 2 * whole.width + 3, whole.width, part, out.data(), to));
    EXPECT_EQ(out, Resample(cut, part, to)) << to.width << "x" << to.height;
  }
  Pixels none(1);
  EXPECT_FALSE(ResampleInto(pixels.data(), whole.width, part, none.data(), {0, 1}));
}

TEST(Resample, GivesNothingForAnEmptySizeOrTooFewPixels) {
  EXPECT_TRUE(Resample(Pixels{1, 2}, {0, 1}, {2, 2}).empty());
  EXPECT_TRUE(Resample(Pixels{1, 2}, {2, 1}, {0, 2}).empty());
  EXPECT_TRUE(Resample(Pixels{1, 2}, {2, 2}, {4, 4}).empty());
}

}  // namespace
}  // namespace toolkit
