/*
 * Chooses how two decoded pictures are compared and fills in the matching alternative of
 * Comparison. compare_decoded tests for a missing side first, then for unequal sizes, then for
 * animation, so the pixel and frame comparisons there receive equal sizes. Unequal stills of
 * matching aspect are scaled to one size and go through the same compare as equal ones.
 */
#include "diff/picture/compare.h"

#include <algorithm>
#include <cstdlib>

#include "diff/picture/changes.h"
#include "diff/picture/frame_compare.h"
#include "diff/picture/layout.h"
#include "diff/picture/resize.h"

namespace diff::picture {

namespace {

Comparison resize_comparison(const Decoded& before, const Decoded& after) {
  const std::uint64_t bw = before.frames.width(), bh = before.frames.height();
  const std::uint64_t aw = after.frames.width(), ah = after.frames.height();
  // Cross products compare the aspect ratios without division. 100 x 50 against 201 x 100 gives
  // 10000 and 10050: the gap of 50 is under the longest side, 201, so the aspect is kept. Against
  // 100 x 51 the gap is 100, not under 100, so it is not.
  const std::uint64_t cross_a = ah * bw, cross_b = aw * bh;
  const std::uint64_t d = cross_a > cross_b ? cross_a - cross_b : cross_b - cross_a;
  const std::uint64_t t = std::max({bw, bh, aw, ah});
  Resized out;
  out.aspect_kept = d < t;
  if (out.aspect_kept && before.frames.count() < 2 && after.frames.count() < 2) {
    // The smaller area sets the common size; on a tie it is the size of `before`. Both sides go
    // through resized, which meets the equal-size check in changes.
    const bool after_smaller = bw * bh > aw * ah;
    const std::uint32_t w = static_cast<std::uint32_t>(after_smaller ? aw : bw);
    const std::uint32_t h = static_cast<std::uint32_t>(after_smaller ? ah : bh);
    const FramePixels b = before.frames.pixels(0);
    const FramePixels a = after.frames.pixels(0);
    out.scaled = compare(resized(*b, w, h), resized(*a, w, h));
  }
  return out;
}

}  // namespace

Pixels compare(const Rgba& before, const Rgba& after) {
  Changes c = changes(before, after);
  Pixels out;
  out.changed_pixels = c.changed_pixels;
  out.total_pixels = before.pixel_count();
  out.regions = std::move(c.regions);
  out.differing_pixels = c.differing_pixels;
  out.strong_pixels = c.strong_pixels;
  out.layout_kept = layout_kept(layout(before), layout(after));
  return out;
}

PictureDiff compare_decoded(const Decoded* before, const Decoded* after) {
  PictureDiff out;
  if (before) out.before = before->info;
  if (after) out.after = after->info;
  if (!before || !after) {
    out.comparison = OneSided{};
  } else if (before->frames.width() != after->frames.width() ||
             before->frames.height() != after->frames.height()) {
    out.comparison = resize_comparison(*before, *after);
  } else if (before->frames.count() < 2 && after->frames.count() < 2) {
    out.comparison = compare(*before->frames.pixels(0), *after->frames.pixels(0));
  } else {
    // Reached when at least one side is an animation, so a still can be compared with an animation
    // here.
    out.comparison = compare_frames(before->frames, after->frames);
  }
  return out;
}

}  // namespace diff::picture
