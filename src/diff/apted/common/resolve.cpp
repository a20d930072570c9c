/*
 * Decides two forests of subtrees against each other and writes the result into an ASTDiff.
 * resolve_forest is the entry: it drops roots that are already decided, settles simple cases
 * directly, and otherwise runs the tree edit distance engine, adjusts its decisions and emits
 * them. Pairs recorded by earlier steps limit the engine through ContainmentCtx, which prices a
 * rename as prohibitive when it would tear such a pair out of its surroundings. A single pair too
 * large for the engine goes to resolve_oversized_pair, which settles the two roots and aligns
 * their children as sequences.
 */
#include "diff/apted/common/resolve.h"

#include <algorithm>

#include <tuple>

#include "common/panic.h"
#include "diff/apted/common/cost_model.h"
#include "diff/apted/common/edit_mapping.h"
#include "diff/apted/common/emit.h"
#include "diff/apted/common/myers.h"
#include "diff/apted/common/residual.h"
#include "diff/apted/common/slots.h"
#include "diff/apted/engine.h"
#include "diff/nodes.h"

namespace diff::apted::common::resolve {

namespace {

// Gathers once per node what adjust_keyed compares per pair, so that the common test is a few
// integer comparisons instead of a climb through the parents. Whatever can't be found leaves its
// flag unset, and the checks then fall back to the climb or skip the position test.
ContainmentKey key_of(NodeId node, const code::NodeMap<std::vector<NodeId>>& targets,
                      const std::vector<std::uint32_t>& positions,
                      const std::vector<std::uint32_t>& other_positions,
                      const code::ASTMetadata* tree, const code::ASTMetadata* other_tree) {
  ContainmentKey key;
  if (auto it = targets.find(node); it != targets.end()) key.targets = &it->second;
  if (tree) {
    const auto pre = tree->preorder_of(node);
    const std::uint32_t* size = tree->subtree_sizes.find(node);
    if (pre && size) {
      key.placed = true;
      key.first = *pre;
      // The subtree is the half-open preorder range from first to end: a node at 12 with a subtree
      // size of 5 covers 12 to 16, and end is 17.
      key.end = *pre + *size;
    }
  }
  if (key.targets && other_tree) {
    key.targets_placed = true;
    key.least_target = UINT32_MAX;
    for (NodeId target : *key.targets) {
      const auto pre = other_tree->preorder_of(target);
      if (!pre) {
        // One target without a preorder index makes the bounds useless for the whole set, so
        // targets_inside has to climb the parents instead.
        key.targets_placed = false;
        break;
      }
      key.least_target = std::min(key.least_target, *pre);
      key.greatest_target = std::max(key.greatest_target, *pre);
    }
  }
  // Without anchors on either side no position is set, and adjust_keyed leaves order out of
  // account.
  if (positions.empty() && other_positions.empty()) return key;
  const code::ASTNodeMetadata* record = tree ? tree->node_metadata.find(node) : nullptr;
  if (!record) return key;
  key.has_position = true;
  // The position is the number of anchors that start before this node. With anchors at 10 and 40,
  // a node at 25 gets 1, and the anchor at 40 itself also gets 1.
  key.position = static_cast<std::uint64_t>(
      std::lower_bound(positions.begin(), positions.end(), record->preorder_index) -
      positions.begin());
  return key;
}

// Whether every target climbs up to `root` through `parents`.
bool all_inside(const std::vector<NodeId>* targets, NodeId root, const code::ParentTable& parents) {
  if (!targets) return true;
  for (NodeId node : *targets) {
    // With no parent table nothing can be climbed, so a target counts as inside only when it is
    // the root itself.
    if (parents.size() == 0) {
      if (node != root) return false;
      continue;
    }
    while (node != root) {
      auto parent = parents.get(node);
      if (!parent) return false;
      node = *parent;
    }
  }
  return true;
}

// all_inside for `key`'s targets and the subtree of the node `root` with
// the key `root_key`, by positions when both are known.
bool targets_inside(const ContainmentKey& key, NodeId root, const ContainmentKey& root_key,
                    const code::ParentTable& parents) {
  // Since a subtree is one contiguous range, the least and greatest target stand for those between
  // them. For a root covering 12 to 16, targets at 13 and 16 pass, while 13 and 17 fail. An empty
  // parent table is sent to all_inside, which has its own stricter rule for that case.
  if (key.targets && key.targets_placed && root_key.placed && parents.size() != 0)
    return key.least_target >= root_key.first && key.greatest_target < root_key.end;
  return all_inside(key.targets, root, parents);
}

}  // namespace

ContainmentKey ContainmentCtx::before_key(NodeId node) const {
  return key_of(node, before_targets, before_positions, after_positions, before_tree, after_tree);
}

// Mirrors before_key with the two sides swapped: targets of an after node are before nodes, so
// they are placed in the before tree.
ContainmentKey ContainmentCtx::after_key(NodeId node) const {
  return key_of(node, after_targets, after_positions, before_positions, after_tree, before_tree);
}

// Returns the rename cost of a pair, raised to kRenameProhibitive if the pair contradicts what is
// already mapped. Containment is tested both ways: partners of nodes under `before` must lie under
// `after`, and the reverse. A cost above 2 is returned as it is, without these tests.
std::uint64_t ContainmentCtx::adjust_keyed(const code::ParentTable& before_parents,
                                           const code::ParentTable& after_parents, NodeId before,
                                           NodeId after, const ContainmentKey& before_key,
                                           const ContainmentKey& after_key,
                                           std::uint64_t cost) const {
  if (cost > 2) return cost;
  if (!targets_inside(before_key, after, after_key, after_parents)) return kRenameProhibitive;
  if (!targets_inside(after_key, before, before_key, before_parents)) return kRenameProhibitive;
  // Nodes in different gaps between anchors would cross an anchor pair if matched: one with a
  // single anchor before it can't pair with one that has two. Both keys need a position for this
  // to apply.
  if (before_key.has_position && after_key.has_position &&
      before_key.position != after_key.position)
    return kRenameProhibitive;
  return cost;
}

// Selects the labels for which resolve_forest computes anchor positions. The residual phase's
// kLabel isn't among them, so its forests are limited by containment alone.
bool is_anchor_label(std::string_view label) {
  return label == "qualified_name" || label == "unique_named_local" ||
         label == "data_literal_elements" || label == "large_flat_subtree_container";
}

// Returns the preorder indices of already paired chunks as two lists of equal length, where entry
// i of one belongs to entry i of the other. Both lists strictly increase, which key_of's binary
// search depends on; pairs that cross the chosen chain are left out.
std::pair<std::vector<std::uint32_t>, std::vector<std::uint32_t>> anchor_positions(
    std::span<const NodeId> before_roots, std::span<const NodeId> after_roots,
    const code::ASTMetadata& before_tree, const code::ASTMetadata& after_tree, const ASTDiff& diff) {
  std::vector<NodeId> before_chunks, after_chunks;
  for (NodeId root : before_roots)
    slots::collect_pruned_chunk_pairs(root, before_tree, diff.before_to_after, before_chunks);
  for (NodeId root : after_roots)
    slots::collect_pruned_chunk_pairs(root, after_tree, diff.after_to_before, after_chunks);
  // A pair whose other end lies outside the other forest (a statement
  // already paired into another function) orders nothing in here; counting
  // it would split the two forests at different places.
  const code::NodeSet in_after(after_chunks.begin(), after_chunks.end());
  code::NodeMap<NodeId> partners;
  for (NodeId x : before_chunks) {
    // An undecided node and a deleted one both read as 0 here, so neither becomes an anchor.
    const NodeId y = diff.before_to_after.get(x).value_or(0);
    if (in_after.contains(y)) partners.insert_or_assign(x, y);
  }

  std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
  for (const auto& [x, y] : partners) {
    const code::ASTNodeMetadata* rx = before_tree.node_metadata.find(x);
    const code::ASTNodeMetadata* ry = after_tree.node_metadata.find(y);
    if (rx && ry) pairs.emplace_back(rx->preorder_index, ry->preorder_index);
  }
  // Ordering by before index leaves only the after index to be checked when building the chain.
  std::sort(pairs.begin(), pairs.end());

  // Longest chain with strictly increasing after indices, by patience sorting.
  constexpr std::size_t kNone = SIZE_MAX;
  std::vector<std::size_t> tops, previous(pairs.size(), kNone);
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    // tops[k] is the pair with the smallest after index that ends a chain of k + 1 pairs. For
    // after indices 5, 2, 8, 4, the 2 replaces 5, 8 opens a second pile, and 4 replaces 8 with 2
    // as its predecessor, giving the chain 2, 4. An equal index replaces a top rather than
    // extending the chain, which keeps it strict.
    auto pile = std::partition_point(tops.begin(), tops.end(), [&](std::size_t top) {
      return pairs[top].second < pairs[i].second;
    });
    if (pile != tops.begin()) previous[i] = *(pile - 1);
    if (pile == tops.end())
      tops.push_back(i);
    else
      *pile = i;
  }
  std::vector<std::uint32_t> before_positions, after_positions;
  // The links run from the last pair back to the first, hence the reversal afterwards.
  for (std::size_t i = tops.empty() ? kNone : tops.back(); i != kNone; i = previous[i]) {
    before_positions.push_back(pairs[i].first);
    after_positions.push_back(pairs[i].second);
  }
  std::reverse(before_positions.begin(), before_positions.end());
  std::reverse(after_positions.begin(), after_positions.end());
  return {std::move(before_positions), std::move(after_positions)};
}

namespace {

// Returns a copy, which the caller can move from; a node without a record has no children.
std::vector<NodeId> children_of(const code::ASTMetadata& tree, NodeId id) {
  const code::ASTNodeMetadata* record = tree.node_metadata.find(id);
  if (!record) return {};
  return {record->children.begin(), record->children.end()};
}

#ifndef NDEBUG
// No root may lie inside another's subtree, or repeat.
void check_disjoint(std::span<const NodeId> roots, const code::ASTMetadata& tree) {
  code::NodeSet set;
  for (NodeId root : roots) ::common::check(set.insert(root).second, "resolve_forest: a root repeats");
  for (NodeId root : roots) {
    for (auto p = tree.parents.get(root); p; p = tree.parents.get(*p))
      ::common::check(!set.contains(*p), "resolve_forest: a root lies inside another");
  }
}
#endif

}  // namespace

// Settles a pair without the engine: the roots by their kinds alone, then their children as two
// sequences. The children are aligned even when the roots end up deleted and inserted, so matches
// below a changed root aren't lost.
void resolve_oversized_pair(NodeId before, NodeId after, const code::ASTMetadata& before_tree,
                            const code::ASTMetadata& after_tree, std::uint32_t family_mask,
                            std::string_view label, ASTDiff& diff) {
  std::vector<NodeId> before_children = children_of(before_tree, before);
  std::vector<NodeId> after_children = children_of(after_tree, after);
  const code::ASTNodeMetadata* rb = before_tree.node_metadata.find(before);
  const code::ASTNodeMetadata* ra = after_tree.node_metadata.find(after);
  const MappingOrigin origin = MappingOrigin::labelled(label);
  if (rb && ra && diff::nodes::kinds_update_allowed(rb->kind, ra->kind, before_tree.language)) {
    auto [kind, cost] = classify_match(before, after, before_tree, after_tree, family_mask);
    diff.add_mapping(before, after, ASTMapping{origin, cost, kind});
  } else {
    diff.add_mapping(before, 0, ASTMapping{origin, 1, MappingKind::Delete});
    diff.add_mapping(0, after, ASTMapping{origin, 1, MappingKind::Insert});
  }
  myers::resolve_child_sequence(std::move(before_children), std::move(after_children), before_tree,
                                after_tree, true, label, diff);
}

// Expects roots that neither repeat nor lie inside one another, which debug builds check. The
// tests run from cheap to expensive, and each shortcut returns with its result already written to
// `diff`.
void resolve_forest(std::vector<code::NodeId> before_roots, std::vector<code::NodeId> after_roots,
                    const code::ASTMetadata& before, const code::ASTMetadata& after,
                    std::uint32_t family_mask, std::string_view label, ASTDiff& diff) {
#ifndef NDEBUG
  check_disjoint(before_roots, before);
  check_disjoint(after_roots, after);
#endif
  // Roots an earlier step has decided, deletions and insertions included, keep that decision. One
  // side may become empty through this, so the test for emptiness has to follow.
  before_roots = residual::filter_mapped_nodes(before_roots, diff.before_to_after);
  after_roots = residual::filter_mapped_nodes(after_roots, diff.after_to_before);

  if (before_roots.empty() || after_roots.empty()) {
    for (NodeId a : after_roots)
      add_prune_mappings(a, after, label, diff, kInsertSide, MappingKind::Insert, subtree_del_cost);
    for (NodeId b : before_roots)
      add_prune_mappings(b, before, label, diff, kDeleteSide, MappingKind::Delete, subtree_del_cost);
    return;
  }

  // The shortcuts compare one root with one root; with several on a side, it is the engine that
  // has to find which belong together.
  const bool single_pair = before_roots.size() == 1 && after_roots.size() == 1;
  if (single_pair) {
    const NodeId b = before_roots.front(), a = after_roots.front();
    if (myers::same_subtree_hash(b, a, before, after)) {
      emit_identical_subtree(b, a, before, after, label, diff);
      return;
    }
    auto flat_before = myers::flat_children(b, before);
    auto flat_after = flat_before ? myers::flat_children(a, after) : std::nullopt;
    if (flat_before && flat_after) {
      myers::resolve_child_sequence(std::move(*flat_before), std::move(*flat_after), before, after,
                                    false, label, diff);
      diff.add_mapping(b, a, ASTMapping{MappingOrigin::Tag::ResolveForest, 0, MappingKind::Match});
      return;
    }
    const auto sole_before = myers::sole_flat_child(b, before);
    const auto sole_after = sole_before ? myers::sole_flat_child(a, after) : std::nullopt;
    if (sole_before && sole_after &&
        before.node_metadata.at(*sole_before).kind == after.node_metadata.at(*sole_after).kind) {
      resolve_oversized_pair(b, a, before, after, family_mask, label, diff);
      return;
    }
  }

  const PostorderIndexer before_index =
      PostorderIndexer::build(before, before_roots, diff.before_to_after);
  const PostorderIndexer after_index = PostorderIndexer::build(after, after_roots, diff.after_to_before);
  // The product is formed in 64 bits, since 70,000 by 70,000 nodes is already 4.9 billion. The
  // limit covers a single pair only, as resolve_oversized_pair takes one root per side.
  if (single_pair && static_cast<std::uint64_t>(before_index.node_count) * after_index.node_count >
                         kMaxNodePairs) {
    resolve_oversized_pair(before_roots.front(), after_roots.front(), before, after, family_mask,
                           label, diff);
    return;
  }

  ContainmentCtx containment;
  // Targets and positions are taken from `diff` before this call adds its own mappings, so they
  // reflect earlier decisions only.
  containment.before_targets = slots::compute_pruned_targets(before_roots, before, diff.before_to_after);
  containment.after_targets = slots::compute_pruned_targets(after_roots, after, diff.after_to_before);
  if (is_anchor_label(label)) {
    std::tie(containment.before_positions, containment.after_positions) =
        anchor_positions(before_roots, after_roots, before, after, diff);
  }
  containment.before_parents = &before.parents;
  containment.after_parents = &after.parents;
  containment.before_tree = &before;
  containment.after_tree = &after;

  Decisions decisions;
  {
    // The inner scope releases the cost matrix and the delta before emission. compute_delta gets
    // ren_costs to fill, and compute_edit_mapping reads the same costs under the same mask and
    // containment, so the mapping is derived on the terms the distances were computed with.
    engine::Matrix<std::uint32_t> ren_costs;
    const auto delta = engine::compute_delta(
        before_index.node_count, after_index.node_count, before, after, family_mask, before_roots,
        after_roots, diff.before_to_after, diff.after_to_before, &containment, nullptr, &ren_costs);
    decisions = compute_edit_mapping(before_index, after_index, before, after,
                                     UnitCostModel{family_mask}, delta, &containment, &ren_costs);
  }
  // Has to come before the maps below, which are computed from the decisions handed over here.
  slots::improve_slot_alignment(before, after, diff, before_roots, before.parents, after.parents,
                                decisions.before, decisions.after);

  code::NodeMap<bool> before_below, after_below;
  for (NodeId b : before_roots)
    compute_has_match_below(b, before, diff.before_to_after, decisions.before, before_below);
  for (NodeId a : after_roots)
    compute_has_match_below(a, after, diff.after_to_before, decisions.after, after_below);
  const ResolveCtx ctx{before, after, decisions.before, decisions.after, before_below, after_below, label};
  for (NodeId b : before_roots) emit_subtree(Side::Before, b, ctx, diff);
  for (NodeId a : after_roots) {
    // A matched after root is left to the pass over the before side, where its partner is;
    // emitting it here as well would process it twice.
    auto it = decisions.after.find(a);
    if (it != decisions.after.end() && !it->second.is_matched()) emit_subtree(Side::After, a, ctx, diff);
  }
}

}  // namespace diff::apted::common::resolve
