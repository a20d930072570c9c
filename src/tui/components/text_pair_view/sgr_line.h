// A line of coloured terminal text, read back into pieces of one style each.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tui::components::text_pair_view {

// The only foregrounds the diff text uses; DarkGray is chrome, the others
// mark changes.
enum class Colour : std::uint8_t { None, Red, Green, Yellow, DarkGray };

struct Piece {
  std::string text;
  Colour colour = Colour::None;
  bool bold = false;
  // Red, green or yellow: part of a change.
  bool marks_change() const { return colour != Colour::None && colour != Colour::DarkGray; }
  friend bool operator==(const Piece&, const Piece&) = default;
};
using PieceLine = std::vector<Piece>;

// One line of diff text with its SGR sequences turned into piece styles.
// An ESC that starts no complete sequence is dropped.
PieceLine parse_sgr_line(std::string_view line);

// A line of 960 characters or more keeps only the ends of its long plain
// pieces, so that one minified line does not fill the pane.
void shorten_long_line(PieceLine& line);

}  // namespace tui::components::text_pair_view
