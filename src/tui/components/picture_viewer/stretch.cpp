#include "tui/components/picture_viewer/stretch.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tui::components::picture_viewer {

namespace dp = diff::picture;

namespace {

// The source pixels one target pixel draws on, with their weights.
struct Taps {
  std::uint32_t first = 0;
  std::vector<float> weights;
};

// Shrinking widens the triangle so every source pixel still counts.
std::vector<Taps> taps(std::uint32_t from, std::uint32_t to) {
  const double ratio = static_cast<double>(from) / to;
  const double scale = std::max(ratio, 1.0);
  const double support = scale;
  std::vector<Taps> out(to);
  for (std::uint32_t o = 0; o < to; ++o) {
    const double centre = (o + 0.5) * ratio;
    const auto lo = static_cast<std::int64_t>(std::floor(centre - support));
    const auto hi = static_cast<std::int64_t>(std::ceil(centre + support));
    const std::int64_t first = std::clamp<std::int64_t>(lo, 0, from - 1);
    const std::int64_t last = std::clamp<std::int64_t>(hi, first + 1, from);
    Taps& t = out[o];
    t.first = static_cast<std::uint32_t>(first);
    double sum = 0;
    for (std::int64_t i = first; i < last; ++i) {
      const double w = std::max(0.0, 1.0 - std::abs((i + 0.5 - centre) / scale));
      t.weights.push_back(static_cast<float>(w));
      sum += w;
    }
    if (sum <= 0) {
      // Only reached at the very edge: take the nearest pixel.
      t.weights.assign(t.weights.size(), 0.0f);
      t.weights[0] = 1.0f;
    } else {
      for (float& w : t.weights) w = static_cast<float>(w / sum);
    }
  }
  return out;
}

std::uint8_t to_byte(float v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

}  // namespace

dp::Rgba stretched(const dp::Rgba& picture, std::uint32_t width, std::uint32_t height) {
  if (picture.width == width && picture.height == height) return picture;
  dp::Rgba out = dp::blank(width, height);
  const std::uint32_t W = picture.width, H = picture.height;
  if (W == 0 || H == 0 || width == 0 || height == 0) return out;
  // Each target row: the source rows blended down into one row of floats,
  // then that row resampled across; memory stays at one source row.
  const auto across = taps(W, width);
  const auto down = taps(H, height);
  std::vector<float> row(std::size_t{W} * 4);
  for (std::uint32_t y = 0; y < height; ++y) {
    std::fill(row.begin(), row.end(), 0.0f);
    const Taps& v = down[y];
    for (std::size_t k = 0; k < v.weights.size(); ++k) {
      const std::uint8_t* src = picture.pixels.data() + (std::size_t{v.first} + k) * W * 4;
      const float w = v.weights[k];
      for (std::size_t i = 0; i < row.size(); ++i) row[i] += w * src[i];
    }
    std::uint8_t* dst = out.pixels.data() + std::size_t{y} * width * 4;
    for (std::uint32_t x = 0; x < width; ++x, dst += 4) {
      const Taps& t = across[x];
      float acc[4] = {0, 0, 0, 0};
      for (std::size_t k = 0; k < t.weights.size(); ++k) {
        const float* p = row.data() + (std::size_t{t.first} + k) * 4;
        for (int c = 0; c < 4; ++c) acc[c] += t.weights[k] * p[c];
      }
      for (int c = 0; c < 4; ++c) dst[c] = to_byte(acc[c]);
    }
  }
  return out;
}

}  // namespace tui::components::picture_viewer
