#include "diff/apted/common/resolve.h"

#include <gtest/gtest.h>

#include "diff/apted/apted_test_util.h"

namespace diff::apted::common::resolve {
namespace {

using testing::leaf;
using testing::node;
using testing::Tree;

class Containment : public ::testing::Test {
 protected:
  // before: document(call(a, b), block(c)); after: the same shape.
  Tree b{{node("call", {leaf("identifier", "a"), leaf("identifier", "b")}),
          node("block", {leaf("identifier", "c")})},
         10};
  Tree a{{node("call", {leaf("identifier", "a"), leaf("identifier", "b")}),
          node("block", {leaf("identifier", "c")})},
         1000};
  ContainmentCtx ctx;

  void SetUp() override {
    ctx.before_parents = &b.meta.parents;
    ctx.after_parents = &a.meta.parents;
    ctx.before_tree = &b.meta;
    ctx.after_tree = &a.meta;
  }
  std::uint64_t adjust(NodeId before, NodeId after, std::uint64_t cost) {
    return ctx.adjust_keyed(b.meta.parents, a.meta.parents, before, after, ctx.before_key(before),
                            ctx.after_key(after), cost);
  }
};

TEST_F(Containment, TargetsMustLieInsideThePartner) {
  ctx.before_targets[b.id(1)] = {a.id(2)};  // below the after call
  EXPECT_EQ(adjust(b.id(1), a.id(1), 1), 1u);
  EXPECT_EQ(adjust(b.id(1), a.id(4), 1), 3u);
  EXPECT_EQ(adjust(b.id(1), a.id(4), 0), 3u);
  ctx.after_targets[a.id(4)] = {b.id(5)};
  EXPECT_EQ(adjust(b.id(4), a.id(4), 0), 0u);
  EXPECT_EQ(adjust(b.id(1), a.id(4), 5), 5u);  // above 2: untouched
  ctx.before_targets.clear();
  EXPECT_EQ(adjust(b.id(1), a.id(4), 1), 3u);  // the after side's rule alone
}

// Keys know their subtrees and targets by preorder position; without the
// trees they climb the parents. Both give the same answer for every pair.
TEST_F(Containment, PositionsAgreeWithClimbingTheParents) {
  const std::vector<std::vector<std::size_t>> target_sets = {{0}, {2}, {2, 3}, {3, 5}, {1}, {4, 5}, {5}};
  for (const auto& targets : target_sets) {
    ContainmentCtx climbing;
    climbing.before_parents = &b.meta.parents;
    climbing.after_parents = &a.meta.parents;
    ctx.before_targets.clear();
    ctx.after_targets.clear();
    for (std::size_t k = 0; k < 6; ++k) {
      for (std::size_t t : targets) {
        ctx.before_targets[b.id(k)].push_back(a.id(t));
        ctx.after_targets[a.id(k)].push_back(b.id(t));
      }
    }
    climbing.before_targets = ctx.before_targets;
    climbing.after_targets = ctx.after_targets;
    for (std::size_t v = 0; v < 6; ++v) {
      for (std::size_t w = 0; w < 6; ++w) {
        const auto positional = adjust(b.id(v), a.id(w), 1);
        const auto climbed = climbing.adjust_keyed(b.meta.parents, a.meta.parents, b.id(v), a.id(w),
                                                   climbing.before_key(b.id(v)),
                                                   climbing.after_key(a.id(w)), 1);
        EXPECT_EQ(positional, climbed) << v << " " << w << " targets " << targets.front();
      }
    }
    EXPECT_TRUE(ctx.before_key(b.id(1)).targets_placed);
    EXPECT_FALSE(climbing.before_key(b.id(1)).targets_placed);
  }
}

TEST_F(Containment, WithoutParentsOnlyTheNodeItselfContains) {
  ctx.before_targets[b.id(1)] = {a.id(1)};
  code::ParentTable none;
  EXPECT_EQ(ctx.adjust_keyed(b.meta.parents, none, b.id(1), a.id(1), ctx.before_key(b.id(1)),
                             ctx.after_key(a.id(1)), 1),
            1u);
  ctx.before_targets[b.id(1)] = {a.id(2)};
  EXPECT_EQ(ctx.adjust_keyed(b.meta.parents, none, b.id(1), a.id(1), ctx.before_key(b.id(1)),
                             ctx.after_key(a.id(1)), 1),
            3u);
}

TEST_F(Containment, AnchorsSplitTheForestsIntoGaps) {
  EXPECT_FALSE(ctx.before_key(b.id(2)).has_position);  // no anchors, no positions
  // One anchor pair: the two first leaves (preorder 2 on both sides).
  ctx.before_positions = {2};
  ctx.after_positions = {2};
  ContainmentKey key = ctx.before_key(b.id(4));
  EXPECT_TRUE(key.has_position);
  EXPECT_EQ(key.position, 1u);
  EXPECT_EQ(ctx.before_key(b.id(2)).position, 0u);
  EXPECT_EQ(ctx.after_key(a.id(5)).position, 1u);
  EXPECT_FALSE(ctx.before_key(99).has_position);
  EXPECT_EQ(adjust(b.id(4), a.id(4), 0), 0u);  // same gap
  EXPECT_EQ(adjust(b.id(3), a.id(1), 1), 3u);  // across the anchor
  EXPECT_EQ(adjust(b.id(1), a.id(1), 0), 0u);
  EXPECT_EQ(adjust(99, a.id(3), 1), 1u);  // no record, no position
}


ASTMapping labelled(std::string_view label, std::uint64_t cost, MappingKind kind) {
  return ASTMapping{MappingOrigin::labelled(label), cost, kind};
}

std::vector<testing::Outline> leaves(std::size_t n, const std::string& text = "a") {
  std::vector<testing::Outline> out;
  for (std::size_t i = 0; i < n; ++i) out.push_back(leaf("identifier", text + std::to_string(i)));
  return out;
}

TEST(ResolveForest, RootsAlreadyMappedChangeNothing) {
  Tree b({node("call", {leaf("identifier", "f")})}, 10);
  Tree a({node("call", {leaf("identifier", "g")})}, 1000);
  ASTDiff diff;
  diff.add_mapping(b.id(1), 0, labelled("earlier", 2, MappingKind::Delete));
  diff.add_mapping(0, a.id(1), labelled("earlier", 2, MappingKind::Insert));
  const auto before = diff.mappings;
  resolve_forest({b.id(1)}, {a.id(1)}, b.meta, a.meta, 0, "x", diff);
  EXPECT_EQ(diff.mappings, before);
}

// One side empty: the other's subtrees are recorded whole under the label.
TEST(ResolveForest, AnEmptySidePrunesTheOther) {
  Tree t({node("call", {leaf("identifier", "f"), leaf("(", "(")}), leaf(";", ";")}, 10);
  for (bool inserted : {true, false}) {
    ASTDiff diff;
    std::vector<NodeId> roots = t.tops();
    if (inserted)
      resolve_forest({}, roots, t.meta, t.meta, 0, "lbl", diff);
    else
      resolve_forest(roots, {}, t.meta, t.meta, 0, "lbl", diff);
    ASSERT_EQ(diff.mappings.size(), 4u);
    for (std::uint32_t i = 1; i <= 4; ++i) {
      const code::NodePair key = inserted ? code::NodePair{0, t.id(i)} : code::NodePair{t.id(i), 0};
      const MappingKind kind = inserted ? MappingKind::Insert : MappingKind::Delete;
      const std::uint64_t cost = i == 1 ? 3 : 1;  // the subtree's size
      EXPECT_EQ(diff.mappings.at(key), labelled("lbl", cost, kind)) << i;
    }
  }
}

TEST(ResolveForest, EqualHashesMapNodeForNode) {
  Tree b({node("call", {leaf("identifier", "f"), leaf("identifier", "x")})}, 10);
  Tree a({node("call", {leaf("identifier", "f"), leaf("identifier", "x")})}, 1000);
  ASSERT_EQ(b.meta.node_hash.at(b.id(1)), a.meta.node_hash.at(a.id(1)));
  ASTDiff diff;
  resolve_forest({b.id(1)}, {a.id(1)}, b.meta, a.meta, 0, "lbl", diff);
  ASSERT_EQ(diff.mappings.size(), 3u);
  for (std::uint32_t i = 1; i <= 3; ++i)
    EXPECT_EQ(diff.mappings.at({b.id(i), a.id(i)}), labelled("lbl", 0, MappingKind::Identical));
}

TEST(ResolveForest, WithoutHashesNothingIsIdenticalByHash) {
  Tree b({node("call", {leaf("identifier", "f")})}, 10);
  Tree a({node("call", {leaf("identifier", "f")})}, 1000);
  b.meta.node_hash = {};
  a.meta.node_hash = {};
  ASTDiff diff;
  resolve_forest({b.id(1)}, {a.id(1)}, b.meta, a.meta, 0, "lbl", diff);
  // The engine still pairs them; the root is then a plain match.
  EXPECT_EQ(diff.mappings.at({b.id(1), a.id(1)}).kind, MappingKind::Match);
}

// Two nodes of 60 children: the children are aligned as a sequence and the
// pair is recorded as a flat-children root.
TEST(ResolveForest, FlatNodesAlignTheirChildren) {
  std::vector<testing::Outline> before_children = leaves(60);
  std::vector<testing::Outline> after_children = leaves(60);
  after_children[10] = leaf("identifier", "changed");
  after_children.erase(after_children.begin() + 20);
  after_children.push_back(leaf("identifier", "extra"));
  Tree b({node("list", before_children)}, 10);
  Tree a({node("list", after_children)}, 1000);
  ASTDiff diff;
  resolve_forest({b.id(1)}, {a.id(1)}, b.meta, a.meta, 0, "lbl", diff);
  EXPECT_EQ(diff.mappings.at({b.id(1), a.id(1)}),
            (ASTMapping{MappingOrigin::Tag::ResolveForest, 0, MappingKind::Match}));
  EXPECT_EQ(diff.mappings.at({b.id(2), a.id(2)}).kind, MappingKind::Identical);
  EXPECT_EQ(diff.mappings.at({b.id(2 + 30), a.id(2 + 29)}).kind, MappingKind::Identical);
  // a10 -> changed and a20 -> extra are left over, two against two, and
  // resolved pairwise: the engine updates the leaves.
  EXPECT_EQ(diff.mappings.at({b.id(2 + 10), a.id(2 + 10)}).kind, MappingKind::Update);
  EXPECT_EQ(diff.mappings.at({b.id(2 + 20), a.id(2 + 59)}).kind, MappingKind::Update);
}

// Nine blocks of 110 leaves (1,000 nodes) against six of 99 leaves: 601
// nodes are paired at the roots, 600 go to the engine.
TEST(ResolveForest, PairsAboveTheCapSkipTheEngine) {
  auto blocks = [](std::size_t count, std::size_t width, std::size_t short_by) {
    std::vector<testing::Outline> out;
    for (std::size_t i = 0; i < count; ++i)
      out.push_back(node("block", leaves(width - (i == 0 ? short_by : 0), "x")));
    return out;
  };
  for (std::size_t short_by : {0, 1}) {
    Tree b({node("blocks", blocks(9, 110, 0))}, 10);
    Tree a({node("blocks", blocks(6, 99, short_by))}, 100'000);
    ASSERT_EQ(b.meta.subtree_sizes.at(b.id(1)), 1000u);
    ASSERT_EQ(a.meta.subtree_sizes.at(a.id(1)), 601u - short_by);
    ASTDiff diff;
    resolve_forest({b.id(1)}, {a.id(1)}, b.meta, a.meta, 0, "lbl", diff);
    const bool oversized = short_by == 0;
    // Paired at the roots, the pair costs what its own kinds and texts do;
    // emitted from the engine's mapping, every edit below it.
    EXPECT_EQ(diff.mappings.at({b.id(1), a.id(1)}).cost < 2, oversized);
    EXPECT_EQ(diff.mappings.at({b.id(1), a.id(1)}).kind, MappingKind::Match);
  }
}

// A matched after root is emitted with its partner only; an unmatched one
// once, on its own side.
TEST(ResolveForest, AfterRootsAreEmittedOnce) {
  Tree b({node("call", {leaf("identifier", "f")})}, 10);
  Tree a({node("call", {leaf("identifier", "f"), leaf("identifier", "g")}),
          node("block", {leaf("number_literal", "1")})},
         1000);
  ASTDiff diff;
  resolve_forest(b.tops(), a.tops(), b.meta, a.meta, 0, "lbl", diff);
  EXPECT_EQ(diff.mappings.at({b.id(1), a.id(1)}).kind, MappingKind::Match);
  EXPECT_EQ(diff.mappings.at({0, a.id(3)}).kind, MappingKind::Insert);
  EXPECT_EQ(diff.mappings.at({0, a.id(4)}), labelled("lbl", 2, MappingKind::Insert));
  EXPECT_EQ(diff.mappings.at({0, a.id(5)}), labelled("lbl", 1, MappingKind::Insert));
  EXPECT_EQ(diff.mappings.size(), 5u);
}

// Pairs mapped before the call and crossing each other: the longest chain
// in order survives as anchors.
TEST(AnchorPositions, LongestIncreasingChainOfMappedPairs) {
  Tree b({leaf("identifier", "p"), leaf("identifier", "q"), leaf("identifier", "r"),
          leaf("identifier", "s")},
         10);
  Tree a({leaf("identifier", "p"), leaf("identifier", "q"), leaf("identifier", "r"),
          leaf("identifier", "s")},
         1000);
  ASTDiff diff;
  const ASTMapping m = labelled("earlier", 0, MappingKind::Identical);
  diff.add_mapping(b.id(1), a.id(3), m);  // crosses the other two
  diff.add_mapping(b.id(2), a.id(1), m);
  diff.add_mapping(b.id(4), a.id(4), m);
  auto [before, after] = anchor_positions(b.tops(), a.tops(), b.meta, a.meta, diff);
  EXPECT_EQ(before, (std::vector<std::uint32_t>{2, 4}));
  EXPECT_EQ(after, (std::vector<std::uint32_t>{1, 4}));
  EXPECT_TRUE(is_anchor_label("qualified_name"));
  EXPECT_FALSE(is_anchor_label("fast_fallback"));
}

// A pair whose other end lies outside the other forest anchors nothing:
// the statement went into another function, and the code beside it still
// pairs with its copy.
TEST(AnchorPositions, PairsLeavingTheForestsAreNoAnchors) {
  Tree b({node("p", {leaf("identifier", "a")}), node("q", {leaf("identifier", "k")})}, 10);
  Tree a({node("other", {leaf("identifier", "k")}), node("p", {leaf("identifier", "a")})}, 1000);
  ASTDiff diff;
  diff.add_mapping(b.id(4), a.id(2), labelled("earlier", 0, MappingKind::Identical));
  const std::vector<NodeId> before_roots{b.id(1), b.id(3)}, after_roots{a.id(3)};
  auto [before, after] = anchor_positions(before_roots, after_roots, b.meta, a.meta, diff);
  EXPECT_TRUE(before.empty());
  EXPECT_TRUE(after.empty());
  resolve_forest(before_roots, after_roots, b.meta, a.meta, 0, "qualified_name", diff);
  EXPECT_EQ(diff.before_to_after.get(b.id(1)), a.id(3));
  EXPECT_EQ(diff.before_to_after.get(b.id(2)), a.id(4));
}

// Under an anchor label, new matches keep to the gaps between anchors: a
// leaf before the anchor cannot pair with its copy behind it.
TEST(ResolveForest, AnchorsKeepNewMatchesInTheirGap) {
  Tree b({node("list", {leaf("identifier", "a"), leaf("identifier", "k")})}, 10);
  Tree a({node("list", {leaf("identifier", "k"), leaf("identifier", "a")})}, 1000);
  for (std::string_view label : {"qualified_name", "fast_fallback"}) {
    ASTDiff diff;
    diff.add_mapping(b.id(3), a.id(2), labelled("earlier", 0, MappingKind::Identical));
    resolve_forest({b.id(1)}, {a.id(1)}, b.meta, a.meta, 0, label, diff);
    EXPECT_EQ(diff.before_to_after.get(b.id(2)) == a.id(3), label == "fast_fallback") << label;
  }
}

}  // namespace
}  // namespace diff::apted::common::resolve
