// Files of a few top-level items, one holding a very wide node (a table of
// hundreds of entries, a long enum, a big literal): the items are paired by
// identity, and each wide pair is aligned first on its own, then the named
// members of the items, then the items, so that no alignment of the whole
// file has to meet the wide node.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <absl/container/flat_hash_map.h>
#include <tree_sitter/api.h>

#include "code/code.h"
#include "code/metadata.h"
#include "diff/ast_diff.h"
#include "diff/node_cache.h"

namespace diff::solve_large_flat_subtrees {

using code::NodeId;

inline constexpr std::string_view kContainerLabel = "large_flat_subtree";
inline constexpr std::string_view kItemLabel = "large_flat_subtree_container";
// The key that pairs two files which each hold one value and nothing else.
inline constexpr std::string_view kWholeFileValue = "<whole-file value>";
// Children of a wide node, anonymous ones included.
inline constexpr std::size_t kWideChildren = 50;
// Go composite literals are aligned on their own from this many children.
inline constexpr std::size_t kGoLiteralChildren = 8;

// (kind, name) -> the first child of the root that has it.
using Identities = absl::flat_hash_map<std::pair<std::string, std::string>, NodeId>;

// Structural children by their identity, macro calls by their macro's name,
// and, when the root has two named children or more, the one unkeyed child
// of each kind that occurs once among the unkeyed.
Identities top_level_identities(TSNode root, const code::ASTMetadata& metadata,
                                code::Language language, const code::Code& code);

// The widest node of the item's subtree when it is wide; in Go otherwise
// the composite literal with the most children, from eight.
std::optional<NodeId> largest_flat_container_in(NodeId item, const code::ASTMetadata& metadata,
                                                code::Language language);

// The sub-pass; both Codes must have a tree.
void solve(const code::Code& before, const code::Code& after, const code::ASTMetadata& before_meta,
           const code::ASTMetadata& after_meta, const NodeCache& cache, ASTDiff& diff);

}  // namespace diff::solve_large_flat_subtrees
