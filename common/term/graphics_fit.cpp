/*
 * Works out the size a picture takes inside a rectangle and averages RGBA bytes down or up to a
 * chosen size. fit multiplies in 64 bits, so the product of two 32-bit sides cannot overflow. It
 * returns zero by zero for empty input, which resample turns into an empty vector, so the result
 * of one can go straight into the other.
 */
#include "common/term/graphics_fit.h"

#include <algorithm>

namespace term::graphics {

PixelSize fit(PixelSize picture, PixelSize room) {
  // Both divisions below rely on w and h being non-zero.
  if (picture.width == 0 || picture.height == 0 || room.width == 0 || room.height == 0) return {};
  const std::uint64_t w = picture.width, h = picture.height;
  // Compare w / h with room.width / room.height without division.
  if (w * room.height <= h * room.width) {
    const std::uint64_t width = (w * room.height + h / 2) / h;
    return {static_cast<std::uint32_t>(std::clamp<std::uint64_t>(width, 1, room.width)), room.height};
  }
  // Half the divisor is added to round to nearest. 1000x1 into 10x10 gives (10 + 500) / 1000 = 0,
  // which the clamp lifts to 1.
  const std::uint64_t height = (h * room.width + w / 2) / w;
  return {room.width, static_cast<std::uint32_t>(std::clamp<std::uint64_t>(height, 1, room.height))};
}

namespace {

// Source index range [first, last) that output index `i` of `out` covers.
std::pair<std::uint32_t, std::uint32_t> span(std::uint32_t i, std::uint32_t out, std::uint32_t in) {
  const auto first = static_cast<std::uint32_t>(std::uint64_t{i} * in / out);
  const auto last = static_cast<std::uint32_t>(std::uint64_t{i + 1} * in / out);
  // When enlarging, both ends can round to the same index: 2 to 4 at i = 0 gives 0 and 0, widened
  // here to [0, 1). That keeps n above zero in resample.
  return {first, std::max(last, first + 1)};
}

}  // namespace

std::vector<std::uint8_t> resample(const RgbaView& picture, PixelSize size) {
  std::vector<std::uint8_t> out(std::size_t{size.width} * size.height * 4);
  if (out.empty() || picture.width == 0 || picture.height == 0 ||
      picture.pixels.size() / 4 / picture.width < picture.height)
    return out;
  // The copy also keeps the colour bytes of fully transparent pixels, which the averaging below
  // would set to zero.
  if (size.width == picture.width && size.height == picture.height) {
    std::copy_n(picture.pixels.begin(), out.size(), out.begin());
    return out;
  }
  const std::uint8_t* src = picture.pixels.data();
  std::uint8_t* dst = out.data();
  for (std::uint32_t y = 0; y < size.height; ++y) {
    const auto [y0, y1] = span(y, size.height, picture.height);
    for (std::uint32_t x = 0; x < size.width; ++x) {
      const auto [x0, x1] = span(x, size.width, picture.width);
      std::uint64_t r = 0, g = 0, b = 0, a = 0, n = 0;
      for (std::uint32_t sy = y0; sy < y1; ++sy) {
        const std::uint8_t* p = src + (std::size_t{sy} * picture.width + x0) * 4;
        for (std::uint32_t sx = x0; sx < x1; ++sx, p += 4) {
          r += std::uint64_t{p[0]} * p[3];
          g += std::uint64_t{p[1]} * p[3];
          b += std::uint64_t{p[2]} * p[3];
          a += p[3];
          ++n;
        }
      }
      if (a > 0) {
        dst[0] = static_cast<std::uint8_t>((r + a / 2) / a);
        dst[1] = static_cast<std::uint8_t>((g + a / 2) / a);
        dst[2] = static_cast<std::uint8_t>((b + a / 2) / a);
      } else {
        dst[0] = dst[1] = dst[2] = 0;
      }
      dst[3] = static_cast<std::uint8_t>((a + n / 2) / n);
      dst += 4;
    }
  }
  return out;
}

}  // namespace term::graphics
