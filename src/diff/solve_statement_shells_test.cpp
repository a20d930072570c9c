/*
 * Runs the pass that pairs leftover statement shells, and two of its helpers, on small Python and
 * C snippets. Tests of the whole pass first seed a PassHarness with the pairs that earlier
 * matching would supply, because the pass works under paired parents and looks for content paired
 * elsewhere. They then run "statement shells" by name and look up the partner of chosen before
 * nodes. Whatever the seeds leave out is what the pass may pair, so seeding has to come before the
 * run. Two further tests call is_shell_statement and pair_shell directly, without those
 * conditions.
 */
#include "diff/solve_statement_shells.h"

#include <gtest/gtest.h>

#include "diff/late_pass_test_util.h"

namespace diff {
namespace {

using code::Language;
using testing::dump_line;

// Seeds carry the ResolveForest origin, so a StatementShells origin in a dumped line tells the
// pass's own pairs from these.
constexpr ASTMapping kMatch{MappingOrigin::Tag::ResolveForest, 0, MappingKind::Match};

// def f(a, b) with its header and block paired; `moved` pairs the first
// binary operator on each side (the content that moved).
void seed_function(PassHarness& h, bool moved) {
  // The return statements are left unpaired on purpose. Pairing the blocks gives them paired
  // parents; without that, a test that expects no pairing would pass for the wrong reason.
  h.diff().add_mapping(h.before_at(0), h.after_at(0), kMatch);
  h.diff().add_mapping(h.before_node("function_definition"), h.after_node("function_definition"), kMatch);
  h.pair_identical(h.before_node("def"), h.after_node("def"));
  h.pair_identical(h.before_node("identifier", "f"), h.after_node("identifier", "f"));
  h.pair_identical(h.before_node("parameters"), h.after_node("parameters"));
  h.pair_identical(h.before_node(":"), h.after_node(":"));
  h.diff().add_mapping(h.before_node("block"), h.after_node("block"), kMatch);
  // With return g(a + b) before and total = a + b after, this pairs the call's argument with the
  // right side of the new assignment, which lies outside the after return.
  if (moved) h.pair_identical(h.before_node("binary_operator"), h.after_node("binary_operator"));
}

TEST(StatementShells, AStatementWhoseContentMovedOutIsPairedWithItsShell) {
  PassHarness h(Language::Python, "def f(a, b):\n  return g(a + b)\n",
                "def f(a, b):\n  total = a + b\n  return g(total)\n");
  seed_function(h, true);
  h.run("statement shells");
  // The node is looked up by kind, text and occurrence, then turned into the preorder index that
  // dump_line takes; value() throws if it has none.
  const auto line = [&](std::string_view kind, std::optional<std::string_view> text = {}, std::size_t nth = 0) {
    return dump_line(h, true, h.before_meta().preorder_of(h.before_node(kind, text, nth)).value());
  };
  // The new total = a + b puts eight nodes ahead of the return: statement, assignment, total, =,
  // the operator node, a, + and b. So each before index in these lines maps to itself plus 8, here
  // 12 to 20.
  EXPECT_EQ(line("return_statement"), "12 return_statement -> 20 Match StatementShells 0");
  EXPECT_EQ(line("return"), "13 return \"return\" -> 21 Identical StatementShells 0");
  // One level down by kind, and on.
  EXPECT_EQ(line("call"), "14 call -> 22 Match StatementShells 0");
  // Leaves of equal text come out as Identical, while inner nodes such as the call, whose
  // arguments differ, come out as Match.
  EXPECT_EQ(line("identifier", "g"), "15 identifier \"g\" -> 23 Identical StatementShells 0");
  EXPECT_EQ(line("argument_list"), "16 argument_list -> 24 Match StatementShells 0");
  // Occurrence 1, because the first "(" in preorder belongs to the parameters of f.
  EXPECT_EQ(line("(", {}, 1), "17 ( \"(\" -> 25 Identical StatementShells 0");
  EXPECT_EQ(h.violations(), std::vector<std::string>{});
}

TEST(StatementShells, ShellsStayApartWithoutMovedContentOrWithRivals) {
  struct Case {
    const char* name;
    const char* before;
    const char* after;
    bool moved;
  };
  // Each row spoils one condition. The first seeds no moved operator, the second has two unpaired
  // returns before against one after, and the third leaves the return under the if unpaired
  // although its text is the same on both sides.
  const Case cases[] = {
      {"nothing moved", "def f(a, b):\n  return a + b\n", "def f(a, b):\n  total = a + b\n  return total\n", false},
      {"two removed returns", "def f(a, b):\n  return a + b\n  return b\n",
       "def f(a, b):\n  total = a + b\n  return total\n", true},
      // The keyword shell must be the only unpaired return anywhere below.
      {"an unpaired return deeper down", "def f(a, b):\n  if a:\n    return b\n  return a + b\n",
       "def f(a, b):\n  if a:\n    return b\n  total = a + b\n  return total\n", true},
  };
  for (const Case& c : cases) {
    PassHarness h(Language::Python, c.before, c.after);
    seed_function(h, c.moved);
    h.run("statement shells");
    NodeId last = 0;  // the block's own return
    for (const auto& [id, record] : h.before_meta().node_metadata)
      if (record.kind == "return_statement") last = id;
    // A recorded delete is also an entry, with partner 0, so this asks for more than "no partner":
    // the pass must leave the return undecided.
    EXPECT_FALSE(h.diff().before_to_after.contains(last)) << c.name;
  }
}

// Each side has exactly one expression_statement and a + b did leave the before one, yet the two
// must not pair. The content went into a declaration beside the after statement, so a lone shell
// with moved content is not enough here.
TEST(StatementShells, ContentMovedIntoANewSimpleSiblingKeepsTheShellsApart) {
  PassHarness h(Language::C, "void f() { g(a + b); }\n", "void f() { int t = a + b; g(t); }\n");
  h.diff().add_mapping(h.before_at(0), h.after_at(0), kMatch);
  h.diff().add_mapping(h.before_node("function_definition"), h.after_node("function_definition"), kMatch);
  h.pair_identical(h.before_node("primitive_type"), h.after_node("primitive_type"));
  h.pair_identical(h.before_node("function_declarator"), h.after_node("function_declarator"));
  h.diff().add_mapping(h.before_node("compound_statement"), h.after_node("compound_statement"), kMatch);
  h.pair_identical(h.before_node("binary_expression"), h.after_node("binary_expression"));
  h.run("statement shells");
  EXPECT_FALSE(h.diff().before_to_after.contains(h.before_node("expression_statement"))) << h.dump();
}

TEST(StatementShells, OnlySimpleStatementsAreShells) {
  const code::Code code = code::Code::from_string("if x:\n  y = 1\nreturn\n", Language::Python);
  const auto& meta = *code.metadata.ast;
  auto find = [&](std::string_view kind) {
    for (const auto& [id, record] : meta.node_metadata)
      if (record.kind == kind) return id;
    throw std::out_of_range(std::string(kind));
  };
  // The if_statement fails because it has a body and the block because it is a block. The bare
  // return still counts, since its keyword is a child.
  EXPECT_FALSE(solve_statement_shells::is_shell_statement(meta, find("if_statement")));
  EXPECT_TRUE(solve_statement_shells::is_shell_statement(meta, find("expression_statement")));
  EXPECT_FALSE(solve_statement_shells::is_shell_statement(meta, find("block")));
  EXPECT_TRUE(solve_statement_shells::is_shell_statement(meta, find("return_statement")));
}

}  // namespace
}  // namespace diff

namespace diff {
namespace {

// Leaves pair when both sides hold as many of one (kind, text), in child
// order; inner children only when their kind is there once on each side.
TEST(StatementShells, ShellChildrenPairLeafListsByPositionAndInnerKindsOnlyWhenSingle) {
  // The argument lists hold three commas and two 1s each as direct leaves, and two calls each as
  // inner children. Calling pair_shell directly skips the checks on parents and moved content.
  PassHarness h(code::Language::Python, "f(g(1), h(2), 1, 1)\n", "f(g(3), h(4), 1, 1)\n");
  const NodeId x = h.before_node("argument_list");
  const NodeId y = h.after_node("argument_list");
  h.run([&](StepContext& s) { solve_statement_shells::pair_shell(s.before_meta, s.after_meta, x, y, s.diff); });
  for (std::size_t i = 0; i < 3; ++i)
    EXPECT_EQ(h.diff().before_to_after.get(h.before_node(",", {}, i)), h.after_node(",", {}, i)) << i;
  // The occurrence numbers differ by one because the before tree has an extra 1 inside g(1), which
  // comes first in preorder. The direct children are therefore 1 and 2 before, but 0 and 1 after.
  EXPECT_EQ(h.diff().before_to_after.get(h.before_node("integer", "1", 1)), h.after_node("integer", "1", 0));
  EXPECT_EQ(h.diff().before_to_after.get(h.before_node("integer", "1", 2)), h.after_node("integer", "1", 1));
  // Two calls on each side: none is paired.
  EXPECT_FALSE(h.diff().before_to_after.contains(h.before_node("call", {}, 1)));
  EXPECT_EQ(h.violations(), std::vector<std::string>{});
}

// The walk stops at a paired node inside the shell: what lies below it
// went along with it, wherever its own pieces were paired.
TEST(StatementShells, TheWalkStopsAtPairedContent) {
  PassHarness h(code::Language::C, "void f() { g(a); }\n", "void f() { int t = a; k(g(b)); }\n");
  h.diff().add_mapping(h.before_at(0), h.after_at(0), kMatch);
  h.diff().add_mapping(h.before_node("function_definition"), h.after_node("function_definition"), kMatch);
  h.pair_identical(h.before_node("primitive_type"), h.after_node("primitive_type"));
  h.pair_identical(h.before_node("function_declarator"), h.after_node("function_declarator"));
  h.diff().add_mapping(h.before_node("compound_statement"), h.after_node("compound_statement"), kMatch);
  // g(a) went into k(...); its a into the new declaration.
  h.diff().add_mapping(h.before_node("call_expression"), h.after_node("call_expression", {}, 1), kMatch);
  // The call maps to g(b), inside the after expression_statement, while its a maps outside, into
  // the declaration. Looking below the paired call would find that a and take it for content moved
  // to a sibling.
  h.pair_identical(h.before_node("identifier", "a"), h.after_node("identifier", "a"));
  h.run("statement shells");
  EXPECT_EQ(h.diff().before_to_after.get(h.before_node("expression_statement")), h.after_node("expression_statement"))
      << h.dump();
}

}  // namespace
}  // namespace diff
