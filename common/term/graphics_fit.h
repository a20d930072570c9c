// Fitting a picture into a rectangle of cells and resampling it to the
// fitted size.
#pragma once

#include <cstdint>
#include <vector>

#include "common/term/geometry.h"
#include "common/term/half_blocks.h"

namespace term::graphics {

struct PixelSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// The largest size with the picture's aspect ratio that fits `room`, up or
// down; zero when either is empty.
PixelSize fit(PixelSize picture, PixelSize room);

// `picture` at `size`: each output pixel averages the source pixels it
// covers, weighted by alpha so transparent pixels lend no colour; when
// enlarging, each takes the one source pixel under it.
std::vector<std::uint8_t> resample(const RgbaView& picture, PixelSize size);

}  // namespace term::graphics
