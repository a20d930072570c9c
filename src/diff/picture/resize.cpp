/*
 * Scales a picture by averaging, for each target pixel, the block of source pixels its area
 * touches, which span_of works out for one axis at a time.
 */
#include "diff/picture/resize.h"

#include <algorithm>
#include <vector>

namespace diff::picture {

namespace {

// The source span [first, last) that target cell `o` of `to` averages.
std::pair<std::uint64_t, std::uint64_t> span_of(std::uint64_t o, std::uint64_t from, std::uint64_t to) {
  // The start rounds down and the end rounds up, so neighbours may share a source pixel: 5 to 2
  // gives [0, 3) and [2, 5), with pixel 2 in both.
  const std::uint64_t first = o * from / to;
  const std::uint64_t ceil_end = ((o + 1) * from + to - 1) / to;
  return {first, std::max(ceil_end, first + 1)};
}

}  // namespace

Rgba resized(const Rgba& picture, std::uint32_t width, std::uint32_t height) {
  if (picture.width == width && picture.height == height) return picture;
  Rgba out = blank(width, height);
  const std::uint32_t W = picture.width, H = picture.height;
  if (W == 0 || H == 0) return out;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> columns(width);
  for (std::uint32_t ox = 0; ox < width; ++ox) columns[ox] = span_of(ox, W, width);
  std::uint8_t* dst = out.pixels.data();
  for (std::uint32_t oy = 0; oy < height; ++oy) {
    const auto [y0, y1] = span_of(oy, H, height);
    for (std::uint32_t ox = 0; ox < width; ++ox, dst += 4) {
      const auto [x0, x1] = columns[ox];
      std::uint64_t sum[4] = {0, 0, 0, 0};
      for (std::uint64_t y = y0; y < y1 && y < H; ++y) {
        const std::uint8_t* src = picture.pixels.data() + (y * W + x0) * 4;
        for (std::uint64_t x = x0; x < x1 && x < W; ++x, src += 4) {
          for (int c = 0; c < 4; ++c) sum[c] += src[c];
        }
      }
      // The number of pixels summed, at least 1 because no span is empty. Adding k / 2 rounds to
      // nearest: a sum of 7 over 2 pixels gives 4.
      const std::uint64_t k = (std::min<std::uint64_t>(y1, H) - y0) * (std::min<std::uint64_t>(x1, W) - x0);
      for (int c = 0; c < 4; ++c) dst[c] = static_cast<std::uint8_t>((sum[c] + k / 2) / k);
    }
  }
  return out;
}

}  // namespace diff::picture
