/*
 * Runs the pass on tiny Python and JSON sources, with hand-made mappings playing the part of
 * earlier steps. Each harness holds a before tree, an after tree and one diff; a test seeds the
 * diff, runs the named step and reads back how chosen nodes were mapped. Seeding comes first
 * because the pass decides an inner node from what its children already have. Further tests cover
 * the visiting order, the places of the two runs in the pipeline and the switch that turns both
 * off.
 */
#include "diff/solve_bottom_up_propagation.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "diff/nodes.h"
#include "testing/pass_harness.h"
#include "testing/pass_test_util.h"

namespace diff {
namespace {

using code::Language;
using test_support::state;

// The seeds carry the HashMatch origin, so a node that reads BottomUpPropagation afterwards was
// decided by the run under test. The middle number is the cost.
constexpr ASTMapping kSeed{MappingOrigin::Tag::HashMatch, 0, MappingKind::Match};
constexpr ASTMapping kSeedDelete{MappingOrigin::Tag::HashMatch, 1, MappingKind::Delete};
constexpr ASTMapping kSeedInsert{MappingOrigin::Tag::HashMatch, 1, MappingKind::Insert};

constexpr const char* kThree = "if a:\n    x = 1\n    y = 2\n    z = 3\n";

// Pairs are (before index, after index), counted over the whole file and not per block: with `z =
// 3` moved under `if c`, it is still statement 2 on the after side.
void seed_statements(PassHarness& h, std::vector<std::pair<std::size_t, std::size_t>> pairs) {
  for (auto [b, a] : pairs)
    h.pair_identical(h.before_node("expression_statement", {}, b), h.after_node("expression_statement", {}, a));
}

struct Expect {
  bool before_side;
  const char* kind;
  std::size_t nth;
  // Preorder index of the partner or `-` for none, then kind, origin and cost; `?` means
  // undecided. In `5 Identical BottomUpPropagation 0` the partner is the after block: module 0,
  // if_statement 1, `if` 2, identifier 3, `:` 4, block 5.
  std::string state;
};

struct Case {
  const char* name;
  const char* before;
  const char* after;
  std::function<void(PassHarness&)> seed;
  std::vector<Expect> expect;
};

TEST(BottomUpPropagation, EdgeCases) {
  const Case cases[] = {
      {"a block whose statements all went to one block is anchored to it", kThree,
       "if b:\n    x = 1\n    y = 2\n    z = 3\n",
       [](PassHarness& h) { seed_statements(h, {{0, 0}, {1, 1}, {2, 2}}); },
       {{true, "block", 0, "5 Identical BottomUpPropagation 0"}, {true, "if_statement", 0, "?"}}},
      {"a statement matched into another block prevents the anchor", kThree,
       "if b:\n    x = 1\n    y = 2\nif c:\n    z = 3\n",
       [](PassHarness& h) { seed_statements(h, {{0, 0}, {1, 1}, {2, 2}}); },
       {{true, "block", 0, "?"}}},
      {"an unresolved child prevents the anchor", kThree, "if b:\n    x = 1\n    y = 2\n    z = 3\n",
       [](PassHarness& h) { seed_statements(h, {{0, 0}, {1, 1}}); },
       {{true, "block", 0, "?"}, {true, "identifier", 3, "?"}}},
      {"an after parent already matched is not used", kThree, "if b:\n    x = 1\n    y = 2\n    z = 3\n",
       [](PassHarness& h) {
         seed_statements(h, {{0, 0}, {1, 1}, {2, 2}});
         // An insert is already a decision about the after block, so it is no longer free although
         // all three statements agree on it.
         h.diff().add_mapping(0, h.after_node("block"), kSeedInsert);
       },
       {{true, "block", 0, "?"}}},
      {"all children deleted: deleted, and the parent follows", "x = [1]\n", "y\n",
       [](PassHarness& h) {
         // Each of these kinds occurs once in `x = [1]`, so all leaves are deleted. That settles
         // the list, the list completes the assignment, and the assignment the statement, in one
         // run because deeper nodes go first.
         for (const char* kind : {"identifier", "=", "[", "integer", "]"})
           h.diff().add_mapping(h.before_node(kind), 0, kSeedDelete);
       },
       {{true, "list", 0, "- Delete BottomUpPropagation 1"},
        {true, "assignment", 0, "- Delete BottomUpPropagation 1"},
        {true, "expression_statement", 0, "- Delete BottomUpPropagation 1"},
        {false, "expression_statement", 0, "?"}}},
      {"a partner that is the after root makes the node skip", "[[1]]", "[2]",
       [](PassHarness& h) {
         // Index 1 is the inner array. Its partner is the root, which has no parent the outer
         // array could be anchored to.
         h.diff().add_mapping(h.before_node("array", {}, 1), h.after_at(0), kSeed);
         h.diff().add_mapping(h.before_node("[", {}, 0), 0, kSeedDelete);
         // The inner bracket closes first, so the outer array's closing bracket has index 1 while
         // its opening one has index 0.
         h.diff().add_mapping(h.before_node("]", {}, 1), 0, kSeedDelete);
       },
       {{true, "array", 0, "?"}}},
      {"kinds that may not update prevent the anchor", "f(x)\n", "[x]\n",
       [](PassHarness& h) {
         // All three children of the argument list land under the one after list, which leaves the
         // kind rule alone to stop the anchor.
         h.diff().add_mapping(h.before_node("("), h.after_node("["), kSeed);
         h.diff().add_mapping(h.before_node("identifier", "x"), h.after_node("identifier", "x"), kSeed);
         h.diff().add_mapping(h.before_node(")"), h.after_node("]"), kSeed);
       },
       {{true, "argument_list", 0, "?"}}},
      {"all children inserted: inserted, and the parent follows", "y\n", "x = [1]\n",
       [](PassHarness& h) {
         for (const char* kind : {"identifier", "=", "[", "integer", "]"})
           h.diff().add_mapping(0, h.after_node(kind), kSeedInsert);
       },
       {{false, "list", 0, "- Insert BottomUpPropagation 1"},
        {false, "assignment", 0, "- Insert BottomUpPropagation 1"}}},
      {"one matched child keeps the after parent undecided", "x\n", "x = [1]\n",
       [](PassHarness& h) {
         h.diff().add_mapping(h.before_node("identifier"), h.after_node("identifier"), kSeed);
         for (const char* kind : {"=", "[", "integer", "]"}) h.diff().add_mapping(0, h.after_node(kind), kSeedInsert);
       },
       {{false, "list", 0, "- Insert BottomUpPropagation 1"}, {false, "assignment", 0, "?"}}},
  };
  // The argument list case proves something only while this pair of kinds is barred, so a change
  // of that rule stops the test here.
  ASSERT_FALSE(nodes::kinds_update_allowed("argument_list", "list", Language::Python));
  for (const Case& c : cases) {
    // The before text alone picks the language: `f(x)` runs as Python even though its after text
    // starts with a bracket.
    const Language language = c.before[0] == '[' ? Language::JSON : Language::Python;
    PassHarness h(language, c.before, c.after);
    c.seed(h);
    h.run("bottom-up propagation");
    for (const Expect& e : c.expect) {
      const NodeId id = e.before_side ? h.before_node(e.kind, {}, e.nth) : h.after_node(e.kind, {}, e.nth);
      EXPECT_EQ(state(h, id), e.state) << c.name << ": " << e.kind;
    }
    EXPECT_EQ(h.violations(), std::vector<std::string>{}) << c.name;
  }
}

TEST(BottomUpPropagation, AnchoredPairsResolveTheirSubtreesUnderTheLabel) {
  // One statement kept, one deleted: what the after block added is left
  // for the engine, which records it under the pass's label.
  PassHarness h(Language::Python, "if a:\n    x = 1\n    y = 2\n", "if b:\n    x = 1\n    z = 3\n");
  seed_statements(h, {{0, 0}});
  h.diff().add_mapping(h.before_node("expression_statement", {}, 1), 0, kSeedDelete);
  h.run("bottom-up propagation");
  // The cost 5 comes from the inserted `z = 3`, one for each node: statement, assignment,
  // identifier, `=` and integer. The seeded deletion of `y = 2` adds nothing.
  EXPECT_EQ(state(h, h.before_node("block")), "5 Match BottomUpPropagation 5");
  EXPECT_EQ(state(h, h.after_node("expression_statement", {}, 1)), "- Insert Labelled(bottom_up_propagation) 5");
  EXPECT_EQ(state(h, h.after_node("integer", "3")), "- Insert Labelled(bottom_up_propagation) 1");
  EXPECT_EQ(h.violations(), std::vector<std::string>{});
}

TEST(BottomUpPropagation, DeepestFirstThenPreorderThenListPosition) {
  PassHarness h(Language::Python, "a = [b]\n", "a\n");
  const NodeId module = h.before_at(0), statement = h.before_at(1), a = h.before_node("identifier", "a"),
               list = h.before_node("list"), b = h.before_node("identifier", "b");
  // Depths are 4 for b, 3 for a and list, 1 for statement and 0 for module; a goes before list by
  // preorder, 3 against 5.
  std::vector<NodeId> nodes{module, b, 0, list, statement, a, 0};
  solve_bottom_up_propagation::sort_deepest_first(nodes, h.before_meta());
  // Unknown ids count as depth 0 and preorder 0, so they tie with the root
  // and keep their list order after it.
  EXPECT_EQ(nodes, (std::vector<NodeId>{b, a, list, statement, module, 0, 0}));
}

TEST(BottomUpPropagation, RunsTwiceAroundUniqueTypesAndTheResidual) {
  std::vector<std::string_view> order;
  // Other steps may stand between these, but a missing, repeated or reordered name changes the
  // vector.
  for (const Step& step : pipeline_steps())
    for (std::string_view name : {"syntax-aware matching", "unique named locals", "bottom-up propagation",
                                  "unique type matching", "residual resolution", "bottom-up propagation again"})
      if (step.name == name) order.push_back(name);
  EXPECT_EQ(order, (std::vector<std::string_view>{"syntax-aware matching", "unique named locals",
                                                  "bottom-up propagation", "unique type matching",
                                                  "residual resolution", "bottom-up propagation again"}));
  EXPECT_EQ(find_step("syntax-aware matching")->phase, Phase::Pending);
  EXPECT_EQ(find_step("bottom-up propagation")->gate, &DiffConfig::bottom_up_propagation);
  EXPECT_EQ(find_step("bottom-up propagation again")->gate, &DiffConfig::bottom_up_propagation);
  EXPECT_EQ(find_step("unique type matching")->gate, &DiffConfig::unique_type_matching);
}

TEST(BottomUpPropagation, SwitchedOffChangesTheWholeDiff) {
  // Reordered statements: hash matching pairs them but not their blocks.
  const char* before = "if a:\n    x = 1\n    f(y)\n";
  const char* after = "if b:\n    f(y)\n    x = 1\n";
  const std::string on = test_support::dump_without(Language::Python, before, after, "");
  const std::string off = test_support::dump_without(Language::Python, before, after, "",
                                                DiffConfig{true, false, true, true});
  EXPECT_NE(on, off);
  EXPECT_NE(on.find("BottomUpPropagation"), std::string::npos) << on;
  EXPECT_EQ(off.find("BottomUpPropagation"), std::string::npos) << off;
  // Mappings made by the pass itself show its origin name, those the engine makes inside an
  // anchored pair show the label, so both spellings have to be absent.
  EXPECT_EQ(off.find("bottom_up_propagation"), std::string::npos) << off;
}

}  // namespace
}  // namespace diff
