/*
 * Turns comparison results into verdicts, names and short summaries. PictureDiff::verdict
 * dispatches on the alternative held: stills, scaled or not, are graded by pixels_kind, and
 * animations by frames_verdict. Nothing here looks at pictures; it works from the counts and steps
 * already stored in the result.
 */
#include "diff/picture/comparison.h"

#include <fmt/format.h>

namespace diff::picture {

namespace {

using content::Verdict;
using content::VerdictFlag;
using content::VerdictKind;

// The order matters: each test assumes the earlier ones failed, going from the widest count to the
// narrowest. More than half must change for Redrawn or Replaced, so 8 of 16 pixels is still
// Edited.
VerdictKind pixels_kind(const Pixels& p) {
  if (p.differing_pixels == 0) return VerdictKind::Invisible;
  if (p.changed_pixels == 0) return VerdictKind::Imperceptible;
  if (p.strong_pixels == 0) return VerdictKind::Artifacts;
  if (static_cast<double>(p.changed_pixels) > static_cast<double>(p.total_pixels) * 0.5)
    return p.layout_kept ? VerdictKind::Redrawn : VerdictKind::Replaced;
  return VerdictKind::Edited;
}

Verdict frames_verdict(const FrameComparison& f) {
  Verdict v;
  // d is the number of frames the steps cover and s how much of that is change. A changed frame
  // adds 1 to d and its changed fraction to s, so 25 of 100 pixels add 0.25; inserted and deleted
  // frames add fully to both.
  double d = 0, s = 0;
  bool runs = false, changed = false, strong = false;
  for (const FrameStep& step : f.steps) {
    if (const auto* same = std::get_if<SameFrames>(&step)) {
      d += static_cast<double>(same->frames);
    } else if (const auto* c = std::get_if<ChangedFrame>(&step)) {
      d += 1;
      s += static_cast<double>(c->changed_pixels) / static_cast<double>(std::max<std::uint64_t>(f.total_pixels, 1));
      changed = true;
      strong = strong || c->strong_pixels > 0;
    } else {
      const std::uint64_t n = std::holds_alternative<InsertedFrames>(step) ? std::get<InsertedFrames>(step).frames
                                                                           : std::get<DeletedFrames>(step).frames;
      d += static_cast<double>(n);
      s += static_cast<double>(n);
      runs = true;
    }
  }
  if (f.retimed) v.set(VerdictFlag::Timing);
  if (runs) v.set(VerdictFlag::Frames);
  // Two same frames and three inserted give d = 5 and s = 3, over 2.5, so Replaced. With no steps
  // both are 0 and the test fails.
  if (s > d / 2) v.kind = VerdictKind::Replaced;
  else if (runs || strong) v.kind = VerdictKind::Edited;
  else if (changed) v.kind = VerdictKind::Artifacts;
  else if (f.faint) v.kind = VerdictKind::Imperceptible;
  else v.kind = VerdictKind::Invisible;
  return v;
}

}  // namespace

std::string_view comparison_kind(const Comparison& comparison) {
  // The case numbers are positions in the Comparison variant, so reordering its alternatives means
  // changing them too; step_kind depends on FrameStep in the same way.
  switch (comparison.index()) {
    case 0: return "one_sided";
    case 1: return "pixels";
    case 2: return "resized";
    default: return "frames";
  }
}

std::string_view step_kind(const FrameStep& step) {
  switch (step.index()) {
    case 0: return "same";
    case 1: return "changed";
    case 2: return "inserted";
    default: return "deleted";
  }
}

content::Verdict PictureDiff::verdict() const {
  Verdict v;
  if (std::holds_alternative<OneSided>(comparison)) {
    v.kind = VerdictKind::Edited;
  } else if (const auto* p = std::get_if<Pixels>(&comparison)) {
    v.kind = pixels_kind(*p);
  } else if (const auto* r = std::get_if<Resized>(&comparison)) {
    // `scaled` is empty when the aspect was lost or a side is an animation; an animation with its
    // aspect kept is therefore Edited with the Resized flag.
    v.kind = r->scaled ? pixels_kind(*r->scaled) : VerdictKind::Edited;
    v.set(r->aspect_kept ? VerdictFlag::Resized : VerdictFlag::Canvas);
  } else {
    v = frames_verdict(std::get<FrameComparison>(comparison));
  }
  return v;
}

FrameCounts FrameCounts::of(const FrameComparison& frames) {
  FrameCounts c;
  for (const FrameStep& step : frames.steps) {
    if (const auto* same = std::get_if<SameFrames>(&step)) c.same += same->frames;
    else if (std::holds_alternative<ChangedFrame>(step)) ++c.changed;
    else if (const auto* ins = std::get_if<InsertedFrames>(&step)) c.added += ins->frames;
    else c.removed += std::get<DeletedFrames>(step).frames;
  }
  return c;
}

std::string FrameCounts::describe() const {
  std::string out;
  const std::pair<std::uint64_t, const char*> items[] = {
      {changed, "changed"}, {added, "added"}, {removed, "removed"}};
  for (const auto& [count, label] : items) {
    if (count == 0) continue;
    // Only the first item printed carries the noun, and its count alone picks singular or plural:
    // 2 added and 1 removed read "2 frames added, 1 removed".
    if (out.empty()) out = fmt::format("{} {} {}", count, count == 1 ? "frame" : "frames", label);
    else out += fmt::format(", {} {}", count, label);
  }
  return out.empty() ? "no frame changed" : out;
}

}  // namespace diff::picture
