// Services the matching passes share: recognising diagnostic calls,
// pairing the descendants of two identical subtrees, and resolving one
// subtree pair with the tree-edit-distance engine under a pass's origin.
#pragma once

#include <tree_sitter/api.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "code/language.h"
#include "code/metadata.h"
#include "code/node_id.h"
#include "diff/ast_diff.h"
#include "diff/ast_mapping.h"

namespace diff::nodes {

// Whether a call prints, logs, asserts or aborts, judged by the last word
// of its callee (printf, console.log, assert_eq!, panic!, log::warn!).
// Containment is deliberate: errorf and logger count, and so do words that
// merely contain a marker (catalog).
bool is_diagnostic_statement(TSNode node, code::Language language, std::string_view source);

// Below a pair the caller has just recorded as identical, pairs every two
// children at the same position with the same kind, all the way down, as
// identical descendants. Nodes already decided keep their entries, and
// nothing below them is paired.
void map_identical_descendants(TSNode before, TSNode after, ASTDiff& diff);

// The engine's forest resolution, as anchor_pair_via_apted calls it.
using ForestResolver = void (*)(std::vector<code::NodeId> before_roots,
                                std::vector<code::NodeId> after_roots,
                                const code::ASTMetadata& before, const code::ASTMetadata& after,
                                std::uint32_t family_mask, std::string_view label, ASTDiff& diff);

// Resolves one before subtree against one after subtree with the engine;
// when the engine pairs the two roots, their mapping takes `origin`.
void anchor_pair_via_apted(code::NodeId before, code::NodeId after,
                           const code::ASTMetadata& before_metadata,
                           const code::ASTMetadata& after_metadata, std::string_view label,
                           MappingOrigin origin, ASTDiff& diff);
// The same with another resolver in place of the engine's.
void anchor_pair_via_apted(code::NodeId before, code::NodeId after,
                           const code::ASTMetadata& before_metadata,
                           const code::ASTMetadata& after_metadata, std::string_view label,
                           MappingOrigin origin, ASTDiff& diff, ForestResolver resolve);

}  // namespace diff::nodes
