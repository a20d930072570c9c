/*
 * Builds the header and gap rows of the side-by-side layout. A path too long for its cell keeps
 * its end, and a shorter one is followed by a rule up to the width.
 */
#include "tui/headless/side_by_side/header.h"

#include <fmt/format.h>

#include <vector>

#include "common/text_width.h"
#include "common/utf8_decode.h"
#include "tui/headless/printable.h"

namespace tui::headless::side_by_side {

namespace {

// The longest tail of `text` no wider than `room` columns.
std::string_view tail_within(std::string_view text, std::size_t room) {
  // Characters vary in length, so their starts are gathered going forward and the widths then
  // summed from the back.
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < text.size(); i += common::decode_utf8(text, i).length) starts.push_back(i);
  std::size_t width = 0;
  std::size_t from = text.size();
  for (auto it = starts.rbegin(); it != starts.rend(); ++it) {
    const auto w = static_cast<std::size_t>(common::char_width(common::decode_utf8(text, *it).code_point));
    if (width + w > room) break;
    width += w;
    from = *it;
  }
  return text.substr(from);
}

std::string unchanged(std::size_t count) {
  return fmt::format("{} unchanged line{}", count, count == 1 ? "" : "s");
}

}  // namespace

std::string header_row(std::string_view rule, std::string_view word, std::string_view path,
                       std::size_t width) {
  std::string cell = fmt::format("{} {}: ", rule, word);
  const std::size_t label = common::text_width(cell);
  // Keeps two columns for the space after the path and one rule character. Width 40 with a label
  // of 11 gives 27, and 11 + 27 + 1 leaves one column.
  const std::size_t room = width > label + 2 ? width - label - 2 : 0;
  const std::string shown = printable_path(path);
  if (common::text_width(shown) > room) {
    cell += "…";
    // The ellipsis takes one column of the room.
    cell += tail_within(shown, room > 0 ? room - 1 : 0);
  } else {
    cell += shown;
  }
  cell += ' ';
  for (std::size_t w = common::text_width(cell); w < width; ++w) cell += "─";
  return cell;
}

std::string gap_text(std::size_t before, std::size_t after) {
  if (before == after) return fmt::format("      ... {} ...", unchanged(before));
  return fmt::format("      ... {} before, {} after ...", unchanged(before), unchanged(after));
}

}  // namespace tui::headless::side_by_side
