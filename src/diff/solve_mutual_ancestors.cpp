#include "diff/solve_mutual_ancestors.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

#include "common/panic.h"
#include "diff/nodes.h"
#include "diff/parallel_sides.h"

namespace diff::solve_mutual_ancestors {

namespace {

constexpr ASTMapping kMutual{MappingOrigin::Tag::MutualAncestors, 0, MappingKind::Match};
constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

// One aggregate: a node of the other tree and its preorder there (kNone
// for an id that tree does not hold); id 0 for none.
struct Aggregate {
  NodeId id = 0;
  std::uint32_t pre = kNone;
};

// The other tree's parents and depths by preorder, so that a climb reads
// arrays instead of looking every step up by id.
class Climber {
 public:
  // A node's children follow it in preorder, each after the subtree of the
  // one before.
  explicit Climber(const code::ASTMetadata& meta) : meta_(meta), parent_(meta.node_count(), kNone) {
    const auto n = static_cast<std::uint32_t>(parent_.size());
    for (std::uint32_t i = 0; i < n; ++i) {
      std::uint32_t child = i + 1;
      for (std::size_t k = meta.node_metadata.by_preorder(i).children.size(); k > 0; --k) {
        common::check(child < n, "children out of preorder");
        parent_[child] = i;
        child += meta.subtree_sizes.by_preorder(child);
      }
    }
  }

  Aggregate at(NodeId id) const {
    auto pre = meta_.preorder_of(id);
    return {id, pre ? *pre : kNone};
  }

  // A climb that runs out of parents before the two sides meet stops there
  // and answers with the node reached on u's side.
  Aggregate lowest_common_ancestor(Aggregate u, Aggregate v) const {
    if (u.pre == kNone || v.pre == kNone || u.pre >= meta_.depths.size() || v.pre >= meta_.depths.size())
      return u;
    std::uint32_t pu = u.pre, pv = v.pre;
    std::uint32_t du = meta_.depths.by_preorder(pu), dv = meta_.depths.by_preorder(pv);
    while (du > dv) {
      if (parent_[pu] == kNone) return node(pu);
      pu = parent_[pu];
      --du;
    }
    while (dv > du) {
      if (parent_[pv] == kNone) return node(pu);
      pv = parent_[pv];
      --dv;
    }
    while (pu != pv) {
      if (parent_[pu] == kNone || parent_[pv] == kNone) return node(pu);
      pu = parent_[pu];
      pv = parent_[pv];
    }
    return node(pu);
  }

 private:
  Aggregate node(std::uint32_t pre) const { return {meta_.index->id_at(pre), pre}; }

  const code::ASTMetadata& meta_;
  std::vector<std::uint32_t> parent_;
};

// The aggregates of `root`'s subtree by preorder index of `meta` (all of
// the tree's nodes, none outside the subtree), children before parents.
std::vector<Aggregate> aggregates(NodeId root, const code::ASTMetadata& meta, const Climber& other,
                                  const DirectionMap& held) {
  std::vector<Aggregate> out(meta.node_count());
  const auto root_pre = meta.preorder_of(root);
  if (!root_pre) return out;
  const std::uint32_t end = *root_pre + meta.subtree_sizes.by_preorder(*root_pre);
  for (std::uint32_t i = end; i-- > *root_pre;) {
    const code::ASTNodeMetadata& m = meta.node_metadata.by_preorder(i);
    Aggregate running;
    if (auto partner = held.get_at(*meta.index, i); partner && *partner != 0) running = other.at(*partner);
    std::uint32_t child = i + 1;
    for (NodeId id : m.children) {
      common::check(meta.index->id_at(child) == id, "children out of preorder");
      const Aggregate& below = out[child];
      if (below.id != 0) running = running.id != 0 ? other.lowest_common_ancestor(running, below) : below;
      child += meta.subtree_sizes.by_preorder(child);
    }
    out[i] = running;
  }
  return out;
}

}  // namespace

code::NodeMap<NodeId> aggregate_lca(NodeId root, const code::ASTMetadata& meta,
                                    const code::ASTMetadata& other_meta, const DirectionMap& held) {
  code::NodeMap<NodeId> out;
  const std::vector<Aggregate> found = aggregates(root, meta, Climber(other_meta), held);
  for (std::uint32_t i = 0; i < found.size(); ++i)
    if (found[i].id != 0) out.emplace(meta.index->id_at(i), found[i].id);
  return out;
}

void solve(const code::Code& before, const code::Code& after, const code::ASTMetadata& before_meta,
           const code::ASTMetadata& after_meta, ASTDiff& diff) {
  if (!before.tree || !after.tree) return;
  // Each side's climber and aggregates read nothing the other writes.
  const std::size_t before_nodes = before_meta.node_count(), after_nodes = after_meta.node_count();
  const auto [before_climber, after_climber] = parallel_tree_walks(
      before_nodes, after_nodes, [&] { return Climber(before_meta); }, [&] { return Climber(after_meta); });
  const auto [before_lca, after_lca] = parallel_tree_walks(
      before_nodes, after_nodes,
      [&] { return aggregates(code::node_id(before.tree.root_node()), before_meta, after_climber, diff.before_to_after); },
      [&] { return aggregates(code::node_id(after.tree.root_node()), after_meta, before_climber, diff.after_to_before); });
  // Undecided before nodes whose aggregate points at an after node that
  // points back, in preorder of the before node.
  std::vector<code::NodePair> pairs;
  for (std::uint32_t i = 0; i < before_lca.size(); ++i) {
    const Aggregate& d = before_lca[i];
    if (d.id == 0 || d.pre == kNone || d.pre >= after_lca.size()) continue;
    const NodeId f = before_meta.index->id_at(i);
    if (diff.before_to_after.contains_at(*before_meta.index, i) || after_lca[d.pre].id != f) continue;
    pairs.emplace_back(f, d.id);
  }
  for (auto [f, d] : pairs) {
    if (diff.before_to_after.contains(f) || diff.after_to_before.contains(d)) continue;
    const code::ASTNodeMetadata* fm = before_meta.node_metadata.find(f);
    const code::ASTNodeMetadata* dm = after_meta.node_metadata.find(d);
    if (!fm || !dm) continue;
    if (nodes::kinds_update_allowed(fm->kind, dm->kind, before_meta.language)) diff.add_mapping(f, d, kMutual);
  }
}

}  // namespace diff::solve_mutual_ancestors
