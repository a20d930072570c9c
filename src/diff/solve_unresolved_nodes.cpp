/*
 * Completes a diff by giving a mapping to each cached node that still has none. The root pair goes
 * in first, because the two sweeps would otherwise record the roots as a delete and an insert.
 * Node id 0 in a mapping stands for no partner on that side.
 */
#include "diff/solve_unresolved_nodes.h"

#include <cstdint>
#include <vector>

namespace diff::solve_unresolved_nodes {

namespace {

constexpr ASTMapping kRoots{MappingOrigin::Tag::UnresolvedNodes, 0, MappingKind::Match};
constexpr ASTMapping kDelete{MappingOrigin::Tag::UnresolvedNodes, 1, MappingKind::Delete};
constexpr ASTMapping kInsert{MappingOrigin::Tag::UnresolvedNodes, 1, MappingKind::Insert};

// The cache's nodes that `held` lacks, in preorder: document order keeps
// the records independent of where the trees sit in memory.
std::vector<NodeId> undecided(const TreeNodes& nodes, const DirectionMap& held) {
  std::vector<NodeId> out;
  const code::NodeIndex* index = nodes.index();
  for (std::uint32_t i = 0; i < nodes.size(); ++i)
    if (!held.contains_at(*index, i)) out.push_back(index->id_at(i));
  return out;
}

}  // namespace

void solve(const code::Code& before, const code::Code& after, const NodeCache& cache,
           ASTDiff& diff) {
  if (before.tree && after.tree) {
    const NodeId rb = code::node_id(before.tree.root_node());
    const NodeId ra = code::node_id(after.tree.root_node());
    if (!diff.before_to_after.contains(rb) && !diff.after_to_before.contains(ra))
      diff.add_mapping(rb, ra, kRoots);
  }
  // undecided() returns a finished list before the loop starts, so add_mapping can change the
  // direction maps without disturbing the scan.
  for (NodeId b : undecided(cache.before, diff.before_to_after)) diff.add_mapping(b, 0, kDelete);
  for (NodeId a : undecided(cache.after, diff.after_to_before)) diff.add_mapping(0, a, kInsert);
}

}  // namespace diff::solve_unresolved_nodes
