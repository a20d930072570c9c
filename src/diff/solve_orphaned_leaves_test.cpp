/*
 * Runs the "orphaned leaves" pass on small C and Python snippets whose diffs are seeded by hand.
 * One test expects a pair; the others expect orphans to stay as recorded, mostly by comparing the
 * dump taken after seeding with the dump after the pass. The seeding has to leave the commas
 * without partners, or the pass would have no orphans to look at.
 */
#include "diff/solve_orphaned_leaves.h"

#include <gtest/gtest.h>

#include "testing/pass_harness.h"
#include "testing/pass_seeds.h"

namespace diff {
namespace {

using code::Language;

// Everything paired by position except the commas, which are recorded as
// deleted and inserted (or, with `unresolved`, left undecided before).
void seed(PassHarness& h, bool unresolved = false) {
  const code::ASTMetadata& b = h.before_meta();
  const code::ASTMetadata& a = h.after_meta();
  std::vector<NodeId> after_non_commas;
  for (const auto& [id, node] : a.node_metadata)
    if (node.kind != ",") after_non_commas.push_back(id);
    else h.diff().add_mapping(0, id, {MappingOrigin::Tag::Labelled, 1, MappingKind::Insert});
  // The k-th node that is no comma before gets the k-th such node after, whatever their kinds or
  // texts are.
  std::size_t next = 0;
  for (const auto& [id, node] : b.node_metadata) {
    if (node.kind == ",") {
      if (!unresolved) h.diff().add_mapping(id, 0, {MappingOrigin::Tag::Labelled, 1, MappingKind::Delete});
      continue;
    }
    // In the "counts differ" case the before side has one such node more, and the last one visited
    // stays without a record.
    if (next < after_non_commas.size())
      testing::match(h, id, after_non_commas[next++], node.children.empty() ? MappingKind::Identical : MappingKind::Match);
  }
}

TEST(OrphanedLeaves, TokenBetweenAgreeingNeighboursIsPaired) {
  PassHarness h(Language::C, "f(a, b);\n", "f(a, b);\n");
  seed(h);
  h.run("orphaned leaves");
  EXPECT_EQ(h.diff().mappings.at({h.before_node(","), h.after_node(",")}),
            (ASTMapping{MappingOrigin::Tag::OrphanedLeaves, 0, MappingKind::Identical}));
  // Finding the new pair is not enough: the delete and insert records it replaces must be gone as
  // well.
  EXPECT_FALSE(h.diff().mappings.contains({h.before_node(","), 0}));
  EXPECT_FALSE(h.diff().mappings.contains({0, h.after_node(",")}));
  EXPECT_EQ(h.violations(), std::vector<std::string>{});
}

TEST(OrphanedLeaves, OrphansThatStayRecorded) {
  struct Case {
    const char* name;
    const char* before;
    const char* after;
    bool unresolved;
  };
  const Case cases[] = {
      {"counts differ", "f(a, b, c);\n", "f(a, b);\n", false},
      // Each argument pairs with its swapped copy, so the commas' neighbours disagree.
      {"neighbours disagree", "f(a, b);\n", "f(b, a);\n", false},
      {"before comma undecided", "f(a, b);\n", "f(a, b);\n", true},
  };
  // Each case stops at a different check: unequal group sizes, then the neighbour test, then the
  // search for a child recorded with 0, which an undecided comma does not satisfy.
  for (const Case& c : cases) {
    PassHarness h(Language::C, c.before, c.after);
    seed(h, c.unresolved);
    if (std::string_view(c.name) == "neighbours disagree") {
      for (const char* x : {"a", "b"}) {
        const NodeId b = h.before_node("identifier", x);
        h.diff().remove_match_mapping(b, *h.diff().before_to_after.get(b));
      }
      // Both old pairs are removed before either new one is added, because a's new partner is the
      // leaf that b held until then.
      for (const char* x : {"a", "b"})
        testing::match(h, h.before_node("identifier", x), h.after_node("identifier", x), MappingKind::Identical);
    }
    const std::string seeded = h.dump();
    h.run("orphaned leaves");
    EXPECT_EQ(h.dump(), seeded) << c.name;
  }
}

// x is child 0 before and child 2 after. Only one of the two has a left neighbour, so the pass
// refuses although x is the sole orphan on each side.
TEST(OrphanedLeaves, FirstChildOnOneSideOnlyIsNotPaired) {
  PassHarness h(Language::Python, "x, y\n", "y, x\n");
  for (const char* kind : {"module", "expression_statement"})
    testing::match(h, h.before_node(kind), h.after_node(kind));
  h.pair_identical(h.before_node(","), h.after_node(","));
  h.pair_identical(h.before_node("identifier", "y"), h.after_node("identifier", "y"));
  h.diff().add_mapping(h.before_node("identifier", "x"), 0, {MappingOrigin::Tag::Labelled, 1, MappingKind::Delete});
  h.diff().add_mapping(0, h.after_node("identifier", "x"), {MappingOrigin::Tag::Labelled, 1, MappingKind::Insert});
  h.run("orphaned leaves");
  EXPECT_EQ(h.diff().before_to_after.get(h.before_node("identifier", "x")), NodeId{0});
}

}  // namespace
}  // namespace diff
