/*
 * Exercises the "permuted leaves" pass on short Python snippets, with nodes mostly addressed by
 * preorder index. The first test covers the regrouping of updated leaves, the next three the
 * reordering of whole sequences and the reasons to refuse it, and the last one node_text on its
 * own. Seeds carry other origins than the pass writes, so a dump line shows whether the pass made
 * a pair or left it alone.
 */
#include "diff/solve_permuted_leaves.h"

#include <gtest/gtest.h>

#include "diff/late_pass_test_util.h"

namespace diff {
namespace {

using code::Language;
using testing::dump_line;
using testing::pair_by_position;

constexpr ASTMapping kUpdate{MappingOrigin::Tag::ResolveForest, 1, MappingKind::Update};
constexpr ASTMapping kMatch{MappingOrigin::Tag::ResolveForest, 0, MappingKind::Match};

// Preorder indices of a before leaf and the after leaf it is to be paired with.
struct Seed {
  std::uint32_t before, after;
};
// The dump line expected for the before node at this preorder index; the number after the arrow is
// its partner's index.
struct Expect {
  std::uint32_t before;
  const char* line;
};

TEST(PermutedLeaves, UpdatedLeavesArePairedAgainByText) {
  struct Case {
    const char* name;
    const char* before;
    const char* after;
    std::vector<Seed> updates;  // replace the positional seeds of these before leaves
    std::vector<Expect> expect;
  };
  // In f(x, y) the leaves x and y have indices 6 and 8, with the comma at 7 between them. An empty
  // updates list keeps the positional pairs, which already set x against y. In the last case 2 is
  // the only integer text on both sides, so it anchors 12 to 8, and 1 is left to become an update
  // of 3.
  const Case cases[] = {
      {"swapped arguments", "f(x, y)\n", "f(y, x)\n", {},
       {{6, "6 identifier \"x\" -> 8 Identical PermutedLeaves 0"},
        {8, "8 identifier \"y\" -> 6 Identical PermutedLeaves 0"}}},
      {"only duplicates: no anchor, unchanged", "f(a, a)\n", "f(a, a)\n", {{6, 8}, {8, 6}},
       {{6, "6 identifier \"a\" -> 8 Update ResolveForest 1"},
        {8, "8 identifier \"a\" -> 6 Update ResolveForest 1"}}},
      {"anchors, then the rest in order", "f(a, b, c)\n", "f(c, b, d)\n", {{6, 6}, {8, 10}, {10, 8}},
       {{6, "6 identifier \"a\" -> 10 Update PermutedLeaves 1"},
        {8, "8 identifier \"b\" -> 8 Identical PermutedLeaves 0"},
        {10, "10 identifier \"c\" -> 6 Identical PermutedLeaves 0"}}},
      // The 3 keeps the sequence from being a permutation, so only the
      // leaf groups act; identifiers and integers never mix.
      {"one group per kind", "f(x, 1, y, 2)\n", "f(y, 2, x, 3)\n", {},
       {{6, "6 identifier \"x\" -> 10 Identical PermutedLeaves 0"},
        {8, "8 integer \"1\" -> 12 Update PermutedLeaves 1"},
        {10, "10 identifier \"y\" -> 6 Identical PermutedLeaves 0"},
        {12, "12 integer \"2\" -> 8 Identical PermutedLeaves 0"}}},
  };
  for (const Case& c : cases) {
    PassHarness h(Language::Python, c.before, c.after);
    pair_by_position(h);
    // All removals come before the first addition, since the seeds overlap: {8, 10} and {10, 8}
    // each clear the positional pairs of both 8 and 10, and would otherwise undo one another.
    for (Seed s : c.updates) {
      h.diff().remove_match_mapping(h.before_at(s.before), h.after_at(s.before));
      h.diff().remove_match_mapping(h.before_at(s.after), h.after_at(s.after));
    }
    for (Seed s : c.updates) h.diff().add_mapping(h.before_at(s.before), h.after_at(s.after), kUpdate);
    h.run("permuted leaves");
    for (const Expect& e : c.expect) EXPECT_EQ(dump_line(h, true, e.before), e.line) << c.name;
    EXPECT_EQ(h.violations(), std::vector<std::string>{}) << c.name;
  }
}

// module > expression_statement > call > (g, argument_list) seeded as
// matches; the arguments are left for the pass.
void seed_call(PassHarness& h) {
  // The nodes down to the argument list have the same preorder index on both sides, because the
  // snippets differ only inside the brackets.
  for (std::uint32_t i : {0, 1, 2, 4}) h.diff().add_mapping(h.before_at(i), h.after_at(i), kMatch);
  h.pair_identical(h.before_at(3), h.after_at(3));
}

// a + 1 is followed by the comma before but by the closing bracket after, so the comma finds its
// partner among the leftovers: 10 goes to 7. The operator's own children, 7 to 9, are paired as
// its descendants with 9 to 11 and carry a different origin.
TEST(PermutedLeaves, AReorderedSequencePairsElementsAndPunctuation) {
  PassHarness h(Language::Python, "g(a + 1, b)\n", "g(b, a + 1)\n");
  seed_call(h);
  h.run("permuted leaves");
  EXPECT_EQ(h.dump(),
            "before\n"
            "0 module -> 0 Match ResolveForest 0\n"
            "  1 expression_statement -> 1 Match ResolveForest 0\n"
            "    2 call -> 2 Match ResolveForest 0\n"
            "      3 identifier \"g\" -> 3 Identical HashMatch 0\n"
            "      4 argument_list -> 4 Match ResolveForest 0\n"
            "        5 ( \"(\" -> 5 Identical ReorderedSequences 0\n"
            "        6 binary_operator -> 8 Identical ReorderedSequences 0\n"
            "          7 identifier \"a\" -> 9 Identical IdenticalDescendants 0\n"
            "          8 + \"+\" -> 10 Identical IdenticalDescendants 0\n"
            "          9 integer \"1\" -> 11 Identical IdenticalDescendants 0\n"
            "        10 , \",\" -> 7 Identical ReorderedSequences 0\n"
            "        11 identifier \"b\" -> 6 Identical ReorderedSequences 0\n"
            "        12 ) \")\" -> 12 Identical ReorderedSequences 0\n"
            "after\n"
            "0 module -> 0 Match ResolveForest 0\n"
            "  1 expression_statement -> 1 Match ResolveForest 0\n"
            "    2 call -> 2 Match ResolveForest 0\n"
            "      3 identifier \"g\" -> 3 Identical HashMatch 0\n"
            "      4 argument_list -> 4 Match ResolveForest 0\n"
            "        5 ( \"(\" -> 5 Identical ReorderedSequences 0\n"
            "        6 identifier \"b\" -> 11 Identical ReorderedSequences 0\n"
            "        7 , \",\" -> 10 Identical ReorderedSequences 0\n"
            "        8 binary_operator -> 6 Identical ReorderedSequences 0\n"
            "          9 identifier \"a\" -> 7 Identical IdenticalDescendants 0\n"
            "          10 + \"+\" -> 8 Identical IdenticalDescendants 0\n"
            "          11 integer \"1\" -> 9 Identical IdenticalDescendants 0\n"
            "        12 ) \")\" -> 12 Identical ReorderedSequences 0\n");
  EXPECT_EQ(h.violations(), std::vector<std::string>{});
}

TEST(PermutedLeaves, SequencesThatAreNoSafePermutationStayAsTheyAre) {
  struct Case {
    const char* name;
    const char* before;
    const char* after;
    void (*seed)(PassHarness&);
  };
  // The first two cases fail in reordering_pairs: f(a) has no equal after, and equal order is no
  // reordering. The other two are true permutations that safe_to_clear refuses, so the seeded
  // links must survive.
  const Case cases[] = {
      {"an element changed", "g(f(a), h(b))\n", "g(h(b), f(c))\n", [](PassHarness&) {}},
      {"same order", "g(a, b)\n", "g(a, b)\n", [](PassHarness&) {}},
      {"an element's leaf moved out of the call", "g(a, b)\nb\n", "g(b, a)\nb\n",
       [](PassHarness& h) {
         // The 1 picks the second b after, the statement below the call. It lies outside the
         // argument list, so re-pairing the arguments would cut a link that leads elsewhere.
         h.diff().add_mapping(h.before_node("identifier", "b"), h.after_node("identifier", "b", 1),
                              {MappingOrigin::Tag::MovedSubtrees, 0, MappingKind::Identical});
       }},
      {"an element in a group", "g(a, b)\n", "g(b, a)\n",
       [](PassHarness& h) {
         // Group membership alone is enough to refuse, even though the two leaves are equal and
         // the group joins just them.
         const NodeId b = h.before_node("identifier", "a");
         const NodeId a = h.after_node("identifier", "a");
         h.diff().add_group(std::span(&b, 1), std::span(&a, 1),
                            {MappingOrigin::Tag::MultiMaps, 0, MappingKind::Identical});
       }},
  };
  for (const Case& c : cases) {
    PassHarness h(Language::Python, c.before, c.after);
    seed_call(h);
    c.seed(h);
    const std::string seeded = h.dump();
    // Comparing whole dumps also catches a refusal that comes too late, after some links have
    // already been cleared.
    h.run("permuted leaves");
    EXPECT_EQ(h.dump(), seeded) << c.name;
  }
}

// A child claimed by the after parent itself: clearing it would also clear
// the parent's own link back.
TEST(PermutedLeaves, AChildMappedToTheOtherParentRefusesTheReordering) {
  PassHarness h(Language::Python, "g(a, b)\n", "g(b, a)\n");
  seed_call(h);
  const NodeId before_list = h.before_node("argument_list");
  const NodeId after_list = h.after_node("argument_list");
  const NodeId a = h.before_node("identifier", "a");
  // Written straight into mappings and before_to_after, not through add_mapping, so that
  // after_to_before still leads from the after list to the before list. The claim exists in one
  // direction only.
  h.diff().mappings.insert_or_assign(code::NodePair{a, after_list}, kMatch);
  h.diff().before_to_after.set(a, after_list);
  h.run("permuted leaves");
  // Both directions between the lists are checked, as losing just one of them would leave the diff
  // inconsistent.
  EXPECT_EQ(h.diff().after_to_before.get(after_list), before_list);
  EXPECT_EQ(h.diff().before_to_after.get(before_list), after_list);
  EXPECT_FALSE(testing::has_origin(h.diff(), MappingOrigin::Tag::ReorderedSequences));
}

TEST(PermutedLeaves, NodeTextsThatDoNotFitTheSourceAreEmpty) {
  const code::Code code = code::Code::from_string("\xc3\xa9 = 1\n", Language::Python);
  // Goes down from the root through the statement and the assignment to the name on its left.
  const TSNode name = ts_node_named_child(ts_node_named_child(ts_node_named_child(code.tree.root_node(), 0), 0), 0);
  // The name is a single character of two bytes, covering bytes 0 to 2. The calls below reuse this
  // range with other sources: one is only 1 byte long, and in the other byte 2 falls inside the
  // character that starts at byte 1.
  ASSERT_EQ(ts_node_end_byte(name), 2u);
  EXPECT_EQ(solve_permuted_leaves::node_text(name, code.text), "\xc3\xa9");
  EXPECT_EQ(solve_permuted_leaves::node_text(name, "\xc3"), "");         // past the end
  EXPECT_EQ(solve_permuted_leaves::node_text(name, "a\xc3\xa9"), "");    // cuts a character
}

}  // namespace
}  // namespace diff
