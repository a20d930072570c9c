/*
 * Writes per-node decisions into an ASTDiff as labelled mappings with costs. emit_subtree works
 * down from a node: a match is classified and its children's costs are added, an unmatched node
 * with matches below becomes a delete or insert over its emitted children, and one without goes to
 * add_prune_mappings. The maps of matches below, of the kind compute_has_match_below fills, must
 * be ready before that. The diff is shared state throughout, and its existing entries decide what
 * is skipped. emit_identical_subtree is a separate path that pairs two trees node by node at cost
 * 0.
 */
#include "diff/apted/common/emit.h"

#include "diff/apted/common/cost_model.h"
#include "diff/nodes.h"

namespace diff::apted::common {

namespace {

// A node without a record counts as having no children. The span views existing storage and copies
// nothing, so it must not outlive the tree's data.
std::span<const NodeId> children_of(const code::ASTMetadata& tree, NodeId id) {
  const code::ASTNodeMetadata* record = tree.node_metadata.find(id);
  return record ? record->children : std::span<const NodeId>();
}

ASTMapping labelled(std::string_view label, std::uint64_t cost, MappingKind kind) {
  return ASTMapping{MappingOrigin::labelled(label), cost, kind};
}

}  // namespace

// The cost covers the pair alone; emit_subtree adds what lies below. Both nodes need a record.
std::pair<MappingKind, std::uint64_t> classify_match(NodeId before, NodeId after,
                                                     const code::ASTMetadata& before_tree,
                                                     const code::ASTMetadata& after_tree,
                                                     std::uint32_t family_mask) {
  const code::ASTNodeMetadata& b = before_tree.node_metadata.at(before);
  const code::ASTNodeMetadata& a = after_tree.node_metadata.at(after);
  if (b.kind != a.kind) {
    if (diff::nodes::kinds_update_allowed(b.kind, a.kind, before_tree.language))
      return {MappingKind::Match, 1};
    return {MappingKind::Update, UnitCostModel{family_mask}.ren(b, a)};
  }
  if (b.children.empty() && a.children.empty()) {
    if (b.text == a.text) return {MappingKind::Identical, 0};
    return {MappingKind::Update, 1};
  }
  const std::uint64_t* hb = before_tree.node_hash.find(before);
  const std::uint64_t* ha = after_tree.node_hash.find(after);
  // If either hash is missing, the pair falls through to Match. A cost of 0 there means the nodes'
  // own text hashes agree, so any difference lies below them.
  if (hb && ha && *hb == *ha) return {MappingKind::Identical, 0};
  return {MappingKind::Match, b.own_text_hash == a.own_text_hash ? 0u : 1u};
}

// Returns the cost of the whole subtree, which the caller adds to its own. Two matched calls with
// equal own text, whose only leaves are matched to each other but differ in text, give 0 + 1 = 1
// for the calls.
std::uint64_t emit_subtree(Side side, NodeId node, const ResolveCtx& ctx, ASTDiff& diff) {
  const bool before_side = side == Side::Before;
  const auto& decisions = before_side ? ctx.before_decisions : ctx.after_decisions;
  if (auto it = decisions.find(node); it != decisions.end() && it->second.is_matched()) {
    const NodeId b = before_side ? node : it->second.partner;
    const NodeId a = before_side ? it->second.partner : node;
    // A pair can be reached from either side; a later arrival takes the stored cost and writes
    // nothing.
    if (const ASTMapping* existing = diff.find_mapping({b, a})) return existing->cost;
    auto [kind, total] =
        classify_match(b, a, ctx.before_tree, ctx.after_tree,
                       diff::nodes::language_operator_family_mask(ctx.before_tree.language));
    for (NodeId child : children_of(ctx.before_tree, b)) {
      if (!diff.before_to_after.contains(child))
        total += emit_subtree(Side::Before, child, ctx, diff);
    }
    for (NodeId child : children_of(ctx.after_tree, a)) {
      if (diff.after_to_before.contains(child)) continue;
      // Matched children are emitted from their partners.
      auto d = ctx.after_decisions.find(child);
      if (d != ctx.after_decisions.end() && !d->second.is_matched())
        total += emit_subtree(Side::After, child, ctx, diff);
    }
    // Added after the children because the stored cost includes theirs.
    diff.add_mapping(b, a, labelled(ctx.label, total, kind));
    return total;
  }

  const auto& below = before_side ? ctx.before_has_match_below : ctx.after_has_match_below;
  const code::ASTMetadata& tree = before_side ? ctx.before_tree : ctx.after_tree;
  // A missing entry reads as no match below. The subtree would then be pruned whole, along with
  // matched descendants not yet in the diff.
  if (auto it = below.find(node); it != below.end() && it->second) {
    // The 1 pays for this node. Children already in the diff add nothing.
    std::uint64_t total = 1;
    for (NodeId child : children_of(tree, node)) {
      const DirectionMap& map = before_side ? diff.before_to_after : diff.after_to_before;
      if (!map.contains(child)) total += emit_subtree(side, child, ctx, diff);
    }
    if (before_side)
      diff.add_mapping(node, 0, labelled(ctx.label, total, MappingKind::Delete));
    else
      diff.add_mapping(0, node, labelled(ctx.label, total, MappingKind::Insert));
    return total;
  }

  add_prune_mappings(node, tree, ctx.label, diff, before_side ? kDeleteSide : kInsertSide,
                     before_side ? MappingKind::Delete : MappingKind::Insert, subtree_del_cost);
  return subtree_cost(node, tree);
}

void add_prune_mappings(NodeId node, const code::ASTMetadata& tree, std::string_view label,
                        ASTDiff& diff, PruneSide side, MappingKind kind, SubtreeCostFn cost) {
  if (node == 0) return;
  // A paired node ends the descent for everything under it. A node that merely has this entry
  // already keeps it, and its children are still visited.
  if (side.direction(diff).is_paired(node)) return;
  const code::NodePair key = side.key(node);
  if (!diff.has_mapping(key))
    diff.add_mapping(key.first, key.second, labelled(label, cost(node, tree), kind));
  for (NodeId child : children_of(tree, node))
    add_prune_mappings(child, tree, label, diff, side, kind, cost);
}

void emit_identical_subtree(NodeId before, NodeId after, const code::ASTMetadata& before_tree,
                            const code::ASTMetadata& after_tree, std::string_view label,
                            ASTDiff& diff) {
  if (diff.has_mapping({before, after})) return;
  // Both nodes are released from earlier partners first, or one node would stand in two pairs. A
  // partner of 0 is no node, so there is no pair to remove.
  if (auto partner = diff.before_to_after.get(before); partner && *partner != 0)
    diff.remove_match_mapping(before, *partner);
  if (auto partner = diff.after_to_before.get(after); partner && *partner != 0)
    diff.remove_match_mapping(*partner, after);
  diff.add_mapping(before, after, labelled(label, 0, MappingKind::Identical));
  const code::ASTNodeMetadata* b = before_tree.node_metadata.find(before);
  const code::ASTNodeMetadata* a = after_tree.node_metadata.find(after);
  if (!b || !a) return;
  // Children are paired by index; if the counts differ, the surplus is left alone.
  const std::size_t n = std::min(b->children.size(), a->children.size());
  for (std::size_t i = 0; i < n; ++i)
    emit_identical_subtree(b->children[i], a->children[i], before_tree, after_tree, label, diff);
}

// The node itself counts, not just its descendants. A node already paired in side_map is true at
// once, and the descent stops there without memo entries for what lies under it.
bool compute_has_match_below(NodeId node, const code::ASTMetadata& tree,
                             const DirectionMap& side_map, const code::NodeMap<Decision>& decisions,
                             code::NodeMap<bool>& memo) {
  if (auto it = memo.find(node); it != memo.end()) return it->second;
  if (side_map.is_paired(node)) {
    memo.insert_or_assign(node, true);
    return true;
  }
  auto d = decisions.find(node);
  bool value = d != decisions.end() && d->second.is_matched();
  // The recursive call stands before || so that it runs even when value is already true. Otherwise
  // later children would get no memo entry, which emit_subtree reads as no match below.
  for (NodeId child : children_of(tree, node))
    value = compute_has_match_below(child, tree, side_map, decisions, memo) || value;
  memo.insert_or_assign(node, value);
  return value;
}

}  // namespace diff::apted::common
