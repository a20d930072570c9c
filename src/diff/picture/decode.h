// Turning the bytes of a picture into its summary and its RGBA frames.
#pragma once

#include <optional>
#include <string_view>
#include <utility>

#include "common/error.h"
#include "diff/picture/allowance.h"
#include "diff/picture/decoded.h"

namespace diff::picture {

// `scale` applies to SVG input only.
common::Result<Decoded> decode_at(std::string_view bytes, float scale = 1.0f);

struct DecodedPair {
  std::optional<Decoded> first;
  std::optional<Decoded> second;
  // What the pair's headers declared, held from the process's picture
  // allowance until the pair goes.
  Admission held;
};

// Both sides at one raster scale, the before side on a worker thread; an
// empty side is absent. Either side's failure fails the pair. Waits first
// while other pairs hold the picture allowance.
common::Result<DecodedPair> decode_pair(std::string_view before, std::string_view after);

// The scale shared by a pair: above 1 only when every non-empty side is a
// small self-contained SVG, so that the larger longest side becomes 256.
float raster_scale(std::string_view before, std::string_view after);

}  // namespace diff::picture
