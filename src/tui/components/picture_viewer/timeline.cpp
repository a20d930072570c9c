/*
 * Turns a picture comparison into the list of moments that playback steps through. A pixel
 * comparison gives a single moment, a frame comparison is expanded step by step in the order its
 * steps are stored, and the remaining kinds pair frames by index. The two frame counts are read
 * only in that last case.
 */
#include "tui/components/picture_viewer/timeline.h"

#include <algorithm>
#include <type_traits>

namespace tui::components::picture_viewer {

namespace dp = diff::picture;

namespace {

// Side by side frame i of each, as far as each side has frames.
std::vector<Moment> in_step(std::size_t before_frames, std::size_t after_frames) {
  std::vector<Moment> out;
  const std::size_t n = std::max(before_frames, after_frames);
  out.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    Moment m;
    if (i < before_frames) m.before = i;
    if (i < after_frames) m.after = i;
    out.push_back(std::move(m));
  }
  return out;
}

// A run of n frames becomes n moments, both indices rising together: SameFrames{0, 0, 2} appends
// 0/0 and 1/1. The last branch takes the alternative left over and reads its regions, so a new
// step kind without them needs a branch of its own.
void expand(const dp::FrameStep& step, std::vector<Moment>& out) {
  std::visit(
      [&](const auto& s) {
        using T = std::decay_t<decltype(s)>;
        if constexpr (std::is_same_v<T, dp::SameFrames>) {
          for (std::uint64_t i = 0; i < s.frames; ++i) out.push_back({s.before + i, s.after + i, {}, ""});
        } else if constexpr (std::is_same_v<T, dp::InsertedFrames>) {
          for (std::uint64_t i = 0; i < s.frames; ++i) out.push_back({std::nullopt, s.after + i, {}, "added"});
        } else if constexpr (std::is_same_v<T, dp::DeletedFrames>) {
          for (std::uint64_t i = 0; i < s.frames; ++i) out.push_back({s.before + i, std::nullopt, {}, "removed"});
        } else {
          out.push_back({s.before, s.after, s.regions, "changed"});
        }
      },
      step);
}

}  // namespace

std::vector<Moment> timeline(const dp::Comparison& comparison, std::size_t before_frames,
                             std::size_t after_frames) {
  if (const auto* pixels = std::get_if<dp::Pixels>(&comparison)) {
    return {Moment{0, 0, pixels->regions, ""}};
  }
  if (const auto* frames = std::get_if<dp::FrameComparison>(&comparison)) {
    std::vector<Moment> out;
    for (const auto& step : frames->steps) expand(step, out);
    return out;
  }
  return in_step(before_frames, after_frames);
}

}  // namespace tui::components::picture_viewer
