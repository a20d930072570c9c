// The line splitting of the headless layouts.
#pragma once

#include <string_view>
#include <vector>

namespace common {

// Splits at every line feed and drops one carriage return from the end of
// each piece. A text ending in a line feed yields a final empty piece; an
// empty text yields one empty piece.
std::vector<std::string_view> split_lines(std::string_view text);

}  // namespace common
