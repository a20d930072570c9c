// How alike two nodes of the two trees are, for the hash matcher's
// acceptance check: token overlap of two leaf texts, otherwise the overlap
// of the subtrees' similarity sketches.
#pragma once

#include <string_view>
#include <unordered_set>

#include "code/metadata.h"
#include "code/node_id.h"

namespace diff::hash_tree_matching {

// In [0, 1]; only ever compared with other results of itself.
float entry_similarity(const code::ASTMetadata& before, code::NodeId before_id,
                       const code::ASTMetadata& after, code::NodeId after_id);

// Runs of letters, digits and underscores, and every other character that
// is not white space on its own.
std::unordered_set<std::string_view> text_tokens(std::string_view text);

}  // namespace diff::hash_tree_matching
