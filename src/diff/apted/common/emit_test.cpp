/*
 * Checks how match decisions become diff records, on small hand-built trees whose nodes are
 * addressed by preorder position, counted from 1. Emission holds the decisions and the diff: a
 * test records its decisions, calls ctx() to derive the has-match-below maps, then emits and
 * compares kinds, costs and direction maps with exact values. The other tests call classification,
 * pruning, identical mapping and the has-match-below walk directly, some with records placed in
 * the diff beforehand to show which of them survive.
 */
#include "diff/apted/common/emit.h"

#include <gtest/gtest.h>

#include "diff/apted/apted_test_util.h"

namespace diff::apted::common {
namespace {

using code::Language;
using testing::leaf;
using testing::node;
using testing::Outline;
using testing::Tree;

ASTMapping labelled(std::uint64_t cost, MappingKind kind) {
  return ASTMapping{MappingOrigin::labelled("test"), cost, kind};
}

TEST(ClassifyMatch, KindsAndCosts) {
  struct Case {
    const char* name;
    Outline before, after;
    Language language;
    MappingKind kind;
    std::uint64_t cost;
  };
  // In the call rows the number after the children stands for the node's own text: 5 against 5
  // with differing children costs 0, 5 against 6 costs 1, so a child's difference is not charged
  // to its parent's pair.
  const Case cases[] = {
      {"equal leaves", leaf("identifier", "a"), leaf("identifier", "a"), Language::C,
       MappingKind::Identical, 0},
      {"leaf texts differ", leaf("identifier", "a"), leaf("identifier", "b"), Language::C,
       MappingKind::Update, 1},
      {"equal subtrees, other own text", node("call", {leaf("identifier", "a")}, 5),
       node("call", {leaf("identifier", "a")}, 5), Language::C, MappingKind::Identical, 0},
      {"subtrees differ, same own text", node("call", {leaf("identifier", "a")}, 5),
       node("call", {leaf("identifier", "b")}, 5), Language::C, MappingKind::Match, 0},
      {"subtrees and own text differ", node("call", {leaf("identifier", "a")}, 5),
       node("call", {leaf("identifier", "b")}, 6), Language::C, MappingKind::Match, 1},
      {"kind update allowed", leaf("+", "+"), leaf("-", "-"), Language::C, MappingKind::Match, 1},
      {"kind update refused", leaf("+", "+"), leaf("-", "-"), Language::CSS, MappingKind::Update,
       3},
  };
  for (const Case& c : cases) {
    Tree b({c.before}, 10, c.language), a({c.after}, 1000, c.language);
    // The mask comes from the row's language, which is why the same + to - pair is a Match of cost
    // 1 in C and an Update of cost 3 in CSS.
    auto [kind, cost] = classify_match(b.id(1), a.id(1), b.meta, a.meta,
                                       diff::nodes::language_operator_family_mask(c.language));
    EXPECT_EQ(kind, c.kind) << c.name;
    EXPECT_EQ(cost, c.cost) << c.name;
  }
  // Identical by subtree hash even when the own-text hashes differ.
  Tree b({node("call", {leaf("identifier", "a")}, 5)}, 10);
  Tree a({node("call", {leaf("identifier", "a")}, 6)}, 1000);
  // Copies b's subtree hashes onto a, slot by slot in preorder, which fits because both trees have
  // the same shape. The own texts still differ (5 and 6), so an Identical result has to come from
  // the subtree hash.
  std::vector<std::uint64_t> same(a.meta.node_count(), 0);
  for (std::uint32_t i = 0; i < same.size(); ++i) same[i] = b.meta.node_hash.by_preorder(i);
  a.meta.node_hash = code::NodeTable<std::uint64_t>(a.meta.index, same);
  EXPECT_EQ(classify_match(b.id(1), a.id(1), b.meta, a.meta, 0).first, MappingKind::Identical);
}

// A decided resolution over one before tree and one after tree.
struct Emission {
  Emission(const Tree& b, const Tree& a) : b_(b), a_(a) {}
  void match(NodeId before, NodeId after) {
    decisions.before[before] = Decision::matched(after);
    decisions.after[after] = Decision::matched(before);
  }
  void unmatched_before(NodeId id) { decisions.before[id] = Decision::unmatched(); }
  void unmatched_after(NodeId id) { decisions.after[id] = Decision::unmatched(); }
  // Call this after the last decision and before emitting: the maps are computed from the
  // decisions and the diff as they stand. The returned context refers to this object's members and
  // to both trees, so it must not outlive them.
  ResolveCtx ctx() {
    for (NodeId root : b_.tops())
      compute_has_match_below(root, b_.meta, diff.before_to_after, decisions.before, below_before);
    for (NodeId root : a_.tops())
      compute_has_match_below(root, a_.meta, diff.after_to_before, decisions.after, below_after);
    return ResolveCtx{b_.meta,     a_.meta, decisions.before, decisions.after, below_before,
                      below_after, "test"};
  }

  const Tree& b_;
  const Tree& a_;
  Decisions decisions;
  code::NodeMap<bool> below_before, below_after;
  ASTDiff diff;
};

// The tree call(a, block(c)) has no match, so each node gets a Delete record priced at its subtree
// size: 4, 1, 2, 1 in preorder. The returned total is the root's 4, not the sum of the records, 8.
TEST(EmitSubtree, UnmatchedRootWithNothingBelowIsPruned) {
  Tree b({node("call", {leaf("identifier", "a"), node("block", {leaf("identifier", "c")})})}, 10);
  Tree a({leaf("identifier", "z")}, 1000);
  Emission e(b, a);
  for (std::uint32_t i = 1; i <= 4; ++i) e.unmatched_before(b.id(i));
  ResolveCtx ctx = e.ctx();
  EXPECT_EQ(emit_subtree(Side::Before, b.id(1), ctx, e.diff), 4u);
  EXPECT_EQ(e.diff.mappings.size(), 4u);
  const std::uint64_t sizes[] = {0, 4, 1, 2, 1};
  for (std::uint32_t i = 1; i <= 4; ++i)
    EXPECT_EQ(e.diff.mappings.at({b.id(i), 0}), labelled(sizes[i], MappingKind::Delete)) << i;
  // A deleted node is present in the direction map with partner 0, which differs from having no
  // entry.
  EXPECT_EQ(e.diff.before_to_after.get(b.id(3)), NodeId{0});
}

TEST(EmitSubtree, UnmatchedRootAboveAMatchedGrandchild) {
  // call(block(x), y) against a lone x: only the grandchild is matched.
  Tree b({node("call", {node("block", {leaf("identifier", "x")}), leaf("identifier", "y")})}, 10);
  Tree a({leaf("identifier", "x")}, 1000);
  Emission e(b, a);
  e.unmatched_before(b.id(1));
  e.unmatched_before(b.id(2));
  e.unmatched_before(b.id(4));
  e.match(b.id(3), a.id(1));
  ResolveCtx ctx = e.ctx();
  // The matched x is free, so the total is call, block and y: 3 rather than the subtree's 4 nodes.
  // Likewise block's record costs 1 rather than 2.
  EXPECT_EQ(emit_subtree(Side::Before, b.id(1), ctx, e.diff), 3u);
  EXPECT_EQ(e.diff.mappings.at({b.id(1), 0}), labelled(3, MappingKind::Delete));
  EXPECT_EQ(e.diff.mappings.at({b.id(2), 0}), labelled(1, MappingKind::Delete));
  EXPECT_EQ(e.diff.mappings.at({b.id(3), a.id(1)}), labelled(0, MappingKind::Identical));
  EXPECT_EQ(e.diff.mappings.at({b.id(4), 0}), labelled(1, MappingKind::Delete));
  EXPECT_EQ(e.diff.after_to_before.get(a.id(1)), b.id(3));
}

TEST(EmitSubtree, MatchedPairsAndTheirChildren) {
  // call(a, b) against call(c(b), a2): the after call's child c holds the
  // partner of the before b, so it is emitted under its own decision.
  Tree b({node("call", {leaf("identifier", "a"), leaf("identifier", "b")})}, 10);
  Tree a({node("call", {node("block", {leaf("identifier", "b")}), leaf("number_literal", "1")})},
         1000);
  Emission e(b, a);
  e.match(b.id(1), a.id(1));
  e.match(b.id(3), a.id(3));
  e.unmatched_before(b.id(2));
  e.unmatched_after(a.id(2));
  e.unmatched_after(a.id(4));
  ResolveCtx ctx = e.ctx();
  std::uint64_t total = emit_subtree(Side::Before, b.id(1), ctx, e.diff);
  // Pair (call, call) costs 0 (same own text), a deleted, b = b, block and
  // the literal inserted.
  EXPECT_EQ(total, 3u);
  EXPECT_EQ(e.diff.mappings.at({b.id(1), a.id(1)}).kind, MappingKind::Match);
  // The pair's record carries the edits below it as well, so it holds 3 although matching the two
  // calls costs 0.
  EXPECT_EQ(e.diff.mappings.at({b.id(1), a.id(1)}).cost, 3u);
  EXPECT_EQ(e.diff.mappings.at({b.id(3), a.id(3)}), labelled(0, MappingKind::Identical));
  EXPECT_EQ(e.diff.mappings.at({0, a.id(2)}), labelled(1, MappingKind::Insert));
  EXPECT_EQ(e.diff.mappings.at({0, a.id(4)}), labelled(1, MappingKind::Insert));
  EXPECT_EQ(e.diff.mappings.size(), 5u);
}

TEST(EmitSubtree, MatchedChildOfAnotherParentWaitsForItsPartner) {
  // Two after roots; the second holds the partner of a node below the first
  // before root's partner.
  Tree b({node("call", {leaf("identifier", "a")}), node("block", {leaf("identifier", "q")})}, 10);
  Tree a({node("call", {leaf("identifier", "q")}), node("block", {leaf("identifier", "a")})}, 1000);
  Emission e(b, a);
  e.match(b.id(1), a.id(1));
  e.match(b.id(2), a.id(4));
  e.unmatched_before(b.id(3));
  e.unmatched_before(b.id(4));
  e.match(b.id(4), a.id(2));
  e.unmatched_after(a.id(3));
  ResolveCtx ctx = e.ctx();
  // The after call is emitted along with its partner, but its child a.id(2) belongs to b.id(4), so
  // it gets neither an Insert nor a pair yet.
  emit_subtree(Side::Before, b.id(1), ctx, e.diff);
  // a.id(2) is matched to b.id(4), outside the first before root.
  EXPECT_FALSE(e.diff.after_to_before.contains(a.id(2)));
  emit_subtree(Side::Before, b.id(3), ctx, e.diff);
  EXPECT_EQ(e.diff.after_to_before.get(a.id(2)), b.id(4));
}

TEST(EmitSubtree, PairAlreadyInTheDiffKeepsItsRecord) {
  Tree b({node("call", {leaf("identifier", "a")})}, 10);
  Tree a({node("call", {leaf("identifier", "b")})}, 1000);
  Emission e(b, a);
  e.match(b.id(1), a.id(1));
  e.match(b.id(2), a.id(2));
  // The cost 42 fits neither tree, so getting it back shows that the stored record was read, not
  // recomputed. The child pair is decided too, yet stays out: the walk stops at a recorded pair.
  ASTMapping earlier{MappingOrigin::Tag::HashMatch, 42, MappingKind::Match};
  e.diff.add_mapping(b.id(1), a.id(1), earlier);
  ResolveCtx ctx = e.ctx();
  EXPECT_EQ(emit_subtree(Side::Before, b.id(1), ctx, e.diff), 42u);
  EXPECT_EQ(e.diff.mappings.size(), 1u);
  EXPECT_EQ(e.diff.mappings.at({b.id(1), a.id(1)}), earlier);
}

TEST(AddPruneMappings, SkipsMatchedSubtreesAndKeepsRecords) {
  Tree a({node("call", {node("block", {leaf("identifier", "a")}), leaf("identifier", "b")})}, 1000);
  ASTDiff diff;
  diff.add_mapping(7, a.id(2), labelled(0, MappingKind::Identical));  // block is matched
  ASTMapping earlier{MappingOrigin::Tag::HashMatch, 9, MappingKind::Insert};
  diff.add_mapping(0, a.id(1), earlier);
  add_prune_mappings(a.id(1), a.meta, "test", diff, kInsertSide, MappingKind::Insert,
                     subtree_del_cost);
  // The root's earlier record is kept, yet the walk still goes below it: block is matched and is
  // skipped with its child, while the sibling b is reached and recorded.
  EXPECT_EQ(diff.mappings.at({0, a.id(1)}), earlier);
  EXPECT_FALSE(diff.mappings.contains({0, a.id(2)}));
  EXPECT_FALSE(diff.mappings.contains({0, a.id(3)}));
  EXPECT_EQ(diff.mappings.at({0, a.id(4)}), labelled(1, MappingKind::Insert));
  EXPECT_EQ(diff.after_to_before.get(a.id(4)), NodeId{0});
  // Node 0 is the no-partner id and adds nothing: the count stays at block's pair, the root's
  // record and the new one for b.
  add_prune_mappings(0, a.meta, "test", diff, kInsertSide, MappingKind::Insert, subtree_del_cost);
  EXPECT_EQ(diff.mappings.size(), 3u);
}

TEST(EmitIdenticalSubtree, PairsChildrenByPositionAndReplacesMatches) {
  Tree b(
      {node("call", {leaf("identifier", "a"), leaf("identifier", "b"), leaf("identifier", "c")})},
      10);
  Tree a({node("call", {leaf("identifier", "a"), leaf("identifier", "b"), leaf("identifier", "c"),
                        leaf("identifier", "d"), leaf("identifier", "e")})},
         1000);
  ASTDiff diff;
  // This pair must give way, along with its entry for 555, because b.id(2) now belongs to a.id(2).
  diff.add_mapping(b.id(2), 555, labelled(1, MappingKind::Update));
  diff.add_mapping(0, a.id(5), labelled(1, MappingKind::Insert));
  emit_identical_subtree(b.id(1), a.id(1), b.meta, a.meta, "test", diff);
  for (std::uint32_t i = 1; i <= 4; ++i)
    EXPECT_EQ(diff.mappings.at({b.id(i), a.id(i)}), labelled(0, MappingKind::Identical)) << i;
  EXPECT_FALSE(diff.mappings.contains({b.id(2), 555}));
  EXPECT_FALSE(diff.after_to_before.contains(555));
  EXPECT_FALSE(diff.after_to_before.contains(a.id(6)));
  EXPECT_TRUE(diff.mappings.contains({0, a.id(5)}));  // one-sided records stay
  EXPECT_EQ(diff.mappings.size(), 5u);
}

TEST(ComputeHasMatchBelow, DecisionsAndTheDiff) {
  Tree b({node("call", {node("block", {leaf("identifier", "a")}), leaf("identifier", "b")})}, 10);
  DirectionMap map;
  code::NodeMap<Decision> decisions;
  code::NodeMap<bool> memo;
  EXPECT_FALSE(compute_has_match_below(b.id(1), b.meta, map, decisions, memo));
  EXPECT_EQ(memo.size(), 4u);
  memo.clear();
  // Partner 77 need not exist, as a matched decision is enough. The answer rises from a to block
  // and call, while the sibling b stays false.
  decisions[b.id(3)] = Decision::matched(77);
  EXPECT_TRUE(compute_has_match_below(b.id(1), b.meta, map, decisions, memo));
  EXPECT_TRUE(memo.at(b.id(2)));
  EXPECT_FALSE(memo.at(b.id(4)));
  memo.clear();
  decisions.clear();
  // With no decisions left, the entry in the direction map alone has to make the root true; block,
  // beside the matched node, stays false.
  map.set(b.id(4), 88);
  EXPECT_TRUE(compute_has_match_below(b.id(1), b.meta, map, decisions, memo));
  EXPECT_FALSE(memo.at(b.id(2)));
}

}  // namespace
}  // namespace diff::apted::common
