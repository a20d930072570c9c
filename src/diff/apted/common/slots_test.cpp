#include "diff/apted/common/slots.h"

#include <gtest/gtest.h>

#include "diff/apted/apted_test_util.h"

namespace diff::apted::common::slots {
namespace {

using testing::leaf;
using testing::node;
using testing::Outline;
using testing::Tree;

// Decisions set by hand on two small trees, and the view a repair reads.
struct Repair {
  Repair(Tree& before_tree, Tree& after_tree) : b(before_tree), a(after_tree) {}
  Tree& b;
  Tree& a;
  ASTDiff diff;
  BeforeDecisions before;
  AfterDecisions after;

  void match(std::uint32_t bi, std::uint32_t ai) {
    before[b.id(bi)] = Decision::matched(a.id(ai));
    after[a.id(ai)] = Decision::matched(b.id(bi));
  }
  // Every other forest node of both trees gets an Unmatched decision.
  void rest_unmatched() {
    for (std::uint32_t i = 1; i < b.meta.node_count(); ++i) before.try_emplace(b.id(i), Decision::unmatched());
    for (std::uint32_t i = 1; i < a.meta.node_count(); ++i) after.try_emplace(a.id(i), Decision::unmatched());
  }
  View view() const {
    std::vector<NodeId> roots = b.tops();
    return View{b.meta, a.meta, diff, b.meta.parents, a.meta.parents,
                code::NodeSet(roots.begin(), roots.end())};
  }
  std::optional<NodeId> partner(std::uint32_t bi) const {
    auto it = before.find(b.id(bi));
    if (it == before.end() || !it->second.is_matched()) return std::nullopt;
    return it->second.partner;
  }
};

Outline stmt(std::string name) {
  return node("expression_statement",
              {node("call_expression", {leaf("identifier", name), leaf(";", ";")})});
}

// Two equal ";" far apart: kept only when an ancestor within three levels
// is matched.
TEST(ValidateFreshMatches, LoneTerminatorsNeedAMatchedAncestor) {
  for (bool ancestors : {false, true}) {
    Tree b({stmt("f"), stmt("g")}, 10);
    Tree a({stmt("h"), stmt("k")}, 1000);
    Repair r(b, a);
    r.match(4, 8);  // f's ";" with k's
    if (ancestors) {
      r.match(1, 5);
      r.match(2, 6);
    }
    r.rest_unmatched();
    validate_fresh_matches(r.view(), r.before, r.after);
    EXPECT_EQ(r.partner(4).has_value(), ancestors);
    EXPECT_EQ(r.after.at(a.id(8)).is_matched(), ancestors);
  }
}

TEST(ValidateFreshMatches, LeafKindsMustBeAllowedToUpdate) {
  struct Case {
    const char* after_kind;
    bool kept;
  } cases[] = {{"string_literal", false}, {"field_identifier", true}};
  for (const Case& c : cases) {
    Tree b({node("call", {leaf("identifier", "x")})}, 10);
    Tree a({node("call", {leaf(c.after_kind, "x")})}, 1000);
    Repair r(b, a);
    r.match(1, 1);
    r.match(2, 2);
    validate_fresh_matches(r.view(), r.before, r.after);
    EXPECT_EQ(r.partner(2).has_value(), c.kept) << c.after_kind;
  }
}

// f(x) became g(f(x)) in its slot: the match moves up to the outer call.
TEST(PullUpWrappedMatches, MatchMovesToTheWrapperInTheSlot) {
  Tree b({node("stmt", {node("call", {leaf("identifier", "f"), leaf("identifier", "x")})})}, 10);
  Tree a({node("stmt", {node("call", {leaf("identifier", "g"),
                                      node("call", {leaf("identifier", "f"), leaf("identifier", "x")})})})},
         1000);
  Repair r(b, a);
  r.match(1, 1);  // stmt
  r.match(2, 4);  // call with the inner call
  r.match(3, 5);
  r.match(4, 6);
  r.rest_unmatched();
  pull_up_wrapped_matches(r.view(), r.before, r.after);
  EXPECT_EQ(r.partner(2), a.id(2));
  EXPECT_FALSE(r.after.at(a.id(4)).is_matched());
  EXPECT_EQ(r.after.at(a.id(2)), Decision::matched(b.id(2)));
}

// A ")" matched into another list goes back to the ")" of the list that
// its own list is paired with.
TEST(RepairDelimiterSlots, CloserReturnsToItsPairedList) {
  auto list = [](std::string x) {
    return node("argument_list", {leaf("(", "("), leaf("identifier", x), leaf(")", ")")});
  };
  Tree b({list("x"), list("y")}, 10);
  Tree a({list("x"), list("y")}, 1000);
  Repair r(b, a);
  r.match(1, 1);
  r.match(5, 5);
  r.match(8, 4);  // the second list's ")" matched into the first
  r.rest_unmatched();
  repair_delimiter_slots(r.view(), r.before, r.after);
  EXPECT_EQ(r.partner(4), a.id(4));
  EXPECT_FALSE(r.partner(8).has_value());
}

Outline if_statement(std::size_t body_leaves, std::string text) {
  std::vector<Outline> body;
  for (std::size_t i = 0; i < body_leaves; ++i) body.push_back(leaf("identifier", text + std::to_string(i)));
  return node("if_statement", {node("block", body)});
}

// Unmatched same-kind children between matched siblings are promoted; with
// more than 20 nodes each and nothing matched below, only when they share
// a descendant subtree.
TEST(PromoteSameSlotPairs, SameSlotChildrenAreMatched) {
  struct Case {
    std::size_t leaves;
    const char* after_text;
    bool promoted;
  } cases[] = {{2, "p", true}, {20, "q", false}, {20, "p", true}};
  for (const Case& c : cases) {
    Tree b({node("block", {leaf("identifier", "a"), if_statement(c.leaves, "p"), leaf("identifier", "z")})}, 10);
    Tree a({node("block", {leaf("identifier", "a"), if_statement(c.leaves, c.after_text), leaf("identifier", "z")})},
           1000);
    Repair r(b, a);
    const std::uint32_t last = static_cast<std::uint32_t>(b.meta.node_count() - 1);
    r.match(1, 1);
    r.match(2, 2);
    r.match(last, last);
    r.rest_unmatched();
    promote_same_slot_pairs(r.view(), r.before, r.after);
    EXPECT_EQ(r.partner(3) == a.id(3), c.promoted) << c.leaves << c.after_text;
    // Promoted pairs are descended into.
    if (c.promoted) {
      EXPECT_EQ(r.partner(4), a.id(4));
    }
  }
}

// An existing child match weighs 10000 against 1: it is never traded for
// two new ones.
TEST(PromoteSameSlotPairs, ExistingMatchesOutweighNewOnes) {
  Tree b({node("block", {leaf("identifier", "x"), leaf("identifier", "y"), leaf("identifier", "k")})}, 10);
  Tree a({node("block", {leaf("identifier", "k"), leaf("identifier", "x"), leaf("identifier", "y")})}, 1000);
  Repair r(b, a);
  r.match(1, 1);
  r.match(4, 2);  // k with k, crossing x and y
  r.rest_unmatched();
  promote_same_slot_pairs(r.view(), r.before, r.after);
  EXPECT_EQ(r.partner(4), a.id(2));
  EXPECT_FALSE(r.partner(2).has_value());
  EXPECT_FALSE(r.partner(3).has_value());
}

// A leaf matched outside its parent's partner comes back only when exactly
// one candidate leaf is free there.
TEST(RepairLeafSlots, OnlyAUniqueCandidateTakesTheLeaf) {
  for (int free_copies : {1, 2}) {
    std::vector<Outline> after_children{leaf("identifier", "v")};
    if (free_copies == 2) after_children.push_back(leaf("identifier", "v"));
    Tree b({node("call", {leaf("identifier", "v")}), node("other", {})}, 10);
    Tree a({node("call", after_children), node("other", {leaf("identifier", "v")})}, 1000);
    Repair r(b, a);
    const std::uint32_t elsewhere = free_copies == 2 ? 5 : 4;
    r.match(1, 1);
    r.match(2, elsewhere);
    r.rest_unmatched();
    repair_leaf_slots(r.view(), b.id(1), a.id(1), r.before, r.after);
    EXPECT_EQ(r.partner(2) == a.id(2), free_copies == 1) << free_copies;
  }
}

TEST(PrunedTargets, TopmostMappedNodesOfEachSubtree) {
  Tree b({node("call", {node("args", {leaf("identifier", "x"), leaf("identifier", "y")}),
                        leaf("identifier", "z")})},
         10);
  DirectionMap side;
  side.set(b.id(2), 0);   // args: held
  side.set(b.id(5), 77);  // z
  side.set(b.id(3), 88);  // below a held node: never reached
  auto targets = compute_pruned_targets(b.tops(), b.meta, side);
  EXPECT_EQ(targets.at(b.id(1)), std::vector<NodeId>{77});
  EXPECT_EQ(targets.at(b.id(5)), std::vector<NodeId>{77});
  EXPECT_FALSE(targets.contains(b.id(2)));  // held with 0: nothing
  EXPECT_FALSE(targets.contains(b.id(3)));

  std::vector<NodeId> chunks;
  collect_pruned_chunk_pairs(b.id(1), b.meta, side, chunks);
  EXPECT_EQ(chunks, (std::vector<NodeId>{b.id(2), b.id(5)}));
}

}  // namespace
}  // namespace diff::apted::common::slots
