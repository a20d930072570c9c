/*
 * Draws the viewer in two stages: composing the panes, which is costly, and placing them in the
 * buffer, which happens on each call. The composed panes are kept in `built` beside the key they
 * were made from, and are composed again only when a new key differs. In the text view with
 * markup, the text diff draws instead and the cache is left alone.
 */
#include <algorithm>

#include <fmt/format.h>

#include "common/term/block.h"
#include "common/term/layout.h"
#include "tui/components/picture_viewer/half_blocks_only.h"
#include "tui/components/picture_viewer/picture_viewer.h"

namespace tui::components::picture_viewer {

namespace {

// Replaces the viewer's own picker while half blocks are forced, so the detected protocol and cell
// size play no part.
term::graphics::Picker half_block_picker() {
  term::graphics::Picker picker;
  picker.protocol = term::graphics::Protocol::HalfBlocks;
  picker.cell = {10, 20};
  picker.background = std::array<std::uint8_t, 4>{255, 255, 255, 255};
  picker.in_tmux = term::graphics::in_tmux_from_environment();
  return picker;
}

}  // namespace

std::vector<term::Rect> PictureViewer::pane_areas(term::Rect area) const {
  if (mode == View::SideBySide || mode == View::ChangedAreas) {
    // Both panes get the rounded-down half: a width of 81 gives 40 and 40, and the last column
    // stays empty.
    const auto half = static_cast<std::uint16_t>(area.width / 2);
    return term::split(area, term::Direction::Horizontal,
                       {term::Constraint::length(half), term::Constraint::length(half)});
  }
  return {area};
}

// Gathers the values that decide whether the composed panes can be reused. The area enters only
// through the line width, so a resize that leaves that number alone keeps the cache.
Built PictureViewer::key_for(term::Rect first_pane, Rgb mark_colour) const {
  const bool half_blocks = HALF_BLOCKS_ONLY.load();
  // The wider of the two sides sets the canvas, and 1 stands in when both are missing.
  std::uint32_t canvas = 0;
  if (before_frames) canvas = std::max(canvas, before_frames->width());
  if (after_frames) canvas = std::max(canvas, after_frames->width());
  if (!before_frames && !after_frames) canvas = 1;
  const bool real_pixels = !half_blocks && picker.protocol != term::graphics::Protocol::HalfBlocks;
  return Built{
      .moment = playback.current,
      .line_width = line_width(canvas, zoom.level, real_pixels, picker.cell.width, first_pane.width),
      .divider = divider,
      .zoom = zoom,
      .mark_colour = mark_colour,
      .mode = mode,
      .half_blocks = half_blocks,
  };
}

void PictureViewer::draw(term::Buffer& buffer, term::Rect area, Rgb mark_colour) {
  draw(buffer, area, mark_colour, Clock::now());
}

void PictureViewer::draw(term::Buffer& buffer, term::Rect area, Rgb mark_colour, Clock::time_point now) {
  // Must come before the key is made, since it can change the current moment, which is part of the
  // key.
  advance_clock(now);
  if (mode == View::Text && markup) {
    markup->view().draw(buffer, area, fmt::format("{} -> {}", before_title, after_title));
    return;
  }
  const std::vector<term::Rect> areas = pane_areas(area);
  const Built key = key_for(areas.front(), mark_colour);
  if (!built || built->first != key) {
    const term::graphics::Picker drawing_picker = key.half_blocks ? half_block_picker() : picker;
    std::vector<PreparedPane> prepared;
    for (Pane& pane : composites(key)) {
      PreparedPane p{std::move(pane.caption), std::nullopt};
      if (pane.picture) {
        diff::picture::Rgba opaque = over_backdrop(std::move(*pane.picture));
        p.picture.emplace(opaque.width, opaque.height, std::move(opaque.pixels), drawing_picker);
      }
      prepared.push_back(std::move(p));
    }
    built.emplace(key, std::move(prepared));
  }
  auto& panes = built->second;
  // Panes and areas are counted separately, so the loop stops at the shorter list.
  for (std::size_t i = 0; i < std::min(panes.size(), areas.size()); ++i) {
    const term::Block block = term::Block::bordered().titled(term::Line(panes[i].caption));
    block.render(areas[i], buffer);
    const term::Rect inner = block.inner(areas[i]);
    if (panes[i].picture) {
      panes[i].picture->draw(buffer, inner);
    } else if (!inner.empty()) {
      buffer.set_stringn(inner.x, inner.y, "nothing", inner.width, term::Style{});
    }
  }
}

}  // namespace tui::components::picture_viewer
