// Comparing two decoded pictures by what they show.
#pragma once

#include "diff/picture/comparison.h"
#include "diff/picture/decoded.h"
#include "diff/picture/rgba.h"

namespace diff::picture {

// A side is absent (nullptr) for an added or removed picture. Never fails;
// a failed frame worker is an internal failure.
PictureDiff compare_decoded(const Decoded* before, const Decoded* after);

// Two stills of one size: the counts, the regions and whether the coarse
// layout held.
Pixels compare(const Rgba& before, const Rgba& after);

}  // namespace diff::picture
