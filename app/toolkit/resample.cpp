#include "app/toolkit/resample.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace toolkit {

namespace {

constexpr int kWeightBits = 14;
constexpr int kWeightOne = 1 << kWeightBits;

// The source pixels one destination pixel is made of, and their weights (summing to kWeightOne).
struct Taps {
  int first = 0;
  std::vector<int> weights;
};

std::vector<Taps> TapsFor(int from, int to) {
  std::vector<Taps> all(static_cast<std::size_t>(to));
  const double step = static_cast<double>(from) / to;
  for (int i = 0; i < to; ++i) {
    std::vector<double> shares;
    int first = 0;
    if (to >= from) {
      // Pixel centres: the new pixel's centre in the old pixels, between two of them.
      const double centre = std::clamp((i + 0.5) * step - 0.5, 0.0, from - 1.0);
      first = static_cast<int>(centre);
      const double fraction = centre - first;
      shares = {1 - fraction};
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
    Taps& taps = all[static_cast<std::size_t>(i)];
    taps.first = first;
    int given = 0;
    for (double share : shares) {
      taps.weights.push_back(static_cast<int>(std::lround(share / total * kWeightOne)));
      given += taps.weights.back();
    }
    // Rounding leftovers go to the heaviest tap, so that a flat colour stays exactly flat.
    *std::max_element(taps.weights.begin(), taps.weights.end()) += kWeightOne - given;
  }
  return all;
}

std::uint32_t Mix(const std::uint32_t* line, std::ptrdiff_t stride, const Taps& taps) {
  std::uint32_t mixed = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    std::int64_t sum = 0;
    for (std::size_t k = 0; k < taps.weights.size(); ++k) {
      const std::uint32_t pixel = line[(taps.first + static_cast<std::ptrdiff_t>(k)) * stride];
      sum += std::int64_t{(pixel >> shift) & 0xFF} * taps.weights[k];
    }
    const std::int64_t channel = (sum + kWeightOne / 2) >> kWeightBits;
    mixed |= static_cast<std::uint32_t>(std::clamp<std::int64_t>(channel, 0, 255)) << shift;
  }
  return mixed;
}

}  // namespace

std::vector<std::uint32_t> Resample(std::span<const std::uint32_t> pixels, Size from, Size to) {
  if (from.width <= 0 || from.height <= 0 || to.width <= 0 || to.height <= 0 ||
      pixels.size() < static_cast<std::size_t>(from.width) * from.height) {
    return {};
  }
  const std::vector<Taps> across = TapsFor(from.width, to.width);
  const std::vector<Taps> down = TapsFor(from.height, to.height);
  std::vector<std::uint32_t> wide(static_cast<std::size_t>(to.width) * from.height);
  for (int y = 0; y < from.height; ++y) {
    const std::uint32_t* row = pixels.data() + static_cast<std::size_t>(y) * from.width;
    for (int x = 0; x < to.width; ++x) {
      wide[static_cast<std::size_t>(y) * to.width + x] = Mix(row, 1, across[x]);
    }
  }
  std::vector<std::uint32_t> result(static_cast<std::size_t>(to.width) * to.height);
  for (int x = 0; x < to.width; ++x) {
    for (int y = 0; y < to.height; ++y) {
      result[static_cast<std::size_t>(y) * to.width + x] = Mix(wide.data() + x, to.width, down[y]);
    }
  }
  return result;
}

}  // namespace toolkit
