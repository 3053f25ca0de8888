#include "app/toolkit/resample.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace toolkit {

namespace {

constexpr int kWeightBits = 14;
constexpr int kWeightOne = 1 << kWeightBits;
constexpr std::int32_t kHalf = kWeightOne / 2;

// For each destination pixel, the source pixels it is made of and their weights, which sum to
// kWeightOne: the destination pixel i uses weights[offset[i] .. offset[i + 1]) from first[i] on.
struct Taps {
  std::vector<int> first;
  std::vector<int> offset;
  std::vector<int> weights;
  int widest = 0;  // the most source pixels one destination pixel is made of
};

Taps TapsFor(int from, int to) {
  Taps taps;
  taps.first.reserve(static_cast<std::size_t>(to));
  taps.offset.reserve(static_cast<std::size_t>(to) + 1);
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
    taps.widest = std::max(taps.widest, static_cast<int>(shares.size()));
  }
  return taps;
}

// A channel's weighted sum back to 8 bits. The weights are never negative and sum to kWeightOne,
// so the result stays within 0..255.
inline std::uint32_t Channel(std::int32_t sum, int shift) {
  return static_cast<std::uint32_t>((sum + kHalf) >> kWeightBits) << shift;
}

// Between two pixels: `weight` of the first, the rest of kWeightOne of the second, each channel
// alike. p * w + q * (one - w) is q * one + (p - q) * w, one multiplication a channel.
inline std::uint32_t Between(std::uint32_t p, std::uint32_t q, std::int32_t weight) {
  const auto channel = [weight](std::uint32_t pc, std::uint32_t qc) {
    const std::int32_t difference = static_cast<std::int32_t>(pc) - static_cast<std::int32_t>(qc);
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(qc) +
                                      ((difference * weight + kHalf) >> kWeightBits));
  };
  return channel(p & 0xFF, q & 0xFF) | channel((p >> 8) & 0xFF, (q >> 8) & 0xFF) << 8 |
         channel((p >> 16) & 0xFF, (q >> 16) & 0xFF) << 16 | channel(p >> 24, q >> 24) << 24;
}

// Any number of pixels, `step` apart, with their weights.
inline std::uint32_t Weighted(const std::uint32_t* pixel, std::ptrdiff_t step, const int* weight,
                              int count) {
  std::int32_t sums[4] = {};
  for (int k = 0; k < count; ++k, pixel += step) {
    const std::uint32_t p = *pixel;
    for (int c = 0; c < 4; ++c)
      sums[c] += static_cast<std::int32_t>((p >> (8 * c)) & 0xFF) * weight[k];
  }
  std::uint32_t mixed = 0;
  for (int c = 0; c < 4; ++c)
    mixed |= static_cast<std::uint32_t>((sums[c] + kHalf) >> kWeightBits) << (8 * c);
  return mixed;
}

// One row across: each new pixel from the taps of `across`.
void MixRow(const std::uint32_t* row, const Taps& across, std::uint32_t* out, int width) {
  if (across.widest <= 2) {
    for (int x = 0; x < width; ++x) {
      const std::size_t i = static_cast<std::size_t>(x);
      const int at = across.offset[i];
      const std::uint32_t* pixel = row + across.first[i];
      out[x] = across.offset[i + 1] - at == 2
                   ? Between(pixel[0], pixel[1], across.weights[static_cast<std::size_t>(at)])
                   : pixel[0];
    }
    return;
  }
  for (int x = 0; x < width; ++x) {
    const std::size_t i = static_cast<std::size_t>(x);
    const int at = across.offset[i];
    out[x] =
        Weighted(row + across.first[i], 1, across.weights.data() + at, across.offset[i + 1] - at);
  }
}

// One row down: the rows across, weighted and added pixel by pixel.
void MixRows(const std::uint32_t* const* rows, const int* weights, int count, std::uint32_t* out,
             int width) {
  if (count == 2) {
    const std::uint32_t* upper = rows[0];
    const std::uint32_t* lower = rows[1];
    const std::int32_t weight = weights[0];
    for (int x = 0; x < width; ++x) out[x] = Between(upper[x], lower[x], weight);
    return;
  }
  if (count == 1) {
    std::copy(rows[0], rows[0] + width, out);
    return;
  }
  for (int x = 0; x < width; ++x) {
    std::int32_t sums[4] = {};
    for (int k = 0; k < count; ++k) {
      const std::uint32_t p = rows[k][x];
      for (int c = 0; c < 4; ++c)
        sums[c] += static_cast<std::int32_t>((p >> (8 * c)) & 0xFF) * weights[k];
    }
    std::uint32_t mixed = 0;
    for (int c = 0; c < 4; ++c)
      mixed |= static_cast<std::uint32_t>((sums[c] + kHalf) >> kWeightBits) << (8 * c);
    out[x] = mixed;
  }
}

}  // namespace

bool ResampleInto(const std::uint32_t* pixels, std::ptrdiff_t stride, Size from, std::uint32_t* out,
                  Size to) {
  if (from.width <= 0 || from.height <= 0 || to.width <= 0 || to.height <= 0) return false;
  const Taps across = TapsFor(from.width, to.width);
  const Taps down = TapsFor(from.height, to.height);
  // One pass down the new rows. Each old row is resampled across once, when a new row first needs
  // it, into a ring of as many rows as one new row is made of.
  const int ring = down.widest;
  std::vector<std::uint32_t> across_rows(static_cast<std::size_t>(ring) * to.width);
  std::vector<int> held(static_cast<std::size_t>(ring), -1);
  std::vector<const std::uint32_t*> rows(static_cast<std::size_t>(ring));
  for (int y = 0; y < to.height; ++y) {
    const int first = down.first[static_cast<std::size_t>(y)];
    const int begin = down.offset[static_cast<std::size_t>(y)];
    const int count = down.offset[static_cast<std::size_t>(y) + 1] - begin;
    for (int k = 0; k < count; ++k) {
      const int source = first + k;
      const std::size_t slot = static_cast<std::size_t>(source % ring);
      std::uint32_t* place = across_rows.data() + slot * static_cast<std::size_t>(to.width);
      if (held[slot] != source) {
        MixRow(pixels + static_cast<std::ptrdiff_t>(source) * stride, across, place, to.width);
        held[slot] = source;
      }
      rows[static_cast<std::size_t>(k)] = place;
    }
    MixRows(rows.data(), down.weights.data() + begin, count,
            out + static_cast<std::ptrdiff_t>(y) * to.width, to.width);
  }
  return true;
}

std::vector<std::uint32_t> Resample(std::span<const std::uint32_t> pixels, Size from, Size to) {
  if (from.width <= 0 || from.height <= 0 || to.width <= 0 || to.height <= 0 ||
      pixels.size() < static_cast<std::size_t>(from.width) * from.height) {
    return {};
  }
  std::vector<std::uint32_t> result(static_cast<std::size_t>(to.width) * to.height);
  ResampleInto(pixels.data(), from.width, from, result.data(), to);
  return result;
}

}  // namespace toolkit
