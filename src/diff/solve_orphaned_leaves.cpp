/*
 * Pairs leaves that one side records as deleted and the other as inserted under two paired
 * parents. solve lists the parents first, then groups each parent's orphans by kind and text,
 * lines up groups of equal size in source order, and accepts a pair only when the siblings on both
 * sides fit it. The diff is shared state that changes on the way: a pair accepted early is seen
 * when the neighbours of a later orphan are tested.
 */
#include "diff/solve_orphaned_leaves.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace diff::solve_orphaned_leaves {

namespace {

constexpr ASTMapping kOrphan{MappingOrigin::Tag::OrphanedLeaves, 0, MappingKind::Identical};

// An id without a record is undecided, not orphaned: its empty optional compares unequal to 0, so
// such a node is left alone.
bool recorded_alone(const DirectionMap& held, NodeId id) { return held.get(id) == NodeId{0}; }

// Where each child recorded alone sits among its siblings: looked up once
// per parent, not searched once per orphan.
code::NodeMap<std::size_t> positions(std::span<const NodeId> children, const DirectionMap& held) {
  code::NodeMap<std::size_t> out;
  for (std::size_t k = 0; k < children.size(); ++k)
    if (recorded_alone(held, children[k])) out.try_emplace(children[k], k);
  return out;
}

// A paired before neighbour must be paired with the after neighbour; an
// after neighbour held otherwise must be an insert or the before one.
bool agree(NodeId u, NodeId v, const ASTDiff& diff) {
  // With u deleted, a v that belongs to some other node gives false, while an inserted v gives
  // true, so two orphans side by side do not block each other.
  if (diff.before_to_after.is_paired(u)) return diff.before_to_after.get(u) == v;
  if (auto partner = diff.after_to_before.get(v)) return *partner == 0 || *partner == u;
  return true;
}

bool neighbours_agree(std::span<const NodeId> bc, std::size_t p, std::span<const NodeId> ac, std::size_t q,
                      const ASTDiff& diff) {
  // A neighbour must exist on both sides or on neither. In ( a , b ) the comma has p = 2 of 5
  // children, so both a and b are tested; p = 0 against q = 2 fails at once.
  const bool first_b = p == 0, first_a = q == 0;
  if (first_b != first_a) return false;
  if (!first_b && !agree(bc[p - 1], ac[q - 1], diff)) return false;
  const bool last_b = p + 1 == bc.size(), last_a = q + 1 == ac.size();
  if (last_b != last_a) return false;
  return last_b || agree(bc[p + 1], ac[q + 1], diff);
}

}  // namespace

std::vector<std::pair<NodeId, NodeId>> candidate_parents(const code::ASTMetadata& before_meta,
                                                         const DirectionMap& before_to_after) {
  std::vector<std::pair<NodeId, NodeId>> out;
  const code::NodeIndex* index = before_meta.index.get();
  for (std::uint32_t i = 0; i < before_meta.node_count(); ++i) {
    const std::size_t children = before_meta.node_metadata.by_preorder(i).children.size();
    if (children == 0) continue;
    const std::optional<NodeId> a = before_to_after.get_at(*index, i);
    // Undecided and deleted parents both drop out, since neither has a partner whose children
    // could be compared.
    if (!a || *a == 0) continue;
    // The children follow their parent, each after the previous subtree.
    std::uint32_t c = i + 1;
    for (std::size_t k = 0; k < children; ++k, c += before_meta.subtree_sizes.by_preorder(c)) {
      if (before_to_after.get_at(*index, c) == NodeId{0}) {
        out.emplace_back(index->id_at(i), *a);
        break;
      }
    }
  }
  return out;
}

LeafGroups leaf_groups(std::span<const NodeId> children, const code::ASTMetadata& meta,
                       const DirectionMap& held) {
  LeafGroups groups;
  for (NodeId c : children) {
    if (!recorded_alone(held, c)) continue;
    const code::ASTNodeMetadata* node = meta.node_metadata.find(c);
    if (!node || !node->children.empty()) continue;
    groups[{node->kind, node->text}].push_back(c);
  }
  // Source order lets the i-th leaf before meet the i-th leaf after; the stable sort keeps child
  // order for leaves that start at the same byte.
  for (auto& [key, leaves] : groups)
    std::stable_sort(leaves.begin(), leaves.end(), [&](NodeId x, NodeId y) {
      return meta.node_metadata.at(x).start_byte < meta.node_metadata.at(y).start_byte;
    });
  return groups;
}

void solve(const code::ASTMetadata& before_meta, const code::ASTMetadata& after_meta, ASTDiff& diff) {
  // The list is complete before the diff changes, so pairs added below cannot disturb the walk
  // over it.
  for (auto [b, a] : candidate_parents(before_meta, diff.before_to_after)) {
    const code::ASTNodeMetadata* bm = before_meta.node_metadata.find(b);
    const code::ASTNodeMetadata* am = after_meta.node_metadata.find(a);
    if (!bm || !am) continue;
    const LeafGroups before_groups = leaf_groups(bm->children, before_meta, diff.before_to_after);
    if (before_groups.empty()) continue;
    const LeafGroups after_groups = leaf_groups(am->children, after_meta, diff.after_to_before);
    if (after_groups.empty()) continue;
    const code::NodeMap<std::size_t> before_at = positions(bm->children, diff.before_to_after);
    const code::NodeMap<std::size_t> after_at = positions(am->children, diff.after_to_before);
    for (const auto& [key, before_leaves] : before_groups) {
      auto found = after_groups.find(key);
      // With two deleted commas against one inserted, nothing tells which of the two survived, so
      // the whole group is left.
      if (found == after_groups.end() || found->second.size() != before_leaves.size()) continue;
      for (std::size_t i = 0; i < before_leaves.size(); ++i) {
        const NodeId bl = before_leaves[i];
        const NodeId al = found->second[i];
        const auto p = before_at.find(bl);
        const auto q = after_at.find(al);
        if (p == before_at.end() || q == after_at.end() ||
            !neighbours_agree(bm->children, p->second, am->children, q->second, diff))
          continue;
        // The one-sided records sit under keys of their own, (bl, 0) and (0, al), so they are
        // taken out before the pair (bl, al) goes in.
        diff.remove_delete_mapping(bl);
        diff.remove_insert_mapping(al);
        diff.add_mapping(bl, al, kOrphan);
      }
    }
  }
}

}  // namespace diff::solve_orphaned_leaves
