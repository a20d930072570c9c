/*
 * Turns RGBA pixels into half-block cells in a buffer. The drawing function rejects short pixel
 * data, clips the area to the buffer and walks the visible cells, asking the colour helper twice
 * per cell, for pixel rows 2n and 2n+1. The helper settles transparency and rows past the bottom.
 */
#include "common/term/half_blocks.h"

#include <algorithm>

namespace term::graphics {

namespace {

constexpr const char* kUpperHalf = "\u2580";

Color pixel_color(const RgbaView& picture, std::uint32_t x, std::uint32_t y,
                  const std::optional<std::array<std::uint8_t, 4>>& background) {
  // Reached for the lower half of the last cell when the height is odd: a picture 3 high fills two
  // cell rows, and the second asks for row 3.
  if (y >= picture.height) {
    if (!background) return Color::reset();
    return Color::rgb((*background)[0], (*background)[1], (*background)[2]);
  }
  const std::size_t at = (static_cast<std::size_t>(y) * picture.width + x) * 4;
  const auto* p = picture.pixels.data() + at;
  const unsigned alpha = p[3];
  if (!background) {
    if (alpha < 128) return Color::reset();
    return Color::rgb(p[0], p[1], p[2]);
  }
  const auto over = [&](unsigned fg, unsigned bg) {
    // Adding 127 rounds to nearest instead of down. White at alpha 128 over black gives (255 * 128
    // + 127) / 255 = 128.
    return static_cast<std::uint8_t>((fg * alpha + bg * (255 - alpha) + 127) / 255);
  };
  return Color::rgb(over(p[0], (*background)[0]), over(p[1], (*background)[1]), over(p[2], (*background)[2]));
}

}  // namespace

void draw_half_blocks(const RgbaView& picture, Rect area, Buffer& buffer,
                      std::optional<std::array<std::uint8_t, 4>> background) {
  // A view shorter than its size claims draws nothing rather than reading past it.
  if (picture.pixels.size() / 4 / std::max<std::uint32_t>(picture.width, 1) < picture.height) return;
  const Rect clip = area.intersection(buffer.area());
  // Where the buffer cuts the area off, the picture is cut the same way.
  const std::uint32_t dx = clip.x - area.x;
  // Counted in cells, so a cut of one row at the top skips two pixel rows.
  const std::uint32_t dy = clip.y - area.y;
  for (std::uint32_t row = 0; row < clip.height && (dy + row) * 2 < picture.height; ++row) {
    for (std::uint32_t column = 0; column < clip.width && dx + column < picture.width; ++column) {
      Cell& cell = buffer.at(static_cast<std::uint16_t>(clip.x + column), static_cast<std::uint16_t>(clip.y + row));
      cell.reset();
      cell.symbol = kUpperHalf;
      cell.fg = pixel_color(picture, dx + column, (dy + row) * 2, background);
      cell.bg = pixel_color(picture, dx + column, (dy + row) * 2 + 1, background);
    }
  }
}

}  // namespace term::graphics
