/*
 * Turns the changed rows of a container diff into two pictures laid out alike, one for each side.
 * grid_items opens both members of a changed row and keeps their thumbnails, grid_layout sizes one
 * grid from both sides of the items, and grid_composite draws one side into it. Both composites
 * need the same items and layout, since an item's index alone picks its cell and so keeps its
 * before and after pictures in matching places.
 */
#include "tui/components/member_viewer/picture_grid.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "diff/content/content_diff.h"
#include "diff/picture/composite.h"
#include "diff/picture/decode.h"
#include "diff/picture/frames.h"
#include "diff/picture/resize.h"

namespace tui::components::member_viewer {

namespace container = diff::content::container;
using diff::picture::Rgba;

std::optional<Rgba> thumbnail(container::MemberContent content) {
  if (auto* picture = std::get_if<container::PictureContent>(&content)) {
    return *picture->decoded.frames.pixels(0);
  }
  const auto* bytes = std::get_if<container::BytesContent>(&content);
  if (bytes == nullptr) return std::nullopt;
  // Pairing the bytes with nothing asks whether they are a picture format.
  if (diff::content::pair_kind(bytes->bytes, {}).kind != diff::content::PairKind::Kind::Picture) return std::nullopt;
  auto decoded = diff::picture::decode_at(bytes->bytes, 1.0f);
  // A recognised format can still hold broken data, and a failed decode counts as no picture, not
  // as an error.
  if (!decoded) return std::nullopt;
  return *decoded->frames.pixels(0);
}

std::vector<GridItem> grid_items(std::span<const container::Aligned> rows, const container::Container* before,
                                 const container::Container* after) {
  std::vector<GridItem> items;
  std::size_t changed = 0;
  auto side = [](const container::Container* c, std::optional<std::size_t> index) -> std::optional<Rgba> {
    if (c == nullptr || !index) return std::nullopt;
    auto opened = c->open(*index);
    if (!opened) return std::nullopt;
    return thumbnail(std::move(*opened));
  };
  for (const container::Aligned& row : rows) {
    if (row.status != container::MemberStatus::Changed) continue;
    // Counts the row before opening it, picture or not, so the loop stops at the 401st changed row
    // with at most 400 members opened on each side.
    if (++changed > kGridRows) break;
    GridItem item{side(before, row.left), side(after, row.right)};
    if (item.before || item.after) items.push_back(std::move(item));
  }
  return items;
}

GridLayout grid_layout(std::span<const GridItem> items) {
  GridLayout layout;
  // Leaves cell at 0, which grid_composite takes as nothing to draw, and keeps the division below
  // away from zero columns.
  if (items.empty()) return layout;
  for (const GridItem& item : items) {
    for (const auto* t : {&item.before, &item.after}) {
      if (*t) layout.cell = std::max({layout.cell, (*t)->width, (*t)->height});
    }
  }
  layout.cell = std::min(layout.cell, kMaxCell);
  const auto n = static_cast<std::uint32_t>(items.size());
  // Five items give ceil(2.24) = 3 columns and (5 + 2) / 3 = 2 rows, with the sixth cell left
  // blank.
  layout.columns = static_cast<std::uint32_t>(std::ceil(std::sqrt(static_cast<double>(n))));
  layout.rows = (n + layout.columns - 1) / layout.columns;
  return layout;
}

std::optional<diff::picture::Decoded> grid_composite(std::span<const GridItem> items, const GridLayout& layout,
                                                     bool after_side) {
  if (layout.cell == 0) return std::nullopt;
  Rgba canvas = diff::picture::blank(layout.columns * layout.cell, layout.rows * layout.cell);
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::optional<Rgba>& thumb = after_side ? items[i].after : items[i].before;
    if (!thumb || thumb->width == 0 || thumb->height == 0) continue;
    // With a layout made from these items, only a picture over the 128 cap exceeds the cell. Both
    // its sides are then set to the cell, so 300 x 100 becomes 128 x 128 and loses its
    // proportions.
    const Rgba tile = thumb->width > layout.cell || thumb->height > layout.cell
                          ? diff::picture::resized(*thumb, layout.cell, layout.cell)
                          : *thumb;
    const auto column = static_cast<std::uint32_t>(i % layout.columns);
    const auto row = static_cast<std::uint32_t>(i / layout.columns);
    diff::picture::draw(canvas, tile, {column * layout.cell, row * layout.cell, tile.width, tile.height},
                        diff::picture::Blend::Over);
  }
  // Read before the canvas is moved into the frame list.
  const std::uint32_t width = canvas.width, height = canvas.height;
  std::vector<std::pair<Rgba, std::uint32_t>> frames;
  frames.emplace_back(std::move(canvas), 0);
  auto wrapped = diff::picture::Frames::from_frames(std::move(frames));
  if (!wrapped) return std::nullopt;
  diff::picture::PictureInfo info{"GRID", width, height, "RGBA8", 0, 1, 0};
  return diff::picture::Decoded{std::move(info), std::move(*wrapped)};
}

}  // namespace tui::components::member_viewer
