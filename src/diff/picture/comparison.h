// The result of comparing two decoded pictures: plain data, deep-copyable.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "diff/content/verdict.h"
#include "diff/picture/info.h"

namespace diff::picture {

// One connected area of changed pixels and its bounding box.
struct Region {
  std::uint64_t changed_pixels = 0;
  std::uint32_t x = 0;
  std::uint32_t y = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  friend bool operator==(const Region&, const Region&) = default;
};

struct Changes {
  std::vector<Region> regions;
  std::uint64_t differing_pixels = 0;  // bytes differ, not both fully transparent
  std::uint64_t changed_pixels = 0;    // colour difference past the changed threshold
  std::uint64_t strong_pixels = 0;     // past the strong threshold
  friend bool operator==(const Changes&, const Changes&) = default;
};

struct OneSided {
  friend bool operator==(const OneSided&, const OneSided&) = default;
};

struct Pixels {
  std::uint64_t changed_pixels = 0;
  std::uint64_t total_pixels = 0;
  std::vector<Region> regions;
  std::uint64_t differing_pixels = 0;
  std::uint64_t strong_pixels = 0;
  bool layout_kept = true;
  friend bool operator==(const Pixels&, const Pixels&) = default;
};

struct Resized {
  bool aspect_kept = false;
  // The first frames scaled to the smaller size, when the aspect held and
  // neither side is an animation.
  std::optional<Pixels> scaled;
  friend bool operator==(const Resized&, const Resized&) = default;
};

// Frame numbers count from 0 in each side's own list.
struct SameFrames {
  std::uint64_t before = 0;
  std::uint64_t after = 0;
  std::uint64_t frames = 0;
  friend bool operator==(const SameFrames&, const SameFrames&) = default;
};
struct ChangedFrame {
  std::uint64_t before = 0;
  std::uint64_t after = 0;
  std::uint64_t changed_pixels = 0;
  std::vector<Region> regions;
  std::uint64_t strong_pixels = 0;
  friend bool operator==(const ChangedFrame&, const ChangedFrame&) = default;
};
struct InsertedFrames {
  std::uint64_t after = 0;
  std::uint64_t frames = 0;
  friend bool operator==(const InsertedFrames&, const InsertedFrames&) = default;
};
struct DeletedFrames {
  std::uint64_t before = 0;
  std::uint64_t frames = 0;
  friend bool operator==(const DeletedFrames&, const DeletedFrames&) = default;
};
using FrameStep = std::variant<SameFrames, ChangedFrame, InsertedFrames, DeletedFrames>;

struct FrameComparison {
  std::vector<FrameStep> steps;
  std::uint64_t total_pixels = 0;
  bool retimed = false;  // frames shown as equal differ in delay
  bool faint = false;    // some compared pair differs only below the changed threshold
  friend bool operator==(const FrameComparison&, const FrameComparison&) = default;
};

using Comparison = std::variant<OneSided, Pixels, Resized, FrameComparison>;

// "one_sided", "pixels", "resized", "frames".
std::string_view comparison_kind(const Comparison& comparison);
// "same", "changed", "inserted", "deleted".
std::string_view step_kind(const FrameStep& step);

struct PictureDiff {
  std::optional<PictureInfo> before;
  std::optional<PictureInfo> after;
  Comparison comparison;

  content::Verdict verdict() const;
  friend bool operator==(const PictureDiff&, const PictureDiff&) = default;
};

// What the steps of a frame comparison add up to.
struct FrameCounts {
  std::uint64_t same = 0;     // frames in same runs
  std::uint64_t changed = 0;  // changed steps
  std::uint64_t added = 0;    // frames inserted
  std::uint64_t removed = 0;  // frames deleted

  static FrameCounts of(const FrameComparison& frames);
  // "3 frames changed, 1 added", "1 frame removed", "no frame changed".
  std::string describe() const;
};

}  // namespace diff::picture
