/*
 * Builds a viewer from two decoded pictures and composes the panes of its picture views. The
 * comparison made at the start gives the timeline, whose moments name a frame on each side and the
 * regions that changed. Composing looks up those frames, marks or merges them as the view asks,
 * and crops last. Mode, zoom, divider and moment come from the key passed in, not from the
 * viewer's own fields, while titles, frames and moments are read from the viewer.
 */
#include "tui/components/picture_viewer/picture_viewer.h"

#include <algorithm>

#include <fmt/format.h>

#include "diff/picture/compare.h"

namespace tui::components::picture_viewer {

namespace dp = diff::picture;

namespace {

constexpr std::array<std::uint8_t, 4> kWhite = {255, 255, 255, 255};

// Frame indexes count from 0 and are shown from 1, so index 0 reads "frame 1". A still gets its
// title alone, whatever the index.
std::string caption(std::string_view side, const std::string& title, std::optional<std::size_t> frame,
                    bool animated) {
  if (!animated) return fmt::format("{}: {}", side, title);
  if (!frame) return fmt::format("{}: {} · no frame here", side, title);
  return fmt::format("{}: {} · frame {}", side, title, *frame + 1);
}

// Empty when the side is absent or the moment has no frame on it. An index that is given must be
// one the frames hold, as the lookup's result is dereferenced directly.
std::optional<dp::Rgba> frame_of(const std::optional<dp::Frames>& frames, std::optional<std::size_t> index) {
  if (!frames || !index) return std::nullopt;
  return *frames->pixels(*index);
}

}  // namespace

PictureViewer PictureViewer::from_decoded(std::string before_title, std::string after_title,
                                          std::optional<dp::Decoded> before, std::optional<dp::Decoded> after,
                                          term::graphics::Picker picker, std::optional<Markup> markup) {
  PictureViewer v;
  // The comparison reads both pictures through pointers, so it has to run before their frames are
  // moved out below.
  v.diff = dp::compare_decoded(before ? &*before : nullptr, after ? &*after : nullptr);
  v.before_title = std::move(before_title);
  v.after_title = std::move(after_title);
  if (before) v.before_frames = std::move(before->frames);
  if (after) v.after_frames = std::move(after->frames);
  // Needs the comparison and the moved frames in place, since the frame counts are read from the
  // viewer; an absent side counts 0.
  v.moments = timeline(v.diff.comparison, v.frame_count_before(), v.frame_count_after());
  v.picker = std::move(picker);
  // Overrides the background the caller's picker came with, so it must follow the move.
  v.picker.background = kWhite;
  v.markup = std::move(markup);
  return v;
}

// The stored index may lie past the end: index 7 on three moments gives the third. The empty case
// returns first because size() - 1 would wrap around, and its moment is static so that the
// reference stays valid.
const Moment& PictureViewer::moment() const {
  static const Moment kNone;
  if (moments.empty()) return kNone;
  return moments[std::min(playback.current, moments.size() - 1)];
}

void PictureViewer::advance_clock(Clock::time_point now) {
  advance(playback, moments, before_frames ? &*before_frames : nullptr, after_frames ? &*after_frames : nullptr,
          now);
}

std::vector<Pane> PictureViewer::composites(const Built& key) const {
  static const Moment kNone;
  const Moment& m = moments.empty() ? kNone : moments[std::min(key.moment, moments.size() - 1)];
  // A timeline of one moment counts as a still, so its captions carry no frame number.
  const bool animated = moments.size() >= 2;
  std::string before_caption = caption("before", before_title, m.before, animated);
  std::string after_caption = caption("after", after_title, m.after, animated);
  std::optional<dp::Rgba> before = frame_of(before_frames, m.before);
  std::optional<dp::Rgba> after = frame_of(after_frames, m.after);

  std::vector<Pane> panes;
  // Moves the picture out of the optional, so it can be used only once for each side.
  const auto outline = [&](std::optional<dp::Rgba>& picture) -> std::optional<dp::Rgba> {
    if (!picture) return std::nullopt;
    return outlined(m.regions, key.line_width, std::move(*picture));
  };
  // With a side missing there is nothing to merge, so any view falls back to two panes, the
  // missing side keeping its caption but no picture.
  if (!before || !after) {
    panes.push_back({std::move(before_caption), outline(before)});
    panes.push_back({std::move(after_caption), outline(after)});
  } else {
    switch (key.mode) {
      case View::SideBySide:
        panes.push_back({std::move(before_caption), outline(before)});
        panes.push_back({std::move(after_caption), outline(after)});
        break;
      case View::ChangedAreas:
        panes.push_back({before_caption + " · changed areas", changed_areas(m.regions, key.line_width, *before)});
        panes.push_back({after_caption + " · changed areas", changed_areas(m.regions, key.line_width, *after)});
        break;
      case View::Difference: panes.push_back(difference(*before, std::move(*after), key.mark_colour)); break;
      case View::Blend: panes.push_back(blend(*before, std::move(*after))); break;
      case View::Swipe: panes.push_back(swipe(*before, std::move(*after), key.divider, key.line_width)); break;
      // Adds no pane, so the result is empty when both sides are present.
      case View::Text: break;
    }
  }
  // Cropping comes after outlines, merging and the divider, which therefore apply to the whole
  // picture and not to the zoomed window.
  if (key.zoom.level > 0) {
    for (Pane& pane : panes) {
      if (pane.picture) pane.picture = cropped(std::move(*pane.picture), key.zoom);
    }
  }
  return panes;
}

}  // namespace tui::components::picture_viewer
