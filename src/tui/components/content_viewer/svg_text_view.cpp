/*
 * Offers an SVG pair as text when both sides pass shows_markup, and labels the result with one
 * side's name.
 */
#include "tui/components/content_viewer/svg_text_view.h"

#include <string>

#include "common/utf8.h"
#include "diff/content/svg.h"

namespace tui::components::content_viewer {
namespace {

// Reads at most 4 KiB before parsing, so raster pictures cost one scan.
bool shows_markup(std::string_view bytes) {
  // Lets an added or removed SVG through, whose other side is empty.
  if (bytes.empty()) return true;
  if (bytes.size() < 4 || !diff::content::svg::mentions_svg(bytes)) return false;
  const auto parsed = diff::content::svg::parsed(bytes);
  // Checked last, since validating UTF-8 reads the whole input.
  return parsed && (*parsed)->self_contained && common::is_valid_utf8(bytes);
}

}  // namespace

std::optional<picture_viewer::Markup> svg_text_view(std::string_view before_name, std::string_view after_name,
                                                     std::string_view before, std::string_view after) {
  if (!shows_markup(before) || !shows_markup(after)) return std::nullopt;
  // An empty before means an added SVG, so the after name is used.
  return picture_viewer::Markup(std::string(before.empty() ? after_name : before_name), std::string(before),
                                std::string(after));
}

}  // namespace tui::components::content_viewer
