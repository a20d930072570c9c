/*
 * Exercises the final matching pass through PassHarness: each test builds a before and an after
 * source, may seed the diff with earlier mappings, runs the pass by its name and checks the dump
 * or single records. In a dump the leading number is the node's preorder index on its side, "-"
 * means no partner, and the last number is the second field of the mapping.
 */
#include "diff/solve_unresolved_nodes.h"

#include <gtest/gtest.h>

#include "testing/pass_harness.h"

namespace diff {
namespace {

using code::Language;

constexpr ASTMapping kSeedMatch{MappingOrigin::Tag::HashMatch, 0, MappingKind::Match};

TEST(UnresolvedNodes, RewrittenFilePairsTheRootsAndRecordsTheRest) {
  PassHarness h(Language::Python, "a\n", "b = 1\n");
  h.run("unresolved nodes");
  EXPECT_EQ(h.dump(),
            "before\n"
            "0 module -> 0 Match UnresolvedNodes 0\n"
            "  1 expression_statement -> - Delete UnresolvedNodes 1\n"
            "    2 identifier \"a\" -> - Delete UnresolvedNodes 1\n"
            "after\n"
            "0 module -> 0 Match UnresolvedNodes 0\n"
            "  1 expression_statement -> - Insert UnresolvedNodes 1\n"
            "    2 assignment -> - Insert UnresolvedNodes 1\n"
            "      3 identifier \"b\" -> - Insert UnresolvedNodes 1\n"
            "      4 = \"=\" -> - Insert UnresolvedNodes 1\n"
            "      5 integer \"1\" -> - Insert UnresolvedNodes 1\n");
  // Written in document order, deletes first: the entries under 0 hold the
  // last delete and the last insert.
  EXPECT_EQ(h.diff().after_to_before.get(0), h.before_at(2));
  EXPECT_EQ(h.diff().before_to_after.get(0), h.after_at(5));
  EXPECT_EQ(h.violations(true), std::vector<std::string>{});
}

TEST(UnresolvedNodes, FreedNodesAreSettledAndEarlierRecordsKept) {
  PassHarness h(Language::Python, "x = 1\ny\n", "x = 2\nz\n");
  ASTDiff& d = h.diff();
  // Indexes 0 to 4 name the same shapes on both sides: the module, the first statement, its
  // assignment, the identifier x and the equals sign.
  for (std::uint32_t i : {0, 1, 2, 3, 4}) d.add_mapping(h.before_at(i), h.after_at(i), kSeedMatch);
  // A pair an earlier pass dissolved, and a delete it recorded.
  d.add_mapping(h.before_node("integer"), h.after_node("integer"), kSeedMatch);
  // Taking the pair out again frees both integers, so the pass has to record 1 as deleted and 2 as
  // inserted.
  d.remove_match_mapping(h.before_node("integer"), h.after_node("integer"));
  // The identifier y is now held with partner 0, so the sweep passes over it and its 7 survives in
  // the dump. The statement around it has no record and gets the pass's own delete.
  d.add_mapping(h.before_node("identifier", "y"), 0, {MappingOrigin::Tag::MovedSubtrees, 7, MappingKind::Delete});
  h.run("unresolved nodes");
  EXPECT_EQ(h.dump(),
            "before\n"
            "0 module -> 0 Match HashMatch 0\n"
            "  1 expression_statement -> 1 Match HashMatch 0\n"
            "    2 assignment -> 2 Match HashMatch 0\n"
            "      3 identifier \"x\" -> 3 Match HashMatch 0\n"
            "      4 = \"=\" -> 4 Match HashMatch 0\n"
            "      5 integer \"1\" -> - Delete UnresolvedNodes 1\n"
            "  6 expression_statement -> - Delete UnresolvedNodes 1\n"
            "    7 identifier \"y\" -> - Delete MovedSubtrees 7\n"
            "after\n"
            "0 module -> 0 Match HashMatch 0\n"
            "  1 expression_statement -> 1 Match HashMatch 0\n"
            "    2 assignment -> 2 Match HashMatch 0\n"
            "      3 identifier \"x\" -> 3 Match HashMatch 0\n"
            "      4 = \"=\" -> 4 Match HashMatch 0\n"
            "      5 integer \"2\" -> - Insert UnresolvedNodes 1\n"
            "  6 expression_statement -> - Insert UnresolvedNodes 1\n"
            "    7 identifier \"z\" -> - Insert UnresolvedNodes 1\n");
  EXPECT_EQ(h.violations(true), std::vector<std::string>{});
}

TEST(UnresolvedNodes, RootsArePairedOnlyWhenNeitherIsDecided) {
  struct Case {
    const char* name;
    bool before_root_deleted;
    bool after_root_inserted;
  };
  for (Case c : {Case{"before root deleted", true, false}, Case{"after root inserted", false, true}}) {
    PassHarness h(Language::Python, "a\n", "b\n");
    // A seeded root has partner 0, which counts as decided. The other root must then not be paired
    // with it and is left to the sweep.
    const ASTMapping seed{MappingOrigin::Tag::OrphanedLeaves, 4, MappingKind::Delete};
    if (c.before_root_deleted) h.diff().add_mapping(h.before_at(0), 0, seed);
    if (c.after_root_inserted)
      h.diff().add_mapping(0, h.after_at(0), {MappingOrigin::Tag::OrphanedLeaves, 4, MappingKind::Insert});
    h.run("unresolved nodes");
    const auto before_root = h.diff().mapping_for_node(h.before_at(0));
    const auto after_root = h.diff().mapping_for_node(h.after_at(0));
    ASSERT_TRUE(before_root && after_root) << c.name;
    EXPECT_EQ(before_root->first, 0u) << c.name;
    EXPECT_EQ(after_root->first, 0u) << c.name;
    // The origin shows who wrote a record. In the first case the before root still carries
    // OrphanedLeaves, so true meets true here, while the after root was written by the sweep and
    // false meets false on the next line.
    EXPECT_EQ(before_root->second.origin == MappingOrigin::Tag::OrphanedLeaves, c.before_root_deleted);
    EXPECT_EQ(after_root->second.origin == MappingOrigin::Tag::OrphanedLeaves, c.after_root_inserted);
    EXPECT_EQ(h.violations(true), std::vector<std::string>{}) << c.name;
  }
}

TEST(UnresolvedNodes, ASecondRunChangesNothing) {
  PassHarness h(Language::C, "int f(void) { return 1; }\n", "int g(int x) { return x; }\n");
  h.pair_identical(h.before_node("primitive_type"), h.after_node("primitive_type"));
  h.run("unresolved nodes");
  const std::string once = h.dump();
  // Taken as a copy, because the second run works on the same diff object.
  const auto mappings = h.diff().mappings;
  // After the first run the direction maps hold the nodes of both sides, so the root check fails
  // and both sweeps come back empty.
  h.run("unresolved nodes");
  EXPECT_EQ(h.dump(), once);
  EXPECT_EQ(h.diff().mappings, mappings);
}

TEST(UnresolvedNodes, ASideWithoutATreeGetsNoRootPair) {
  // The Unknown language gives a side without a tree, so solve skips the root pair and the after
  // module becomes an insert instead of a match.
  PassHarness h(code::Code::from_string("", Language::Unknown),
                code::Code::from_string("a\n", Language::Python));
  h.run("unresolved nodes");
  EXPECT_EQ(h.dump(),
            "before\n"
            "after\n"
            "0 module -> - Insert UnresolvedNodes 1\n"
            "  1 expression_statement -> - Insert UnresolvedNodes 1\n"
            "    2 identifier \"a\" -> - Insert UnresolvedNodes 1\n");
}

}  // namespace
}  // namespace diff
