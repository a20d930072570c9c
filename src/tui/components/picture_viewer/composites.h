// The pictures each view is made of: outlined sides, changed areas, the
// difference, the blend and the swipe, and the cropping of a zoomed view.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "diff/picture/comparison.h"
#include "diff/picture/rgba.h"
#include "tui/components/picture_viewer/zoom.h"

namespace tui::components::picture_viewer {

using Rgb = std::array<std::uint8_t, 3>;

inline constexpr std::array<std::uint8_t, 4> kOutlineColour = {255, 20, 147, 255};

// A caption and the picture shown under it, if any.
struct Pane {
  std::string caption;
  std::optional<diff::picture::Rgba> picture;
  friend bool operator==(const Pane&, const Pane&) = default;
};

// A copy with a ring `line_width` pixels wide just outside every region.
diff::picture::Rgba outlined(std::span<const diff::picture::Region> regions, std::uint32_t line_width,
                             diff::picture::Rgba picture);
// Transparent but for the regions' own pixels, which are outlined.
diff::picture::Rgba changed_areas(std::span<const diff::picture::Region> regions, std::uint32_t line_width,
                                  const diff::picture::Rgba& picture);

// The after picture faded, with the pixels that changed in the mark colour
// when the two can be compared pixel by pixel.
Pane difference(const diff::picture::Rgba& before, diff::picture::Rgba after, Rgb mark);
// Byte by byte average; the before picture stretched to the after size.
Pane blend(const diff::picture::Rgba& before, diff::picture::Rgba after);
// Before left of the divider (percent), after right of it, split by a line.
Pane swipe(const diff::picture::Rgba& before, diff::picture::Rgba after, std::uint16_t divider,
           std::uint32_t line_width);

// The zoomed window of the picture; the picture itself at level 0.
diff::picture::Rgba cropped(diff::picture::Rgba picture, const Zoom& zoom);

// Laid over opaque white.
diff::picture::Rgba over_backdrop(diff::picture::Rgba picture);

// Outline width in picture pixels: about one column of half blocks, or two
// screen pixels of a real picture, for a pane `pane_width` cells wide.
std::uint32_t line_width(std::uint32_t canvas_width, std::uint8_t zoom_level, bool real_pixels,
                         std::uint16_t cell_width, std::uint16_t pane_width);

}  // namespace tui::components::picture_viewer
