// Every changed picture member of a container pair at once: each shrunk
// into a square cell of one near-square grid, one composite per side.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "diff/content/container.h"
#include "diff/content/container/member_diff.h"
#include "diff/picture/decoded.h"
#include "diff/picture/rgba.h"

namespace tui::components::member_viewer {

// Changed rows past this many are never opened.
inline constexpr std::size_t kGridRows = 400;
inline constexpr std::uint32_t kMaxCell = 128;

struct GridItem {
  std::optional<diff::picture::Rgba> before;
  std::optional<diff::picture::Rgba> after;
};

// The first frame of an opened member, when it is a picture.
std::optional<diff::picture::Rgba> thumbnail(diff::content::container::MemberContent content);

// The changed rows' thumbnails, in row order; rows with no picture on
// either side are left out.
std::vector<GridItem> grid_items(std::span<const diff::content::container::Aligned> rows,
                                 const diff::content::container::Container* before,
                                 const diff::content::container::Container* after);

struct GridLayout {
  std::uint32_t cell = 0;
  std::uint32_t columns = 0;
  std::uint32_t rows = 0;
};
GridLayout grid_layout(std::span<const GridItem> items);

// One side's composite as a single-frame picture; none when it cannot be
// made one.
std::optional<diff::picture::Decoded> grid_composite(std::span<const GridItem> items, const GridLayout& layout,
                                                     bool after_side);

}  // namespace tui::components::member_viewer
