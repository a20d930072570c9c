/*
 * Turns decoded cursor frames or SVG source into the picture types that the rest of the diff
 * compares. Both paths build the frames first, then a summary from them, and return the two
 * together. Errors from parsing, drawing or assembling frames go back to the caller.
 */
#include "diff/content/cursor/picture_member.h"

#include <algorithm>
#include <utility>

#include "diff/content/cursor/windows.h"
#include "diff/content/svg.h"

namespace diff::content::cursor {

common::Result<picture::Decoded> cursor_picture(std::vector<Frame> frames, std::string format,
                                                std::uint64_t bytes) {
  std::vector<std::pair<picture::Rgba, std::uint32_t>> pictures;
  pictures.reserve(frames.size());
  for (Frame& frame : frames) {
    // The frames were taken by value, so their pixels can be moved out instead of copied.
    pictures.emplace_back(picture::Rgba{frame.width, frame.height, std::move(frame.rgba)}, frame.delay_ms);
  }
  auto made = picture::Frames::from_frames(std::move(pictures));
  if (!made) return std::unexpected(std::move(made.error()));
  // The summary reads the frames, so it has to be made before they are moved into the result.
  picture::PictureInfo summary = info(std::move(format), bytes, *made);
  return picture::Decoded{std::move(summary), std::move(*made)};
}

common::Result<container::MemberContent> svg_member(std::string_view bytes, std::uint32_t size) {
  // The parse has no base file, so nothing beside these bytes is loaded.
  auto parsed = svg::parsed(bytes);
  if (!parsed) return std::unexpected(std::move(parsed.error()));
  const svg::Tree& tree = *(*parsed)->tree;
  // The floor of 1 prevents division by zero for an empty drawing. A 10 x 20 image at size 48 is
  // scaled by 48 / 20 = 2.4.
  const float longest = std::max({tree.width(), tree.height(), 1.0f});
  auto raster = svg::rasterize(tree, static_cast<float>(size) / longest);
  if (!raster) return std::unexpected(std::move(raster.error()));
  picture::Frames frames = picture::Frames::still(std::move(*raster));
  picture::PictureInfo summary = info("SVG", bytes.size(), frames);
  return container::PictureContent{picture::Decoded{std::move(summary), std::move(frames)}};
}

}  // namespace diff::content::cursor
