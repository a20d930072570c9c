/*
 * Runs the pass on small Python snippets and checks which leaves end up paired. The first two
 * tests pair everything by position and then free chosen leaves; the third pairs only the roots
 * and the first statements, so the leaves start out unpaired. The last test calls the statement
 * helpers directly on a parsed function. The table tests also require the harness to report no
 * violations after each case.
 */
#include "diff/solve_renamed_twins.h"

#include <gtest/gtest.h>

#include "diff/late_pass_test_util.h"

namespace diff {
namespace {

using code::Language;
using testing::pair_by_position;

constexpr ASTMapping kMatch{MappingOrigin::Tag::ResolveForest, 0, MappingKind::Match};

// Python snippets of one shape, paired by position; the leaves named in
// `freed` then lose their pairs, leaving their old partners unpaired.
TEST(RenamedTwins, AnUpdateGivesWayToTheSoleUnchangedTwin) {
  struct Case {
    const char* name;
    const char* before;
    const char* after;
    std::vector<const char*> freed;  // before identifiers, first of each text
    bool repaired;
  };
  // In the first case position pairs a with b and c with a; freeing c leaves the after a as sole
  // twin. The others each break one condition of sole_twin: a statement without a body, one twin
  // under the partner, one unpaired copy in the whole tree.
  const Case cases[] = {
      {"a name inserted in front", "f(a, c)\n", "f(b, a)\n", {"c"}, true},
      {"inside a statement with a body", "if f(a, c):\n  pass\n", "if f(b, a):\n  pass\n", {"c"}, false},
      {"two unpaired twins under the partner", "f(a, c, d)\n", "f(b, a, a)\n", {"c", "d"}, false},
      {"another unpaired copy elsewhere", "f(a, c)\ng(d)\n", "f(b, a)\ng(a)\n", {"c", "d"}, false},
  };
  for (const Case& c : cases) {
    PassHarness h(Language::Python, c.before, c.after);
    pair_by_position(h);
    for (const char* text : c.freed) {
      const NodeId b = h.before_node("identifier", text);
      // The partner is dereferenced unchecked, so each freed text must name a leaf that
      // pair_by_position has paired.
      h.diff().remove_match_mapping(b, *h.diff().before_to_after.get(b));
    }
    const NodeId a = h.before_node("identifier", "a");
    const NodeId new_name = h.after_node("identifier", "b");
    h.run("renamed twins");
    const std::optional<NodeId> partner = h.diff().before_to_after.get(a);
    if (c.repaired) {
      EXPECT_EQ(partner, h.after_node("identifier", "a")) << c.name;
      EXPECT_EQ(h.diff().mappings.at({a, *partner}),
                (ASTMapping{MappingOrigin::Tag::RenamedTwins, 0, MappingKind::Identical}));
      // The inserted name is left for the final sweep.
      EXPECT_FALSE(h.diff().after_to_before.contains(new_name)) << c.name;
    } else {
      // A refused repair must leave the original pair in place, not merely avoid the twin.
      EXPECT_EQ(partner, new_name) << c.name;
    }
    EXPECT_EQ(h.violations(), std::vector<std::string>{}) << c.name;
  }
}

TEST(RenamedTwins, AnUnpairedTwinWithUnpairedCopiesUnderItsParentStays) {
  PassHarness h(Language::Python, "f(a, a, c)\n", "f(b, x, a)\n");
  pair_by_position(h);
  // Position pairs the second a with x and c with the after a. Removing both pairs leaves one
  // unpaired a on each side, while the first a stays with b.
  h.diff().remove_match_mapping(h.before_node("identifier", "a", 1), h.after_node("identifier", "x"));
  h.diff().remove_match_mapping(h.before_node("identifier", "c"), h.after_node("identifier", "a"));
  h.run("renamed twins");
  // The free second a under the same argument list has an equal claim to the twin, so the first a
  // keeps its partner.
  EXPECT_EQ(h.diff().before_to_after.get(h.before_node("identifier", "a")), h.after_node("identifier", "b"));
}

// Only the roots and the statements are paired, in order.
TEST(RenamedTwins, AnUnpairedLeafFindsItsTwinInThePartnerStatement) {
  struct Case {
    const char* name;
    const char* before;
    const char* after;
    const char* kind;
    const char* text;
    bool paired;
  };
  // In the case with a copy elsewhere, g[a] is the paired statement, but the a in the unpaired
  // f(a) below it has the same role as ours, so nothing is paired. The integer cases differ only
  // in whether the twin also sits under a binary operator.
  const Case cases[] = {
      {"same place", "f(a)\n", "f(a)\n", "identifier", "a", true},
      {"two twins in the partner", "f(a, c)\n", "f(a, a)\n", "identifier", "a", false},
      {"another role, no better copy", "f(a)\n", "g[a]\n", "identifier", "a", true},
      {"another role, a copy elsewhere has ours", "f(a)\n", "g[a]\nf(a)\n", "identifier", "a", false},
      {"both under a binary operator", "f(1 + 2)\n", "g(1 + 3)\n", "integer", "1", true},
      {"under a binary operator on one side only", "f(1 + 2)\n", "f(1)\n", "integer", "1", false},
  };
  for (const Case& c : cases) {
    PassHarness h(Language::Python, c.before, c.after);
    h.diff().add_mapping(h.before_at(0), h.after_at(0), kMatch);
    // The pass looks for a leaf's twin only inside the partner of its enclosing statement, so
    // without this pair no leaf could match.
    h.diff().add_mapping(h.before_node("expression_statement"), h.after_node("expression_statement"), kMatch);
    h.run("renamed twins");
    const NodeId x = h.before_node(c.kind, c.text);
    const std::optional<NodeId> partner = h.diff().before_to_after.get(x);
    EXPECT_EQ(partner.has_value(), c.paired) << c.name << "\n" << h.dump();
    if (partner) {
      EXPECT_EQ(partner, h.after_node(c.kind, c.text)) << c.name;
    }
    EXPECT_EQ(h.violations(), std::vector<std::string>{}) << c.name;
  }
}

TEST(RenamedTwins, StatementHelpers) {
  const code::Code code = code::Code::from_string("def f(x):\n  if x:\n    g(x)\n", Language::Python);
  const auto& meta = *code.metadata.ast;
  auto find = [&](std::string_view kind, std::size_t nth = 0) {
    // nth counts down only on nodes of the wanted kind, because && skips the decrement for the
    // rest.
    for (const auto& [id, record] : meta.node_metadata)
      if (record.kind == kind && nth-- == 0) return id;
    throw std::out_of_range(std::string(kind));
  };
  // The identifiers in order are f, the parameter x, the x of the condition, g and this x, hence
  // index 4.
  const NodeId call_x = find("identifier", 4);  // g(x)'s x
  using namespace solve_renamed_twins;
  EXPECT_EQ(enclosing_statement(meta, call_x), find("expression_statement"));
  // Index 1 is the parameter, with no statement between it and the function itself.
  EXPECT_EQ(enclosing_statement(meta, find("identifier", 1)), find("function_definition"));
  EXPECT_EQ(enclosing_statement(meta, meta.root()), std::nullopt);
  EXPECT_EQ(role(meta, call_x), (std::vector<std::string_view>{"argument_list", "call", "expression_statement"}));
  EXPECT_EQ(role(meta, find("expression_statement")), std::vector<std::string_view>{});
  // A body at any depth: the function's block holds one two levels down.
  EXPECT_TRUE(has_body(meta, find("function_definition")));
  EXPECT_TRUE(has_body(meta, find("if_statement")));
  // Its own kind contains "statement", yet the answer is false because only nodes below it are
  // examined.
  EXPECT_FALSE(has_body(meta, find("expression_statement")));
  EXPECT_FALSE(has_body(meta, call_x));
}

}  // namespace
}  // namespace diff
