#include "diff/solve_mutual_ancestors.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

#include "diff/nodes.h"

namespace diff::solve_mutual_ancestors {

namespace {

constexpr ASTMapping kMutual{MappingOrigin::Tag::MutualAncestors, 0, MappingKind::Match};

// A climb that runs out of parents before the two sides meet stops there
// and answers with the node reached on u's side.
NodeId lowest_common_ancestor(NodeId u, NodeId v, const code::ASTMetadata& meta) {
  auto du = meta.depths.get(u);
  auto dv = meta.depths.get(v);
  if (!du || !dv) return u;
  while (*du > *dv) {
    auto p = meta.parents.get(u);
    if (!p) return u;
    u = *p;
    --*du;
  }
  while (*dv > *du) {
    auto p = meta.parents.get(v);
    if (!p) return u;
    v = *p;
    --*dv;
  }
  while (u != v) {
    auto pu = meta.parents.get(u);
    auto pv = meta.parents.get(v);
    if (!pu || !pv) return u;
    u = *pu;
    v = *pv;
  }
  return u;
}

}  // namespace

code::NodeMap<NodeId> aggregate_lca(NodeId root, const code::ASTMetadata& meta,
                                    const code::ASTMetadata& other_meta, const DirectionMap& held) {
  code::NodeMap<NodeId> out;
  std::vector<std::pair<NodeId, bool>> stack{{root, false}};
  while (!stack.empty()) {
    auto [node, expanded] = stack.back();
    stack.pop_back();
    const code::ASTNodeMetadata* m = meta.node_metadata.find(node);
    if (!m) continue;
    if (!expanded) {
      stack.emplace_back(node, true);
      for (std::size_t i = m->children.size(); i-- > 0;) stack.emplace_back(m->children[i], false);
      continue;
    }
    std::optional<NodeId> running;
    if (held.is_paired(node)) running = *held.get(node);
    for (NodeId child : m->children) {
      auto it = out.find(child);
      if (it == out.end()) continue;
      running = running ? lowest_common_ancestor(*running, it->second, other_meta) : it->second;
    }
    if (running) out[node] = *running;
  }
  return out;
}

std::vector<code::NodePair> mutual_pairs(const code::NodeMap<NodeId>& before_lca,
                                         const code::NodeMap<NodeId>& after_lca,
                                         const code::ASTMetadata& before_meta, const DirectionMap& before_to_after) {
  std::vector<code::NodePair> out;
  for (const auto& [f, d] : before_lca) {
    if (before_to_after.contains(f)) continue;
    auto back = after_lca.find(d);
    if (back != after_lca.end() && back->second == f) out.emplace_back(f, d);
  }
  auto preorder = [&](NodeId id) {
    const auto p = before_meta.preorder_of(id);
    return p ? *p : std::numeric_limits<std::uint32_t>::max();
  };
  std::sort(out.begin(), out.end(), [&](const auto& x, const auto& y) { return preorder(x.first) < preorder(y.first); });
  return out;
}

void solve(const code::Code& before, const code::Code& after, const code::ASTMetadata& before_meta,
           const code::ASTMetadata& after_meta, ASTDiff& diff) {
  if (!before.tree || !after.tree) return;
  const auto before_lca = aggregate_lca(code::node_id(before.tree.root_node()), before_meta, after_meta,
                                        diff.before_to_after);
  const auto after_lca = aggregate_lca(code::node_id(after.tree.root_node()), after_meta, before_meta,
                                       diff.after_to_before);
  for (auto [f, d] : mutual_pairs(before_lca, after_lca, before_meta, diff.before_to_after)) {
    if (diff.before_to_after.contains(f) || diff.after_to_before.contains(d)) continue;
    const code::ASTNodeMetadata* fm = before_meta.node_metadata.find(f);
    const code::ASTNodeMetadata* dm = after_meta.node_metadata.find(d);
    if (!fm || !dm) continue;
    if (nodes::kinds_update_allowed(fm->kind, dm->kind, before_meta.language)) diff.add_mapping(f, d, kMutual);
  }
}

}  // namespace diff::solve_mutual_ancestors
