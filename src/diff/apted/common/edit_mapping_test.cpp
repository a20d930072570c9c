/*
 * Checks the postorder index and the edit scripts built on it, with random forests against a
 * distance oracle and with small trees against written-out results. script_of runs the steps in
 * their required order: index both sides, compute delta for the same roots and maps, then extract
 * the script. The expected ids follow preorder starting at 1, so id(1) is the first root.
 */
#include "diff/apted/common/edit_mapping.h"

#include <gtest/gtest.h>

#include <random>

#include "diff/apted/apted_test_util.h"
#include "diff/apted/oracle_test_util.h"

namespace diff::apted::common {
namespace {

using code::Language;
using testing::leaf;
using testing::node;
using testing::Outline;
using testing::Tree;

struct Script {
  PostorderIndexer before_index, after_index;
  std::vector<EditEvent> events;
};

// build and compute_delta get the same roots and maps, since delta is read by positions in the
// forests that build produces. compute_delta also fills ren, which lets the script be extracted a
// second time from the engine's costs and compared with the first.
Script script_of(const Tree& b, const Tree& a, const std::vector<NodeId>& before_roots,
                 const std::vector<NodeId>& after_roots, const DirectionMap& b2a = {},
                 const DirectionMap& a2b = {}) {
  Script s;
  s.before_index = PostorderIndexer::build(b.meta, before_roots, b2a);
  s.after_index = PostorderIndexer::build(a.meta, after_roots, a2b);
  const std::uint32_t mask = diff::nodes::language_operator_family_mask(b.meta.language);
  engine::Matrix<std::uint32_t> ren;
  auto delta = engine::compute_delta(s.before_index.node_count, s.after_index.node_count, b.meta,
                                     a.meta, mask, before_roots, after_roots, b2a, a2b, nullptr,
                                     nullptr, &ren);
  s.events = edit_script(s.before_index, s.after_index, b.meta, a.meta, UnitCostModel{mask}, delta,
                         nullptr);
  // The engine's own prices give the same script.
  EXPECT_EQ(edit_script(s.before_index, s.after_index, b.meta, a.meta, UnitCostModel{mask}, delta,
                        nullptr, &ren),
            s.events);
  return s;
}

// The walk starts at the parent of lower, so a node is not its own ancestor.
bool is_ancestor(const code::ASTMetadata& tree, NodeId upper, NodeId lower) {
  for (auto p = tree.parents.get(lower); p; p = tree.parents.get(*p))
    if (*p == upper) return true;
  return false;
}

// Every node has one event, matches are one-to-one and keep ancestry and
// document order, and the script costs what the oracle says is optimal.
TEST(EditScript, OptimalOrderedMappingsOfRandomForests) {
  // The fixed seed repeats the generator's sequence from run to run, which is what makes the case
  // number in a failure message useful.
  std::mt19937 rng(3);
  for (int i = 0; i < 1500; ++i) {
    // The two second arguments are far apart to keep the ids of the trees distinct; seen counts
    // both sides in one map and would mix up nodes that shared an id.
    Tree b(testing::random_forest(rng, 4, 25), 1'000);
    Tree a(testing::random_forest(rng, 4, 25), 100'000);
    Script s = script_of(b, a, b.tops(), a.tops());
    UnitCostModel model{diff::nodes::language_operator_family_mask(Language::C)};

    code::NodeMap<int> seen;
    std::vector<std::pair<NodeId, NodeId>> matches;
    std::int64_t cost = 0;
    for (const EditEvent& e : s.events) {
      // Id 0 is the empty side of a delete or an insert, not a node.
      if (e.before) ++seen[e.before];
      if (e.after) ++seen[e.after];
      if (e.kind == EditEvent::Kind::Match) {
        matches.emplace_back(e.before, e.after);
        cost += static_cast<std::int64_t>(model.ren(b.record(e.before), a.record(e.after)));
      } else {
        cost += 1;
      }
    }
    // A size equal to both node counts together means that each indexed node has an event. The
    // count of 1 below then rules out a second event for a node, which also makes the matches
    // one-to-one.
    ASSERT_EQ(seen.size(), s.before_index.node_count + s.after_index.node_count) << "case " << i;
    for (auto& [id, count] : seen) ASSERT_EQ(count, 1) << "case " << i;
    for (auto [b1, a1] : matches) {
      // Goes over ordered pairs, so ancestry is tested in both directions for two matches.
      for (auto [b2, a2] : matches) {
        if (b1 == b2) continue;
        ASSERT_EQ(is_ancestor(b.meta, b1, b2), is_ancestor(a.meta, a1, a2)) << "case " << i;
        bool before_first = b.record(b1).preorder_index < b.record(b2).preorder_index;
        bool after_first = a.record(a1).preorder_index < a.record(a2).preorder_index;
        ASSERT_EQ(before_first, after_first) << "case " << i;
      }
    }
    auto f = testing::PostorderForest::of(b.meta, b.tops());
    auto g = testing::PostorderForest::of(a.meta, a.tops());
    // The oracle gets the same rename prices as the sum above, so a difference in the totals comes
    // from the choice of mapping and not from the pricing.
    testing::ForestDistance oracle(f, g, [&](NodeId x, NodeId y) {
      return static_cast<std::int64_t>(model.ren(b.record(x), a.record(y)));
    });
    ASSERT_EQ(cost, oracle.total()) << "case " << i;
  }
}

// With one node on each side the table has a single inner cell. A match is chosen when its rename
// costs less than 2, the price of a delete and an insert; at exactly 2 the tie would go to the
// delete.
TEST(EditScript, SingleLeaves) {
  struct Case {
    const char* name;
    Outline before, after;
    std::vector<EditEvent::Kind> kinds;
  };
  using K = EditEvent::Kind;
  const Case cases[] = {
      {"same kind and text", leaf("identifier", "a"), leaf("identifier", "a"), {K::Match}},
      {"same kind, other text", leaf("identifier", "a"), leaf("identifier", "b"), {K::Match}},
      // A rename at 3 loses to a delete and an insert; the delete comes first.
      {"unrelated kinds",
       leaf("identifier", "a"),
       leaf("number_literal", "1"),
       {K::Delete, K::Insert}},
  };
  for (const Case& c : cases) {
    Tree b({c.before}, 10), a({c.after}, 1000);
    Script s = script_of(b, a, b.tops(), a.tops());
    std::vector<K> kinds;
    for (const EditEvent& e : s.events) kinds.push_back(e.kind);
    EXPECT_EQ(kinds, c.kinds) << c.name;
    Decisions d = decisions_of(s.events);
    // Two events stand for the delete and insert case. The other cases have one match, which must
    // show up in both maps with the partners swapped.
    if (c.kinds.size() == 2) {
      EXPECT_EQ(d.before.at(b.id(1)), Decision::unmatched()) << c.name;
      EXPECT_EQ(d.after.at(a.id(1)), Decision::unmatched()) << c.name;
    } else {
      EXPECT_EQ(d.before.at(b.id(1)), Decision::matched(a.id(1))) << c.name;
      EXPECT_EQ(d.after.at(a.id(1)), Decision::matched(b.id(1))) << c.name;
    }
  }
}

// Covers the early return in edit_script: the call and its leaf give two deletes and nothing for
// the after side. The second script has no nodes at all and must have no events.
TEST(EditScript, EmptySideLeavesEveryNodeUnmatched) {
  Tree b({node("call", {leaf("identifier", "a")})}, 10), a({}, 1000);
  Script s = script_of(b, a, b.tops(), {});
  Decisions d = decisions_of(s.events);
  EXPECT_EQ(d.before.size(), 2u);
  EXPECT_TRUE(d.after.empty());
  for (auto& [id, decision] : d.before) EXPECT_FALSE(decision.is_matched());
  Script none = script_of(a, a, {}, {});
  EXPECT_TRUE(none.events.empty());
}

// Mapping the block beforehand takes out both it and the leaf under it, so only the call and its
// last leaf, ids 1 and 4, are indexed. Each side is filtered by its own map, so both maps have to
// be set.
TEST(EditScript, MappedNodesGetNoDecision) {
  Tree b({node("call", {node("block", {leaf("identifier", "a")}), leaf("identifier", "b")})}, 10);
  Tree a({node("call", {node("block", {leaf("identifier", "a")}), leaf("identifier", "b")})}, 1000);
  DirectionMap b2a, a2b;
  b2a.set(b.id(2), a.id(2));
  a2b.set(a.id(2), b.id(2));
  Script s = script_of(b, a, b.tops(), a.tops(), b2a, a2b);
  EXPECT_EQ(s.before_index.node_ids, (std::vector<NodeId>{b.id(4), b.id(1)}));
  // The last leaf is now the call's first kept child, so both have leftmost leaf 0. Preorder
  // positions count kept nodes only, which puts id 4 at position 1, right after the call.
  EXPECT_EQ(s.before_index.leftmost_leaf, (std::vector<std::size_t>{0, 0}));
  EXPECT_EQ(s.before_index.post_to_pre, (std::vector<std::size_t>{1, 0}));
  Decisions d = decisions_of(s.events);
  EXPECT_FALSE(d.before.contains(b.id(2)));
  EXPECT_FALSE(d.before.contains(b.id(3)));
  EXPECT_FALSE(d.after.contains(a.id(3)));
  EXPECT_EQ(d.before.at(b.id(1)), Decision::matched(a.id(1)));
  EXPECT_EQ(d.before.at(b.id(4)), Decision::matched(a.id(4)));
}

// The before call fits either after call equally well, so the tie rule decides without containment
// and the containment price decides with it.
TEST(EditScript, ContainmentSteersTheRootMatch) {
  // Something below the before call was mapped into the second after call
  // earlier, so the first after call may no longer take it cheaply.
  auto call = [] { return node("call", {leaf("identifier", "a"), leaf("identifier", "b")}); };
  Tree b({call()}, 10), a({call(), call()}, 1000);
  resolve::ContainmentCtx containment;
  containment.before_parents = &b.meta.parents;
  containment.after_parents = &a.meta.parents;
  containment.before_tree = &b.meta;
  containment.after_tree = &a.meta;
  // Id 5 is the first leaf of the second after call, whose own id is 4.
  containment.before_targets[b.id(1)] = {a.id(5)};
  auto bi = PostorderIndexer::build(b.meta, b.tops(), DirectionMap());
  auto ai = PostorderIndexer::build(a.meta, a.tops(), DirectionMap());
  std::uint32_t mask = 0;
  engine::Matrix<std::uint32_t> ren;
  auto delta = engine::compute_delta(bi.node_count, ai.node_count, b.meta, a.meta, mask, b.tops(),
                                     a.tops(), DirectionMap(), DirectionMap(), &containment,
                                     nullptr, &ren);
  Decisions plain =
      compute_edit_mapping(bi, ai, b.meta, a.meta, UnitCostModel{mask}, delta, nullptr);
  Decisions steered =
      compute_edit_mapping(bi, ai, b.meta, a.meta, UnitCostModel{mask}, delta, &containment);
  // Without containment the table's corner is 3, one insert for each surplus node. The walk starts
  // at the second call and prefers an insert on a tie, so it inserts ids 4, 6 and 5 and then
  // matches the first call.
  EXPECT_EQ(plain.before.at(b.id(1)), Decision::matched(a.id(1)));
  EXPECT_EQ(steered.before.at(b.id(1)), Decision::matched(a.id(4)));
  // The engine priced the steered renames already.
  Decisions reused =
      compute_edit_mapping(bi, ai, b.meta, a.meta, UnitCostModel{mask}, delta, &containment, &ren);
  EXPECT_EQ(reused.before, steered.before);
  EXPECT_EQ(reused.after, steered.after);
}

// Positions run on across roots: the second root is a leaf and its own leftmost leaf at 3, not at
// 0.
TEST(PostorderIndexer, SeveralRoots) {
  Tree t(
      {node("call", {leaf("identifier", "a"), leaf("identifier", "b")}), leaf("identifier", "c")},
      10);
  PostorderIndexer ix = PostorderIndexer::build(t.meta, t.tops(), DirectionMap());
  EXPECT_EQ(ix.node_ids, (std::vector<NodeId>{t.id(2), t.id(3), t.id(1), t.id(4)}));
  EXPECT_EQ(ix.post_to_pre, (std::vector<std::size_t>{1, 2, 0, 3}));
  EXPECT_EQ(ix.leftmost_leaf, (std::vector<std::size_t>{0, 1, 0, 3}));
  EXPECT_EQ(ix.node_count, 4u);
}

}  // namespace
}  // namespace diff::apted::common
