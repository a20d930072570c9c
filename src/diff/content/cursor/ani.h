// Windows animated cursors (RIFF "ACON"): their icons and the steps that
// show them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "common/error.h"
#include "diff/content/cursor/frame.h"

namespace diff::content::cursor {

struct AniSteps {
  // The icons, all of the first one's size.
  std::vector<Frame> pictures;
  // (picture index, delay in milliseconds) in display order.
  std::vector<std::pair<std::size_t, std::uint32_t>> steps;
};

// Decodes one icon chunk (an icon or cursor directory) to RGBA.
using IconDecoder = std::function<common::Result<Frame>(std::string_view chunk)>;

// Reads the header, sequence, rates and icons, bounding the steps and the
// picture bytes; the icons' own errors pass through unchanged.
common::Result<AniSteps> read_ani(std::string_view bytes, const IconDecoder& decode_icon);

// `frame` sampled to width x height by nearest neighbour.
Frame resized(const Frame& frame, std::uint32_t width, std::uint32_t height);

}  // namespace diff::content::cursor
