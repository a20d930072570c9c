/*
 * Checks how statement terminators follow their statements. One step covers both halves: a
 * terminator pair is dropped when the statements around it are not paired, and a paired statement
 * draws the terminator next to it to its own partner. Each pass test seeds the diff first, by
 * position or by hand, then runs the step and looks up where the terminators ended. The neighbour
 * lookup is tested directly on a parsed tree.
 */
#include <gtest/gtest.h>

#include "diff/late_pass_test_util.h"
#include "diff/solve_sibling_terminators.h"
#include "diff/solve_stray_terminators.h"

namespace diff {
namespace {

using code::Language;
using testing::pair_by_position;

TEST(StrayTerminators, ATerminatorMatchSurvivesOnlyWithItsStatements) {
  struct Case {
    const char* name;
    const char* before;
    const char* after;
    bool unpair_statements;
    bool kept;
  };
  const Case cases[] = {
      {"statements paired", "void f() { x = 1; y = 2; }\n", "void f() { x = 1; y = 2; }\n", false, true},
      {"statements unpaired", "void f() { x = 1; y = 2; }\n", "void f() { x = 1; y = 2; }\n", true, false},
      // The only child: it closes nothing.
      {"an empty statement", "void f() { ; }\n", "void f() { ; }\n", true, true},
  };
  for (const Case& c : cases) {
    PassHarness h(Language::C, c.before, c.after);
    pair_by_position(h);
    // The number of statements varies by case, so the loop counts up until the harness throws
    // out_of_range for a missing index. Only the statement pairs are removed; the terminators keep
    // theirs, which is the state the step has to judge.
    for (std::size_t n = 0;; ++n) {
      NodeId b = 0, a = 0;
      try {
        b = h.before_node("expression_statement", {}, n);
        a = h.after_node("expression_statement", {}, n);
      } catch (const std::out_of_range&) {
        break;
      }
      if (c.unpair_statements) h.diff().remove_match_mapping(b, a);
    }
    h.run("stray and sibling terminators");
    const NodeId t = h.before_node(";");
    // The pair is looked up in the direction map and in the mapping table, since both must agree
    // on whether it survived.
    EXPECT_EQ(h.diff().before_to_after.get(t) == h.after_node(";"), c.kept) << c.name << "\n" << h.dump();
    EXPECT_EQ(h.diff().mappings.contains({t, h.after_node(";")}), c.kept) << c.name;
    EXPECT_EQ(h.violations(), std::vector<std::string>{}) << c.name;
  }
}

TEST(SiblingTerminators, APairedStatementPullsTheTerminatorAfterIt) {
  // The new statement c = 0 comes first, so the first terminators of the two sides belong to
  // different statements.
  PassHarness h(Language::Python, "a = 1; b = 2\n", "c = 0; a = 1; b = 2\n");
  h.diff().add_mapping(h.before_at(0), h.after_at(0), {MappingOrigin::Tag::ResolveForest, 0, MappingKind::Match});
  h.pair_identical(h.before_node("expression_statement"), h.after_node("expression_statement", {}, 1));
  h.pair_identical(h.before_node("expression_statement", {}, 1), h.after_node("expression_statement", {}, 2));
  // Paired with the terminator of the new statement.
  h.diff().add_mapping(h.before_node(";"), h.after_node(";"), {MappingOrigin::Tag::ResolveForest, 0, MappingKind::Identical});
  h.run("stray and sibling terminators");
  // The before terminator at preorder 6 moves to 12, the one after a = 1 in the after tree. Its
  // former partner, also at 6 there, belongs to c = 0 and ends without an entry.
  EXPECT_EQ(testing::dump_line(h, true, h.before_meta().preorder_of(h.before_node(";")).value()),
            "6 ; \";\" -> 12 Identical SiblingTerminators 0");
  EXPECT_FALSE(h.diff().after_to_before.contains(h.after_node(";")));
  EXPECT_EQ(h.violations(), std::vector<std::string>{});
}

TEST(SiblingTerminators, ASingleStatementWithATerminatorIsNoSequence) {
  // Root and statement are both paired, yet the terminator stays open: one statement with a
  // terminator has no second statement for it to separate.
  PassHarness h(Language::Python, "a = 1;\n", "a = 1;\n");
  h.diff().add_mapping(h.before_at(0), h.after_at(0), {MappingOrigin::Tag::ResolveForest, 0, MappingKind::Match});
  h.pair_identical(h.before_node("expression_statement"), h.after_node("expression_statement"));
  h.run("stray and sibling terminators");
  EXPECT_FALSE(h.diff().before_to_after.contains(h.before_node(";")));
}

TEST(SiblingTerminators, NeighboursAreTheAdjacentChildren) {
  const code::Code code = code::Code::from_string("a = 1; b = 2\n", Language::Python);
  const auto& meta = *code.metadata.ast;
  const auto& children = meta.node_metadata.at(meta.root()).children;
  ASSERT_EQ(children.size(), 3u);
  // The middle child is the terminator, with a statement on each side. The root has no parent and
  // therefore no siblings, so both of its neighbours come back empty.
  const auto middle = solve_sibling_terminators::neighbours(meta, children[1]);
  EXPECT_EQ(middle.previous, children[0]);
  EXPECT_EQ(middle.next, children[2]);
  const auto root = solve_sibling_terminators::neighbours(meta, meta.root());
  EXPECT_FALSE(root.previous || root.next);
}

}  // namespace
}  // namespace diff

namespace diff {
namespace {

// Two statements grouped with one: both terminators want the one after
// it, and the later in document order takes it.
TEST(SiblingTerminators, TheLaterOfTwoClaimsTakesTheTerminator) {
  PassHarness h(code::Language::Python, "a = 1; a = 1;\n", "a = 1;\n");
  h.diff().add_mapping(h.before_at(0), h.after_at(0), {MappingOrigin::Tag::ResolveForest, 0, MappingKind::Match});
  const NodeId copies[] = {h.before_node("expression_statement"), h.before_node("expression_statement", {}, 1)};
  const NodeId once = h.after_node("expression_statement");
  // The group ties both copies to the single after statement, so each copy's terminator has a
  // claim on the same partner. The one at index 1 wins, and the first is left with no entry rather
  // than marked deleted.
  h.diff().add_group(copies, std::span(&once, 1), {MappingOrigin::Tag::MultiMaps, 0, MappingKind::Identical});
  h.run("stray and sibling terminators");
  EXPECT_EQ(h.diff().before_to_after.get(h.before_node(";", {}, 1)), h.after_node(";"));
  EXPECT_EQ(h.diff().after_to_before.get(h.after_node(";")), h.before_node(";", {}, 1));
  EXPECT_FALSE(h.diff().before_to_after.contains(h.before_node(";")));
}

}  // namespace
}  // namespace diff
