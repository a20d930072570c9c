// Text a regular expression cannot match without: worked out once from the
// pattern, so that a search of a line lacking it can be skipped. Grammar
// patterns are large and mostly fail, and a failing search tries every
// start place; a look for a few bytes is far cheaper.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tui::syntax {

// One of these strings, in the match or in a lookahead of it.
using AnyOf = std::vector<std::string>;

// Every match holds, for each entry, one of its strings. Empty when nothing
// is known for sure.
using RequiredText = std::vector<AnyOf>;

// What a search needs, split by whether a loop that may backtrack without
// bound comes first. Skipping a search that would have hit the
// backtracking limit would hide that failure, so text past such a loop
// counts only on a text where the loop cannot run: one lacking something
// every pass through it, or the way to it, needs.
struct Requirements {
  // One of `any_of` is needed where every loop listed is idle.
  struct Need {
    AnyOf any_of;
    std::vector<std::size_t> loops;  // indices into `loops`
  };

  RequiredText always;
  std::vector<Need> later;
  // Per loop: it is idle on a text lacking one of these (that counts there).
  std::vector<std::vector<Need>> loops;

  Requirements(RequiredText always_ = {}) : always(std::move(always_)) {}  // NOLINT: implicit on purpose
};

// The requirements of an Oniguruma pattern (default syntax, no options).
// Anything the reading does not follow gives none, never a false one.
Requirements requirements(std::string_view pattern);

// What every match holds whatever the text (`requirements(p).always`).
RequiredText required_text(std::string_view pattern);

// Where each byte last occurs in a text (-1: nowhere), so that most looks
// for a string from some place on need no scan.
struct TextIndex {
  std::array<int, 256> last;
  int last_non_ascii;  // -1: none
  explicit TextIndex(std::string_view text);
};

// Whether a search of `text` from `start` on may match as far as
// `required` tells. `index`, when given, is that of `text`.
bool may_match(const Requirements& required, std::string_view text, std::size_t start,
               const TextIndex* index = nullptr);

}  // namespace tui::syntax
