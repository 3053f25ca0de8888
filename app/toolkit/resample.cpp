#include "app/toolkit/resample.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace toolkit {

namespace {

constexpr int kWeightBits = 14;
constexpr int kWeightOne = 1 << kWeightBits;

// For each destination pixel, the source pixels it is made of and their weights, which sum to
// kWeightOne: the destination pixel i uses weights[offset[i] .. offset[i + 1]) from first[i] on.
struct Taps {
  std::vector<int> first;
  std::vector<int> offset;
  std::vector<int> weights;
};

Taps TapsFor(int from, int to) {
  Taps taps;
  taps.offset.push_back(0);
  const double step = static_cast<double>(from) / to;
  std::vector<double> shares;
  for (int i = 0; i < to; ++i) {
    shares.clear();
    int first = 0;
    if (to >= from) {
      // Pixel centres: the new pixel's centre in the old pixels, between two of them.
      const double centre = std::clamp((i + 0.5) * step - 0.5, 0.0, from - 1.0);
      first = static_cast<int>(centre);
      const double fraction = centre - first;
      shares.push_back(1 - fraction);
      if (first + 1 < from) shares.push_back(fraction);
    } else {
      const double begin = i * step;
      const double end = (i + 1) * step;
      first = static_cast<int>(begin);
      for (int j = first; j < from && j < end; ++j) {
        shares.push_back(std::min<double>(end, j + 1) - std::max<double>(begin, j));
      }
    }
    double total = 0;
    for (double share : shares) total += share;
    const std::size_t heaviest =
        taps.weights.size() +
        static_cast<std::size_t>(std::max_element(shares.begin(), shares.end()) - shares.begin());
    int given = 0;
    for (double share : shares) {
      taps.weights.push_back(static_cast<int>(std::lround(share / total * kWeightOne)));
      given += taps.weights.back();
    }
    // Rounding leftovers go to the heaviest tap, so that a flat colour stays exactly flat.
    taps.weights[heaviest] += kWeightOne - given;
    taps.first.push_back(first);
    taps.offset.push_back(static_cast<int>(taps.weights.size()));
  }
  return taps;
}

// The four channels at once: each sum stays below 2^22 (255 times kWeightOne).
std::uint32_t Mix(const std::uint32_t* line, std::ptrdiff_t stride, const Taps& taps, int i) {
  std::int32_t sums[4] = {};
  const std::uint32_t* pixel = line + taps.first[i] * stride;
  for (int k = taps.offset[i]; k < taps.offset[i + 1]; ++k, pixel += stride) {
    const std::int32_t weight = taps.weights[k];
    sums[0] += static_cast<std::int32_t>(*pixel & 0xFF) * weight;
    sums[1] += static_cast<std::int32_t>((*pixel >> 8) & 0xFF) * weight;
    sums[2] += static_cast<std::int32_t>((*pixel >> 16) & 0xFF) * weight;
    sums[3] += static_cast<std::int32_t>(*pixel >> 24) * weight;
  }
  std::uint32_t mixed = 0;
  for (int channel = 0; channel < 4; ++channel) {
    const std::int32_t value = (sums[channel] + kWeightOne / 2) >> kWeightBits;
    mixed |= static_cast<std::uint32_t>(std::clamp(value, 0, 255)) << (8 * channel);
  }
  return mixed;
}

}  // namespace

std::vector<std::uint32_t> Resample(std::span<const std::uint32_t> pixels, Size from, Size to) {
  if (from.width <= 0 || from.height <= 0 || to.width <= 0 || to.height <= 0 ||
      pixels.size() < static_cast<std::size_t>(from.width) * from.height) {
    return {};
  }
  const Taps across = TapsFor(from.width, to.width);
  const Taps down = TapsFor(from.height, to.height);
  std::vector<std::uint32_t> wide(static_cast<std::size_t>(to.width) * from.height);
  for (int y = 0; y < from.height; ++y) {
    const std::uint32_t* row = pixels.data() + static_cast<std::size_t>(y) * from.width;
    for (int x = 0; x < to.width; ++x) {
      wide[static_cast<std::size_t>(y) * to.width + x] = Mix(row, 1, across, x);
    }
  }
  std::vector<std::uint32_t> result(static_cast<std::size_t>(to.width) * to.height);
  for (int y = 0; y < to.height; ++y) {
    for (int x = 0; x < to.width; ++x) {
      result[static_cast<std::size_t>(y) * to.width + x] = Mix(wide.data() + x, to.width, down, y);
    }
  }
  return result;
}

}  // namespace toolkit
