// Drawing a frame's patch onto an animation canvas.
#pragma once

#include <cstdint>

#include "diff/picture/rgba.h"

namespace diff::picture {

struct Rect {
  std::uint32_t x = 0, y = 0, width = 0, height = 0;
};

enum class Blend : std::uint8_t { Source, Over };

// `patch` is rect-sized and rect lies inside the canvas.
void draw(Rgba& canvas, const Rgba& patch, Rect rect, Blend blend);
// Makes rect transparent black.
void clear(Rgba& canvas, Rect rect);

}  // namespace diff::picture
