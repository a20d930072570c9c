/*
 * Applies a patch to a canvas or blanks part of it, row by row, directly in the canvas bytes. draw
 * either copies rows or blends pixel by pixel through over; neither draw nor clear checks that the
 * rectangle fits.
 */
#include "diff/picture/composite.h"

#include <cstring>

namespace diff::picture {

namespace {

// Straight-alpha "over".
void over(std::uint8_t* dst, const std::uint8_t* src) {
  const unsigned sa = src[3];
  if (sa == 255) {
    std::memcpy(dst, src, 4);
    return;
  }
  // Returning here also keeps oa above 0 for the division below. Over an opaque pixel, sa = 128
  // gives da = 127 and oa = 255, so the result stays opaque.
  if (sa == 0) return;
  const unsigned da = dst[3] * (255 - sa) / 255;
  const unsigned oa = sa + da;
  for (int c = 0; c < 3; ++c) dst[c] = static_cast<std::uint8_t>((src[c] * sa + dst[c] * da + oa / 2) / oa);
  dst[3] = static_cast<std::uint8_t>(oa);
}

}  // namespace

void draw(Rgba& canvas, const Rgba& patch, Rect rect, Blend blend) {
  // A canvas of no width has no row to point into.
  if (rect.width == 0) return;
  for (std::uint32_t y = 0; y < rect.height; ++y) {
    std::uint8_t* dst = canvas.pixels.data() + ((std::size_t{rect.y} + y) * canvas.width + rect.x) * 4;
    const std::uint8_t* src = patch.pixels.data() + std::size_t{y} * rect.width * 4;
    // Source copies alpha as well, so transparent patch pixels erase what the canvas held.
    if (blend == Blend::Source) {
      std::memcpy(dst, src, std::size_t{rect.width} * 4);
      continue;
    }
    for (std::uint32_t x = 0; x < rect.width; ++x) over(dst + 4 * x, src + 4 * x);
  }
}

void clear(Rgba& canvas, Rect rect) {
  if (rect.width == 0) return;
  for (std::uint32_t y = 0; y < rect.height; ++y) {
    std::uint8_t* dst = canvas.pixels.data() + ((std::size_t{rect.y} + y) * canvas.width + rect.x) * 4;
    std::memset(dst, 0, std::size_t{rect.width} * 4);
  }
}

}  // namespace diff::picture
