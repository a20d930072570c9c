// The source text under a tree node, for passes that compare nodes by
// what they spell rather than by hash.
#pragma once

#include <tree_sitter/api.h>

#include <string_view>

namespace diff {

// Empty when the node's range runs backwards, past the source, or is not
// valid UTF-8, so that a stale or hostile range never compares equal to
// real text by accident of its bytes.
std::string_view node_text(TSNode node, std::string_view source);

}  // namespace diff
