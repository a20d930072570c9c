// Bounds on what one picture may decode to.
#pragma once

#include <cstdint>

#include "common/error.h"

namespace diff::picture {

inline constexpr std::uint64_t kCanvasBytes = 536870912;
inline constexpr std::uint64_t kMaxFrames = 100000;
inline constexpr std::uint64_t kAnimationBytes = 4294967296;

// Fails with "a {w}x{h} canvas, past {limit} bytes" when w * h * 4 passes
// the canvas limit.
common::Result<void> check_canvas(std::uint64_t width, std::uint64_t height);

}  // namespace diff::picture
