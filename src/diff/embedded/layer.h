// Building the layer of a pair of string literals: decoding both, choosing
// how to compare them, and parsing the decoded texts.
#pragma once

#include <optional>
#include <string_view>

#include <tree_sitter/api.h>

#include "code/code.h"
#include "diff/embedded/embedded_diff.h"

namespace diff::embedded {

// The text as code of `language`: none when it is blank, has no tree or
// does not parse without an error.
std::optional<code::Code> parsed_cleanly(std::string_view text, code::Language language);

// The layer of two paired strings compared as `language` (Unknown: a class
// list when both strings are, else plain text); none when the strings do
// not decode, do not parse cleanly, or as text show too little change.
// Decoded texts of 8192 bytes or more on both sides are parsed at once.
// The layer's diff is left empty.
std::optional<EmbeddedDiff> layer(code::Language host, TSNode before, std::string_view before_text,
                                  std::string_view after_text, TSNode after, code::Language language);

// The detected language first, then a class-list or text layer.
std::optional<EmbeddedDiff> pair_at(code::Language host, TSNode before, TSNode after,
                                    const code::Code& before_code, const code::Code& after_code);

}  // namespace diff::embedded
