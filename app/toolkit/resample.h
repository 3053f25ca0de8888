// Pictures drawn at another size than their own: a resampling of our own, the same on every
// Windows, smooth where the system's HALFTONE stretching repeats pixels (enlarging).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "app/toolkit/design.h"

namespace toolkit {

// `pixels` (rows top-down, four 8-bit channels each) resampled from `from` to `to`, each direction
// on its own: interpolated linearly between the nearest two pixels where it grows, averaged over
// the area each new pixel covers where it shrinks. Empty when a size is empty or `pixels` too
// short.
std::vector<std::uint32_t> Resample(std::span<const std::uint32_t> pixels, Size from, Size to);

// The same, in one pass, into `out` (to.width * to.height pixels, rows top-down): the rows of
// `pixels` lie `stride` pixels apart, so that a part of a larger picture is read where it lies.
// False when a size is empty.
bool ResampleInto(const std::uint32_t* pixels, std::ptrdiff_t stride, Size from, std::uint32_t* out,
                  Size to);

}  // namespace toolkit
