// Comparing animations frame by frame: align by hash, compare what pairs up.
#pragma once

#include <cstddef>
#include <vector>

#include "diff/picture/comparison.h"
#include "diff/picture/frames.h"

namespace diff::picture {

// One pair of frames to compare.
struct Planned {
  std::size_t before = 0;
  std::size_t after = 0;
  friend bool operator==(const Planned&, const Planned&) = default;
};

// One Changes per pair, in order, spread over the hardware threads in
// consecutive chunks.
std::vector<Changes> compare_pairs(const std::vector<Planned>& pairs, const Frames& before,
                                   const Frames& after);

// Two pictures of one canvas size, at least one an animation.
FrameComparison compare_frames(const Frames& before, const Frames& after);

}  // namespace diff::picture
