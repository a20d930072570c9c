// Reducing a picture to the 256 colours a sixel image may use, by median
// cut over a histogram of 15-bit colours.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "common/term/half_blocks.h"

namespace term::graphics {

struct Palette {
  // At most 256 colours, each the mean of the pixels given to it.
  std::vector<std::array<std::uint8_t, 3>> colours;
  // Each pixel's colour; meaningless for pixels under half alpha, which
  // the palette ignores.
  std::vector<std::uint8_t> indices;
};

// A picture with at most 256 colours apart in 15 bits keeps them exactly.
Palette quantise(const RgbaView& picture);

}  // namespace term::graphics
