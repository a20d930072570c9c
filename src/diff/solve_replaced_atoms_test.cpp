/*
 * Runs the "replaced atoms" step on small snippets and checks which nodes end up paired. The tests
 * of the step share one course: parse both sides into a PassHarness, pair the trees by position,
 * take chosen pairs away, run the step, then read h.diff(). The pairs left in place are the
 * setting that makes a freed node the sole candidate or one of several. The last test runs no step
 * and asks the helpers about one parsed C snippet.
 */
#include "diff/solve_replaced_atoms.h"

#include <gtest/gtest.h>

#include "diff/late_pass_test_util.h"

namespace diff {
namespace {

using code::Language;
using testing::pair_by_position;

struct Node {
  const char* kind;
  const char* text;  // null: any
  // Counted from zero: the swap case frees both `a`s, with 0 and 1.
  std::size_t nth = 0;
};

// Same-shape snippets paired by position; the `freed` before nodes and
// their subtrees then lose their pairs on both sides.
TEST(ReplacedAtoms, TheSoleUnpairedValueOfAPairedSlotPairsWithItsReplacement) {
  struct Case {
    const char* name;
    Language language;
    const char* before;
    const char* after;
    // The first entry is the node whose partner is checked; further ones only widen what is
    // unpaired.
    std::vector<Node> freed;
    bool paired;
  };
  // In the third case 2 is free on both sides, so 1 must not take it. In the last, the other freed
  // `a` has a `b` beside it, so f(a) becoming f(b) reads as names swapped.
  const Case cases[] = {
      {"one argument", Language::Python, "f(1)\n", "f(2)\n", {{"integer", "1"}}, true},
      {"two unpaired arguments", Language::Python, "f(1, x)\n", "f(2, y)\n", {{"integer", "1"}, {"identifier", "x"}}, false},
      {"the new value was there before", Language::Python, "f(1)\n2\n", "f(2)\n3\n",
       {{"integer", "1"}, {"integer", "2"}}, false},
      {"a comparison", Language::C, "int f() { return a < 3; }\n", "int f() { return a < 4; }\n",
       {{"number_literal", "3"}}, true},
      {"a sum is no slot", Language::C, "int f() { return a + 3; }\n", "int f() { return a + 4; }\n",
       {{"number_literal", "3"}}, false},
      {"a swap of names", Language::Python, "f(a)\ng(a, b)\n", "f(b)\ng(x, b)\n",
       {{"identifier", "a"}, {"identifier", "a", 1}}, false},
  };
  for (const Case& c : cases) {
    PassHarness h(c.language, c.before, c.after);
    pair_by_position(h);
    for (const Node& n : c.freed) {
      const NodeId b = h.before_node(n.kind, n.text ? std::optional<std::string_view>(n.text) : std::nullopt, n.nth);
      // The dereference needs x still paired, so the subtrees of the freed nodes must not overlap.
      for (NodeId x : solve_replaced_atoms::subtree(h.before_meta(), b))
        h.diff().remove_match_mapping(x, *h.diff().before_to_after.get(x));
    }
    // Looked up without nth, so the first freed entry has to be an nth 0 node with a text.
    const NodeId x = h.before_node(c.freed.front().kind, c.freed.front().text);
    h.run("replaced atoms");
    const std::optional<NodeId> partner = h.diff().before_to_after.get(x);
    // The freed nodes have no deletion record, whose partner 0 would count as a value here.
    EXPECT_EQ(partner.has_value(), c.paired) << c.name << "\n" << h.dump();
    if (partner) {
      EXPECT_EQ(h.diff().mappings.at({x, *partner}),
                (ASTMapping{MappingOrigin::Tag::ReplacedAtoms, 0, MappingKind::Match}))
          << c.name;
    }
    EXPECT_EQ(h.violations(), std::vector<std::string>{}) << c.name;
  }
}

TEST(ReplacedAtoms, ALiteralWithPiecesIsReplacedAsOneGroup) {
  PassHarness h(Language::C, "void f() { g(\"ab\"); }\n", "void f() { g(\"cd\"); }\n");
  pair_by_position(h);
  const NodeId literal = h.before_node("string_literal");
  for (NodeId x : solve_replaced_atoms::subtree(h.before_meta(), literal))
    h.diff().remove_match_mapping(x, *h.diff().before_to_after.get(x));
  h.run("replaced atoms");
  ASSERT_EQ(h.diff().groups.size(), 1u) << h.dump();
  // The literal, its two quotes and the content between them.
  EXPECT_EQ(h.diff().groups[0].before.size(), 4u);
  EXPECT_EQ(h.diff().groups[0].before.front(), literal);
  EXPECT_EQ(h.diff().groups[0].after.front(), h.after_node("string_literal"));
  EXPECT_EQ(h.diff().before_to_after.get(literal), h.after_node("string_literal"));
  EXPECT_EQ(h.violations(), std::vector<std::string>{});
}

TEST(ReplacedAtoms, BuiltinTypeKeywordsOfOneDeclaredNamePair) {
  struct Case {
    const char* name;
    const char* before;
    const char* after;
    bool paired;
  };
  const Case cases[] = {
      {"same name", "class A { int count; }\n", "class A { long count; }\n", true},
      {"another name", "class A { int count; }\n", "class A { long total; }\n", false},
  };
  for (const Case& c : cases) {
    PassHarness h(Language::Java, c.before, c.after);
    pair_by_position(h);
    const NodeId keyword = h.before_node("int");
    // Only the keyword token is freed. The declared names stay paired by position even as count
    // and total, so the second case turns on their texts alone.
    h.diff().remove_match_mapping(keyword, h.after_node("long"));
    h.run("replaced atoms");
    EXPECT_EQ(h.diff().before_to_after.get(keyword) == h.after_node("long"), c.paired) << c.name << "\n" << h.dump();
    EXPECT_EQ(h.violations(), std::vector<std::string>{}) << c.name;
  }
}

// The expected atom text is written as two adjacent literals because \x01ab would be read as one
// hex escape.
TEST(ReplacedAtoms, TermsOfThePass) {
  const code::Code code = code::Code::from_string("int f() { g(\"ab\", x); /* c */ return a == 1; }\n", Language::C);
  const auto& meta = *code.metadata.ast;
  // Takes whichever node of the kind the iteration meets first, so a check on a repeated kind such
  // as identifier must hold for each of them.
  auto find = [&](std::string_view kind) {
    for (const auto& [id, record] : meta.node_metadata)
      if (record.kind == kind) return id;
    throw std::out_of_range(std::string(kind));
  };
  using namespace solve_replaced_atoms;
  EXPECT_TRUE(is_atom(meta, find("string_literal")));
  EXPECT_TRUE(is_atom(meta, find("identifier")));
  EXPECT_FALSE(is_atom(meta, find("comment")));
  EXPECT_FALSE(is_atom(meta, find("argument_list")));
  EXPECT_TRUE(is_value_slot(meta, find("binary_expression")));
  EXPECT_TRUE(is_value_slot(meta, find("argument_list")));
  // The walk takes the last child first.
  EXPECT_EQ(atom_text(meta, find("string_literal")), "\"\x01" "ab\x01\"");
  DirectionMap none;
  const auto sole = sole_unpaired_child(meta, find("argument_list"), none);
  EXPECT_FALSE(sole);  // two free named children
}

}  // namespace
}  // namespace diff
