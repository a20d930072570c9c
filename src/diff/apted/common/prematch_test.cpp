/*
 * Runs the prematch passes on short source snippets and checks which nodes they pin in the diff
 * and which they leave alone. A PassHarness holds the before and after trees with their shared
 * diff; a pass writes its mappings there, and the test finds nodes by kind and text to read their
 * partners back. The snippets mostly differ in one detail, such as an inserted statement or a
 * repeated clause, so that a single rule decides the outcome. Nodes that must stay free are
 * checked for having no entry at all.
 */
#include "diff/apted/common/prematch.h"

#include <gtest/gtest.h>

#include "testing/pass_harness.h"

namespace diff::apted::common::prematch {
namespace {

using code::Language;

// Each name becomes a call on a line of its own: {"a", "b"} gives "def f():", then "    a()" and "
// b()". The identifier text therefore tells which statement a node belongs to.
std::string body(std::initializer_list<const char*> statements) {
  std::string text = "def f():\n";
  for (const char* s : statements) text += std::string("    ") + s + "()\n";
  return text;
}

// False both for an identifier without an entry and for one paired with some other node. Where a
// test must show that a node was left untouched, it asks contains instead.
bool paired(const PassHarness& h, std::string_view text) {
  const NodeId b = h.before_node("identifier", text);
  const auto partner = h.diff().before_to_after.get(b);
  return partner && *partner == h.after_node("identifier", text);
}

// Three statements are left to the engine; from four on, the identical ones
// are pinned, also around an inserted one.
TEST(StatementSiblings, WidestBodiesOfFourOrMore) {
  struct Case {
    std::string before, after;
    bool pinned;
  } cases[] = {{body({"a", "b", "c"}), body({"a", "x", "b", "c"}), false},
               {body({"a", "b", "c", "d"}), body({"a", "x", "b", "c", "d"}), true}};
  for (const Case& c : cases) {
    PassHarness h(Language::Python, c.before, c.after);
    prematch_identical_statement_siblings(h.before_at(0), h.after_at(0), h.before_meta(), h.after_meta(),
                                          "lbl", h.diff());
    for (const char* name : {"a", "b", "c"}) EXPECT_EQ(paired(h, name), c.pinned) << name;
    // The inserted x must not be recorded as an insertion either; the pass only adds pairs and
    // leaves the rest open.
    EXPECT_FALSE(h.diff().after_to_before.contains(h.after_node("identifier", "x")));
    if (c.pinned) {
      // The whole statement is mapped, not just the identifier inside it, and its mapping carries
      // the label passed by the caller.
      const NodeId stmt = h.before_node("expression_statement");
      EXPECT_EQ(h.diff().mapping_for_node(stmt)->second,
                (ASTMapping{MappingOrigin::labelled("lbl"), 0, MappingKind::Identical}));
    }
  }
}

// A statement already paired with its copy fences the alignment: an
// identical sibling on the other side of it stays for the engine.
TEST(StatementSiblings, PairedSiblingsFenceTheAlignment) {
  // The pair m cuts the siblings in two. Before it stand {a} and {a, c}, so a pairs; after it
  // stand {c, d} and {d}, so d pairs. The two copies of c lie on different sides of the cut and
  // cannot meet.
  PassHarness h(Language::Python, body({"a", "m", "c", "d"}), body({"a", "c", "m", "d"}));
  h.pair_identical(h.before_node("expression_statement", "m()"), h.after_node("expression_statement", "m()"));
  prematch_identical_statement_siblings(h.before_at(0), h.after_at(0), h.before_meta(), h.after_meta(), "lbl",
                                        h.diff());
  EXPECT_TRUE(paired(h, "a"));
  EXPECT_TRUE(paired(h, "d"));
  EXPECT_FALSE(h.diff().before_to_after.contains(h.before_node("identifier", "c")));
  EXPECT_FALSE(h.diff().after_to_before.contains(h.after_node("identifier", "c")));
}

TEST(StatementSiblings, ABlockIsItsOwnWidestBody) {
  // The outer block has two children, a() and the inner if, while the inner block has three. The
  // outer one still wins, because depth is decided before width.
  PassHarness h(Language::Python, "if x:\n    a()\n    if y:\n        b()\n        c()\n        d()\n", "");
  const NodeId outer = h.before_node("block");
  EXPECT_EQ(widest_statement_sequence_body(outer, h.before_meta()), (std::pair<std::size_t, NodeId>{2, outer}));
  EXPECT_EQ(widest_statement_sequence_body(h.before_at(0), h.before_meta())->second, outer);
}

TEST(IfClauses, UniqueIdenticalClausesOfAChain) {
  // The key of the elif clause occurs twice before and once after, which makes its partner
  // ambiguous. The else clauses differ in their call, so only the if clause qualifies.
  const char* before = "if a:\n    x()\nelif b:\n    y()\nelif b:\n    y()\nelse:\n    z()\n";
  const char* after = "if a:\n    x()\nelif b:\n    y()\nelse:\n    w()\n";
  PassHarness h(Language::Python, before, after);
  prematch_identical_if_clauses(h.before_at(0), h.after_at(0), h.before_meta(), h.after_meta(), "lbl",
                                h.diff());
  // The if clause's condition and block pair part by part; the twice-seen
  // elif is not pinned.
  EXPECT_TRUE(paired(h, "a"));
  EXPECT_TRUE(paired(h, "x"));
  EXPECT_FALSE(h.diff().before_to_after.contains(h.before_node("identifier", "b")));
  // The trailing 1 selects the second b, so both copies of the elif are covered.
  EXPECT_FALSE(h.diff().before_to_after.contains(h.before_node("identifier", "b", 1)));
}

TEST(IfClauses, AClauseWithAMappedPartIsSkipped) {
  const char* text = "if a:\n    x()\nelse:\n    z()\n";
  PassHarness h(Language::Python, text, "if a:\n    x()\nelse:\n    w()\n");
  // Only the condition is mapped in advance. The block with x is identical on both sides, yet it
  // must stay unmapped: a clause is pinned with all its parts or not at all.
  h.diff().add_mapping(h.before_node("identifier", "a"), h.after_node("identifier", "a"),
                       {MappingOrigin::Tag::HashMatch, 0, MappingKind::Identical});
  prematch_identical_if_clauses(h.before_at(0), h.after_at(0), h.before_meta(), h.after_meta(), "lbl",
                                h.diff());
  EXPECT_FALSE(h.diff().before_to_after.contains(h.before_node("identifier", "x")));
}

// Type and value may change as long as the name is unique on each side. A second count parameter
// makes the match ambiguous, and the Python case shows that the pass leaves other languages alone.
TEST(UniqueNamedLocals, NamesUniqueOnBothSidesArePaired) {
  struct Case {
    Language language;
    const char* before;
    const char* after;
    const char* kind;
    bool paired;
  } cases[] = {
      {Language::Kotlin, "fun f(count: Int) = count\n", "fun f(count: Long) = count\n", "parameter", true},
      {Language::Kotlin, "fun f(count: Int) = count\n", "fun f(count: Long, count: Int) = count\n", "parameter",
       false},
      {Language::CSharp, "class A { void M() { int count = 1; } }\n", "class A { void M() { long count = 2; } }\n",
       "local_declaration_statement", true},
      {Language::ShellScript, "count=1\n", "echo hi\ncount=2\n", "variable_assignment", true},
      {Language::Python, "count = 1\n", "count = 2\n", "assignment", false},
  };
  for (const Case& c : cases) {
    PassHarness h(c.language, c.before, c.after);
    h.run("unique named locals");
    const NodeId b = h.before_node(c.kind);
    const auto partner = h.diff().before_to_after.get(b);
    EXPECT_EQ(partner.has_value() && *partner == h.after_node(c.kind), c.paired) << c.before;
    if (c.paired) {
      EXPECT_EQ(h.diff().mappings.at({b, *partner}).origin, MappingOrigin::labelled(kUniqueNamedLocalLabel));
    }
  }
}

// Compound elements of the outermost literal are pinned when identical;
// leaf elements never, and a literal making up less than half of the root
// is not used.
TEST(DataLiteralElements, CompoundElementsOfTheOutermostLiteral) {
  {
    // The inserted 9 shifts the second tuple from position 2 to 3, and it is still found. The 3 is
    // identical too but stays open because it is a leaf.
    PassHarness h(Language::Python, "[(1, 2), 3, (4, 5)]\n", "[(1, 2), 3, 9, (4, 5)]\n");
    EXPECT_TRUE(prematch_identical_data_literal_elements(h.before_at(0), h.after_at(0), h.before_meta(),
                                                         h.after_meta(), "lbl", h.diff()));
    EXPECT_TRUE(h.diff().before_to_after.is_paired(h.before_node("tuple")));
    EXPECT_TRUE(h.diff().before_to_after.is_paired(h.before_node("tuple", {}, 1)));
    EXPECT_FALSE(h.diff().before_to_after.contains(h.before_node("integer", "3")));
  }
  {
    // Both sides have the same text, so the small share of the list in the whole snippet is the
    // only reason for finding no literal.
    const char* text = "def f(a, b, c):\n    return g(a, b, c) + h(a, b, c)\nx = [(1, 2)]\n";
    PassHarness h(Language::Python, text, text);
    EXPECT_FALSE(outermost_data_literal(h.before_at(0), h.before_meta()));
    EXPECT_FALSE(prematch_identical_data_literal_elements(h.before_at(0), h.after_at(0), h.before_meta(),
                                                          h.after_meta(), "lbl", h.diff()));
    EXPECT_TRUE(h.diff().mappings.empty());
  }
}

}  // namespace
}  // namespace diff::apted::common::prematch
