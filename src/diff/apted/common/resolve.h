// Forest resolution: pairs the nodes of two forests with the
// tree-edit-distance engine and writes the mappings into the diff.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "code/metadata.h"
#include "code/node_id.h"
#include "diff/ast_diff.h"

namespace diff::apted::common::resolve {

// Each root stands for its whole subtree; both root lists are consumed.
// Mappings made here carry `label`. Afterwards `mappings` holds (before
// root, after root) exactly when the engine paired those two roots.
void resolve_forest(std::vector<code::NodeId> before_roots, std::vector<code::NodeId> after_roots,
                    const code::ASTMetadata& before, const code::ASTMetadata& after,
                    std::uint32_t family_mask, std::string_view label, ASTDiff& diff);

}  // namespace diff::apted::common::resolve
