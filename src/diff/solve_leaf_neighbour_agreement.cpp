#include "diff/solve_leaf_neighbour_agreement.h"

#include <cstdint>
#include <algorithm>
#include <optional>
#include <vector>

namespace diff::solve_leaf_neighbour_agreement {

namespace {

constexpr ASTMapping kAgreed{MappingOrigin::Tag::LeafNeighbourAgreement, 0, MappingKind::Identical};

// Each node's place among its siblings, by preorder: a node's first child
// follows it, and each next sibling follows the previous one's subtree.
std::vector<std::uint32_t> child_positions(const code::ASTMetadata& meta) {
  std::vector<std::uint32_t> out(meta.node_count(), 0);
  for (std::uint32_t p = 0; p < out.size(); ++p) {
    std::uint32_t child = p + 1;
    const auto count = static_cast<std::uint32_t>(meta.node_metadata.by_preorder(p).children.size());
    for (std::uint32_t i = 0; i < count; ++i) {
      out[child] = i;
      child += meta.subtree_sizes.by_preorder(child);
    }
  }
  return out;
}

}  // namespace

void solve(const code::ASTMetadata& before_meta, const code::ASTMetadata& after_meta, ASTDiff& diff) {
  const code::NodeIndex* index = before_meta.index.get();
  if (!index) return;
  std::optional<std::vector<std::uint32_t>> positions;
  std::vector<std::uint32_t> child_at;  // preorder of each child of the parent at hand

  for (std::uint32_t p = 0; p < before_meta.node_count(); ++p) {
    const std::span<const NodeId> children = before_meta.node_metadata.by_preorder(p).children;
    if (children.size() < 3) continue;
    child_at.clear();
    for (std::uint32_t child = p + 1; child_at.size() < children.size();
         child += before_meta.subtree_sizes.by_preorder(child))
      child_at.push_back(child);
    for (std::size_t i = 1; i + 1 < children.size(); ++i) {
      const NodeId c = children[i];
      const code::ASTNodeMetadata* cm = &before_meta.node_metadata.by_preorder(child_at[i]);
      if (!cm->children.empty()) continue;
      const auto c2 = diff.before_to_after.get_at(*index, child_at[i]);
      const auto l2 = diff.before_to_after.get_at(*index, child_at[i - 1]);
      const auto r2 = diff.before_to_after.get_at(*index, child_at[i + 1]);
      if (!c2 || !l2 || !r2 || *c2 == 0 || *l2 == 0 || *r2 == 0) continue;
      auto mapping = diff.mappings.find(code::NodePair{c, *c2});
      if (mapping == diff.mappings.end() || mapping->second.kind != MappingKind::Identical) continue;
      const auto q = after_meta.parents.get(*l2);
      if (!q || after_meta.parents.get(*r2) != q) continue;
      const code::ASTNodeMetadata* qm = after_meta.node_metadata.find(*q);
      if (!qm) continue;
      if (!positions) positions = child_positions(after_meta);
      const std::optional<std::uint32_t> at = after_meta.preorder_of(*l2);
      if (!at) continue;
      const std::size_t k = (*positions)[*at];
      if (k + 2 >= qm->children.size() || qm->children[k + 2] != *r2) continue;
      const NodeId m = qm->children[k + 1];
      if (m == *c2 || diff.after_to_before.is_paired(m)) continue;
      const code::ASTNodeMetadata* mm = after_meta.node_metadata.find(m);
      if (!mm || mm->kind != cm->kind || mm->text != cm->text) continue;
      diff.remove_match_mapping(c, *c2);
      diff.remove_insert_mapping(m);
      diff.add_mapping(c, m, kAgreed);
    }
  }
}

}  // namespace diff::solve_leaf_neighbour_agreement
