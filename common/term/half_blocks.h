// Pictures as text: each cell shows two stacked pixels, the upper as the
// foreground of an upper half block and the lower as its background.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "common/term/buffer.h"

namespace term::graphics {

// Rows of RGBA pixels, four bytes each, top row first.
struct RgbaView {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::span<const std::uint8_t> pixels{};
};

// Draws `picture` from the top-left corner of `area`, clipped to it; cells
// past the picture are left alone. With a background, pixels are laid over
// it; without one, mostly transparent pixels keep the terminal's colour.
void draw_half_blocks(const RgbaView& picture, Rect area, Buffer& buffer,
                      std::optional<std::array<std::uint8_t, 4>> background = std::nullopt);

}  // namespace term::graphics
