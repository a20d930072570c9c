// Text a regular expression cannot match without: worked out once from the
// pattern, so that a search of a line lacking it can be skipped. Grammar
// patterns are large and mostly fail, and a failing search tries every
// start place; a look for a few bytes is far cheaper.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tui::syntax {

// Every match holds, for each entry, one of its strings (in the match or in
// a lookahead of it). Empty when nothing is known for sure.
using RequiredText = std::vector<std::vector<std::string>>;

// The requirements of an Oniguruma pattern (default syntax, no options).
// Anything the reading does not follow gives none, never a false one.
RequiredText required_text(std::string_view pattern);

// Whether a search of `text` from `start` on may match as far as
// `required` tells.
bool may_match(const RequiredText& required, std::string_view text, std::size_t start);

}  // namespace tui::syntax
