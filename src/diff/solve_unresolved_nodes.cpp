#include "diff/solve_unresolved_nodes.h"

#include <vector>

namespace diff::solve_unresolved_nodes {

namespace {

constexpr ASTMapping kRoots{MappingOrigin::Tag::UnresolvedNodes, 0, MappingKind::Match};
constexpr ASTMapping kDelete{MappingOrigin::Tag::UnresolvedNodes, 1, MappingKind::Delete};
constexpr ASTMapping kInsert{MappingOrigin::Tag::UnresolvedNodes, 1, MappingKind::Insert};

// The cache's nodes of `code` that `held` lacks, in preorder: document order
// keeps the records independent of where the trees sit in memory.
std::vector<NodeId> undecided(const code::Code& code, const NodeCache::Map& nodes,
                              const DirectionMap& held) {
  std::vector<NodeId> out;
  if (!code.tree) return out;
  // The metadata lists the same walk already; a cursor is only for a tree without it.
  if (const code::ASTMetadata* meta = code.metadata.ast ? &*code.metadata.ast : nullptr;
      meta && meta->node_count() && meta->root() == code::node_id(code.tree.root_node())) {
    for (NodeId id : meta->index->ids())
      if (!held.contains(id) && nodes.contains(id)) out.push_back(id);
    return out;
  }
  TSTreeCursor cursor = ts_tree_cursor_new(code.tree.root_node());
  for (;;) {
    const NodeId id = code::node_id(ts_tree_cursor_current_node(&cursor));
    if (!held.contains(id) && nodes.contains(id)) out.push_back(id);
    if (ts_tree_cursor_goto_first_child(&cursor)) continue;
    while (!ts_tree_cursor_goto_next_sibling(&cursor)) {
      if (!ts_tree_cursor_goto_parent(&cursor)) {
        ts_tree_cursor_delete(&cursor);
        return out;
      }
    }
  }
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
  for (NodeId b : undecided(before, cache.before, diff.before_to_after)) diff.add_mapping(b, 0, kDelete);
  for (NodeId a : undecided(after, cache.after, diff.after_to_before)) diff.add_mapping(0, a, kInsert);
}

}  // namespace diff::solve_unresolved_nodes
