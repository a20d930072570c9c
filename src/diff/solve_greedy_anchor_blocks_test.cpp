/*
 * Exercises the block matcher on small parsed sources. The cost, candidate and key tests call
 * those functions directly on the harness's metadata, while the limit test runs the whole pass
 * after seeding mappings by hand. The seeds matter because keys depend on which ancestors are
 * already mapped.
 */
#include "diff/solve_greedy_anchor_blocks.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/pass_harness.h"
#include "testing/pass_test_util.h"

namespace diff::solve_greedy_anchor_blocks {
namespace {

using code::Language;
using test_support::state;

// Given to hand-made mappings, so that they look like the result of an earlier hash match.
constexpr ASTMapping kSeed{MappingOrigin::Tag::HashMatch, 0, MappingKind::Match};

void run(PassHarness& h) {
  h.run([](StepContext& s) { solve(s.before_meta, s.after_meta, s.diff); });
}

// The function pairs by its header; the bodies are the candidates.
void seed_function(PassHarness& h) {
  // The `compound_statement` is left out on purpose: it must stay unmapped to be a candidate, and
  // the mapped `function_definition` above it then anchors both bodies to the same key.
  for (const char* kind : {"translation_unit", "function_definition", "primitive_type", "function_declarator"})
    h.diff().add_mapping(h.before_node(kind), h.after_node(kind), kSeed);
}

TEST(GreedyAnchorBlocks, CostIsTheShareOfUnpairedChildNodes) {
  struct Case {
    const char* before;
    const char* after;
    // Unpaired nodes over the nodes of both bodies. In the third case only the braces pair,
    // leaving 12 + 12 of 15 + 15 nodes, which is 0.8; in the last, `-h;` adds two nodes, giving 12
    // + 14 of 15 + 17.
    double cost;
  };
  // Braces are 1 node each, "x;" 3 nodes, "-x;" 5; a body holds 3 more.
  const Case cases[] = {
      {"void f() { a; b; }", "void f() { a; b; }", 0.0},
      {"void f() { a; b; }", "void f() { a; c; }", 6.0 / 18.0},
      {"void f() { a; b; c; d; }", "void f() { e; f; g; h; }", 0.8},
      {"void f() { a; b; c; d; }", "void f() { e; f; g; -h; }", 26.0 / 32.0},
  };
  for (const Case& c : cases) {
    PassHarness h(Language::C, c.before, c.after);
    const auto cost = cost_ratio(h.before_node("compound_statement"), h.after_node("compound_statement"),
                                 h.before_meta(), h.after_meta());
    ASSERT_TRUE(cost) << c.after;
    // Exact comparison works because the cost comes from a single division of small whole numbers:
    // 24 / 30 rounds to the same double as the literal 0.8.
    EXPECT_EQ(*cost, c.cost) << c.after;
  }
  PassHarness h(Language::C, "void f() {}", "void f() {}");
  // The after id is one the tree does not hold, so there is no metadata and no cost.
  EXPECT_FALSE(cost_ratio(h.before_node("compound_statement"), 12345, h.before_meta(), h.after_meta()));
}

TEST(GreedyAnchorBlocks, PairsUpToACostOfPointEight) {
  struct Case {
    const char* name;
    const char* after;
    bool paired;
  };
  const Case cases[] = {
      {"cost exactly 0.8 passes", "void f() { e; f; g; h; }", true},
      {"cost 0.8125 does not", "void f() { e; f; g; -h; }", false},
  };
  for (const Case& c : cases) {
    PassHarness h(Language::C, "void f() { a; b; c; d; }", c.after);
    seed_function(h);
    run(h);
    const NodeId body = h.before_node("compound_statement");
    if (c.paired) {
      // The part before the first space is cut off and not checked.
      EXPECT_EQ(state(h, body).substr(state(h, body).find(' ')), " Match GreedyAnchorBlock 4") << c.name;
      // The label on a leaf shows that the alignment went on below the accepted bodies, pairing
      // `a` with a renamed identifier.
      EXPECT_EQ(state(h, h.before_node("identifier", "a")), "11 Update Labelled(greedy_anchor_block) 1") << c.name;
    } else {
      EXPECT_EQ(state(h, body), "?") << c.name;
    }
    EXPECT_EQ(h.violations(), std::vector<std::string>{}) << c.name;
  }
}

TEST(GreedyAnchorBlocks, Candidates) {
  struct Case {
    const char* name;
    Language language;
    const char* text;
    std::vector<std::string_view> kinds;
  };
  // In the Rust case the `{}` of `f` is a block and two braces, three nodes in all, so only the
  // block of `g` is left. In the Python case the first block fails on its single child.
  const Case cases[] = {
      {"a block of three nodes is none", Language::Rust, "fn f() {}\nfn g() { a; b }", {"block"}},
      {"Python blocks of two children are, of one not, and ifs never", Language::Python,
       "if a:\n    b\nif c:\n    d = 1\n    e = 2\n", {"block"}},
      {"a language without candidate kinds", Language::JSON, "[[1, 2], [3]]", {}},
  };
  for (const Case& c : cases) {
    PassHarness h(c.language, c.text, "");
    std::vector<std::string_view> kinds;
    // No mapping has been added to the diff, so kind, child count and size alone decide.
    for (NodeId id : collect_candidates(h.before_meta(), h.diff().before_to_after, c.language))
      kinds.push_back(h.before_meta().node_metadata.at(id).kind);
    EXPECT_EQ(kinds, c.kinds) << c.name;
  }
}

TEST(GreedyAnchorBlocks, KeysMeetOnlyBelowPartners) {
  const char* text = "void f() { if (a) { b; c; } }\nvoid g() { if (a) { b; c; } }\n";
  PassHarness h(Language::C, text, text);
  const NodeId f = h.before_node("function_definition", {}, 0), g = h.before_node("function_definition", {}, 1);
  const NodeId af = h.after_node("function_definition", {}, 0), ag = h.after_node("function_definition", {}, 1);
  // Both ifs have the same path below their function, so after crossing the functions only the
  // anchor can tell the keys apart.
  h.diff().add_mapping(f, ag, kSeed);  // crossed
  h.diff().add_mapping(g, af, kSeed);
  const Key before_if = before_key(h.before_node("if_statement", {}, 0), h.before_meta(), h.diff().before_to_after);
  EXPECT_EQ(before_if.anchor, ag);
  EXPECT_EQ(before_if.path, (std::vector<std::string_view>{"compound_statement", "if_statement"}));
  // The second after if lies in `ag`, which is its own anchor and also the partner of `f`; the
  // first lies in `af` and must differ.
  EXPECT_EQ(after_key(h.after_node("if_statement", {}, 1), h.after_meta(), h.diff().after_to_before), before_if);
  EXPECT_NE(after_key(h.after_node("if_statement", {}, 0), h.after_meta(), h.diff().after_to_before), before_if);

  // A deleted ancestor anchors nothing: 0 is no after node.
  h.diff().add_mapping(f, 0, kSeed);
  // The anchor is present with the value 0, not empty: the climb still stops at `f`, because the
  // map holds it.
  EXPECT_EQ(before_key(h.before_node("if_statement", {}, 0), h.before_meta(), h.diff().before_to_after).anchor, 0u);
  // Without a mapped ancestor the path runs from the root.
  PassHarness bare(Language::C, "void f() { if (a) { b; c; } }", "");
  const Key unanchored = before_key(bare.before_node("if_statement"), bare.before_meta(), bare.diff().before_to_after);
  EXPECT_FALSE(unanchored.anchor);
  EXPECT_EQ(unanchored.path.front(), "translation_unit");
}

}  // namespace
}  // namespace diff::solve_greedy_anchor_blocks
