/*
 * Runs the "nested condition collapse" step on sources with nested ifs and checks the pairs it
 * writes or refuses to write. The step starts from a pair inside the innermost body, so the Rust
 * tests seed the go(a, b) statement first. Where the step must decline, a dump taken before the
 * run is compared with one taken after it, so a partly written collapse would show as well.
 */
#include "diff/solve_nested_condition_collapse.h"

#include <string>

#include <gtest/gtest.h>

#include "testing/pass_harness.h"

namespace diff {
namespace {

using code::Language;

constexpr const char* kChained =
    "fn f() {\n"
    "    if let Some(a) = x && let Some(b) = y {\n"
    "        go(a, b);\n"
    "    }\n"
    "}\n";

// `extra` lands right after the inner if's closing brace, so an else passed there belongs to the
// inner if and not the outer one.
std::string nested(const char* inner_condition, const char* extra = "") {
  return std::string("fn f() {\n    if let Some(a) = x {\n        if ") + inner_condition +
         " {\n            go(a, b);\n        }" + extra + "\n    }\n}\n";
}

// The body's statement paired, as hash matching leaves it.
void seed(PassHarness& h) {
  // The call's parent is its statement, a direct child of the innermost block. Pairing it gives
  // the step its anchor and leaves the blocks themselves undecided.
  h.pair_identical(*h.before_meta().parents.get(h.before_node("call_expression")),
                   *h.after_meta().parents.get(h.after_node("call_expression")));
}

TEST(NestedConditionCollapse, ChainPairsWithTheLetChain) {
  PassHarness h(Language::Rust, nested("let Some(b) = y"), kChained);
  seed(h);
  h.run("nested condition collapse");
  const ASTDiff& d = h.diff();
  const NodeId outer = h.before_node("if_expression");
  const NodeId target = h.after_node("if_expression");
  EXPECT_EQ(d.mappings.at({outer, target}),
            (ASTMapping{MappingOrigin::Tag::NestedConditionCollapse, 1, MappingKind::Match}));
  const ASTMapping same{MappingOrigin::Tag::NestedConditionCollapse, 0, MappingKind::Identical};
  EXPECT_EQ(d.mappings.at({h.before_node("if"), h.after_node("if")}), same);
  // The innermost body goes with the after body; the outer body and the
  // inner if stay for later steps.
  EXPECT_EQ(d.mappings.at({h.before_node("block", {}, 2), h.after_node("block", {}, 1)}), same);
  EXPECT_FALSE(d.before_to_after.contains(h.before_node("block", {}, 1)));
  EXPECT_FALSE(d.before_to_after.contains(h.before_node("if_expression", {}, 1)));
  for (int k : {0, 1}) {
    EXPECT_EQ(d.mappings.at({h.before_node("let_condition", {}, k), h.after_node("let_condition", {}, k)}), same);
    // The names x and y lie below the conditions, so this shows that the pairing descends instead
    // of stopping at the condition nodes.
    EXPECT_EQ(d.before_to_after.get(h.before_node("identifier", k ? "y" : "x")), h.after_node("identifier", k ? "y" : "x"));
  }
  EXPECT_EQ(h.violations(), std::vector<std::string>{});
}

TEST(NestedConditionCollapse, ChainsThatAreNotCollapsed) {
  struct Case {
    const char* name;
    std::string before;
  };
  // The cases fail at different checks: too few conditions, a condition that is no let, unequal
  // hashes, and a third named child from the else. The edited condition gets furthest, since its
  // first condition matches and the second does not.
  const Case cases[] = {
      {"one condition", "fn f() {\n    if let Some(a) = x {\n        go(a, b);\n    }\n}\n"},
      {"plain inner condition", nested("ready")},
      {"edited condition", nested("let Some(c) = y")},
      {"inner if with else", nested("let Some(b) = y", " else { stop(); }")},
  };
  for (const Case& c : cases) {
    PassHarness h(Language::Rust, c.before, kChained);
    seed(h);
    const std::string seeded = h.dump();
    h.run("nested condition collapse");
    EXPECT_EQ(h.dump(), seeded) << c.name;
  }
}

TEST(NestedConditionCollapse, AfterIfAlreadyPairedIsLeftAlone) {
  PassHarness h(Language::Rust, nested("let Some(b) = y"), kChained);
  seed(h);
  // The inner if takes the after if, so the outer one is still free to be tried and must be
  // refused because its target is taken.
  h.diff().add_mapping(h.before_node("if_expression", {}, 1), h.after_node("if_expression"),
                       {MappingOrigin::Tag::HashMatch, 0, MappingKind::Match});
  const std::string seeded = h.dump();
  h.run("nested condition collapse");
  EXPECT_EQ(h.dump(), seeded);
}

TEST(NestedConditionCollapse, OlderPairsOfTheAfterNodesAreDropped) {
  // The added function g supplies nodes that can hold the older pairs: its body is before block 3,
  // and its `b` is number 2, after the one in the inner condition and the one in the call.
  PassHarness h(Language::Rust, nested("let Some(b) = y") + "fn g() { let Some(b) = y; }\n", kChained);
  seed(h);
  // The after body and the second chain element are taken by other nodes.
  const NodeId stray_block = h.before_node("block", {}, 3);
  // Here the after if itself stays free and just nodes inside it are taken, so the collapse goes
  // ahead and replaces their pairs.
  h.diff().add_mapping(stray_block, h.after_node("block", {}, 1), {MappingOrigin::Tag::HashMatch, 0, MappingKind::Match});
  const NodeId stray_b = h.before_node("identifier", "b", 2);
  h.diff().add_mapping(stray_b, h.after_node("identifier", "b"), {MappingOrigin::Tag::HashMatch, 0, MappingKind::Identical});
  h.run("nested condition collapse");
  EXPECT_EQ(h.diff().after_to_before.get(h.after_node("block", {}, 1)), h.before_node("block", {}, 2));
  EXPECT_EQ(h.diff().after_to_before.get(h.after_node("identifier", "b")), h.before_node("identifier", "b"));
  // The nodes that lost their partners must end with no entry at all, not one that still names the
  // after node.
  EXPECT_FALSE(h.diff().before_to_after.contains(stray_block));
  EXPECT_FALSE(h.diff().before_to_after.contains(stray_b));
  EXPECT_EQ(h.violations(), std::vector<std::string>{});
}

TEST(NestedConditionCollapse, OtherLanguagesFindNothing) {
  // Python's ifs have a different node kind from the one the step looks for, so it finds no
  // candidate. Nothing is seeded, and the mappings must stay empty.
  PassHarness h(Language::Python, "if a:\n    if b:\n        go()\n", "if a and b:\n    go()\n");
  h.run("nested condition collapse");
  EXPECT_TRUE(h.diff().mappings.empty());
}

}  // namespace
}  // namespace diff
