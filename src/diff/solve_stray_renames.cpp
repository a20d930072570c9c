/*
 * Dissolves pairs of childless nodes with different text when their parents are neither partners
 * nor of one kind and the before parent has another named child without a partner. solve takes the
 * full list from candidates before it removes the first pair. The sibling test therefore reads the
 * mapping as it was on entry, and no removal can make a further pair qualify.
 */
#include "diff/solve_stray_renames.h"

#include <algorithm>
#include <tuple>

namespace diff::solve_stray_renames {

bool lost_named_sibling(const code::ASTMetadata& before_meta, NodeId parent, NodeId node,
                        const DirectionMap& before_to_after) {
  const code::ASTNodeMetadata* pm = before_meta.node_metadata.find(parent);
  if (!pm) return false;
  return std::any_of(pm->children.begin(), pm->children.end(), [&](NodeId c) {
    if (c == node || before_to_after.is_paired(c)) return false;
    const code::ASTNodeMetadata* cm = before_meta.node_metadata.find(c);
    return cm && cm->is_named;
  });
}

std::vector<code::NodePair> candidates(const code::ASTMetadata& before_meta, const code::ASTMetadata& after_meta,
                                       const ASTDiff& diff) {
  std::vector<code::NodePair> out;
  for (const auto& [key, mapping] : diff.mappings) {
    const auto [d, c] = key;
    // Id 0 on either side stands for a delete or an insert, which has no second leaf to compare.
    if (d == 0 || c == 0 || (mapping.kind != MappingKind::Update && mapping.kind != MappingKind::Match)) continue;
    const code::ASTNodeMetadata* dm = before_meta.node_metadata.find(d);
    const code::ASTNodeMetadata* cm = after_meta.node_metadata.find(c);
    if (!dm || !cm || !dm->children.empty() || !cm->children.empty() || dm->text == cm->text) continue;
    const auto q = before_meta.parents.get(d);
    const auto r = after_meta.parents.get(c);
    if (!q || !r || diff.before_to_after.get(*q) == *r) continue;
    const code::ASTNodeMetadata* qm = before_meta.node_metadata.find(*q);
    const code::ASTNodeMetadata* rm = after_meta.node_metadata.find(*r);
    // A missing before parent record keeps the pair; a missing after one counts as a different
    // kind.
    if (!qm || (rm && rm->kind == qm->kind)) continue;
    if (lost_named_sibling(before_meta, *q, d, diff.before_to_after)) out.push_back(key);
  }
  // Sorting makes the removal order independent of how diff.mappings iterates. at() cannot miss,
  // since both records were found above.
  std::sort(out.begin(), out.end(), [&](const code::NodePair& x, const code::NodePair& y) {
    return std::tuple{before_meta.node_metadata.at(x.first).preorder_index,
                      after_meta.node_metadata.at(x.second).preorder_index} <
           std::tuple{before_meta.node_metadata.at(y.first).preorder_index,
                      after_meta.node_metadata.at(y.second).preorder_index};
  });
  return out;
}

void solve(const code::ASTMetadata& before_meta, const code::ASTMetadata& after_meta, ASTDiff& diff) {
  for (auto [d, c] : candidates(before_meta, after_meta, diff)) diff.remove_match_mapping(d, c);
}

}  // namespace diff::solve_stray_renames
