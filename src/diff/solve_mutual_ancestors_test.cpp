#include "diff/solve_mutual_ancestors.h"

#include <gtest/gtest.h>

#include "testing/pass_harness.h"
#include "testing/pass_seeds.h"

namespace diff {
namespace {

using code::Language;

// The roots, the condition and the call paired; both ifs and their blocks
// left for this step.
void seed(PassHarness& h) {
  testing::match(h, h.before_at(0), h.after_at(0));
  h.pair_identical(h.before_node("identifier", "a"), h.after_node("identifier", "a"));
  h.pair_identical(h.before_node("expression_statement"), h.after_node("expression_statement"));
}

TEST(MutualAncestors, ContainersOfEachOthersContentPair) {
  PassHarness h(Language::Python, "if a:\n    go()\n", "if a:\n    go()\n    stop()\n");
  seed(h);
  h.run("mutual ancestors");
  const ASTMapping mutual{MappingOrigin::Tag::MutualAncestors, 0, MappingKind::Match};
  EXPECT_EQ(h.diff().mappings.at({h.before_node("if_statement"), h.after_node("if_statement")}), mutual);
  // The before block's content all went to the go() statement, which is
  // paired already, so the blocks do not point at each other.
  EXPECT_FALSE(h.diff().before_to_after.contains(h.before_node("block")));
  EXPECT_EQ(h.violations(), std::vector<std::string>{});
}

TEST(MutualAncestors, PairsThatAreNotMade) {
  struct Case {
    const char* name;
    const char* after;
    bool before_if_deleted;
  };
  const Case cases[] = {
      {"kinds may not stand for each other", "while a:\n    go()\n", false},
      {"before if recorded as deleted", "if a:\n    go()\n", true},
      // The contents went to two statements; their parent points elsewhere.
      {"contents split", "if a:\n    pass\nif b:\n    go()\n", false},
  };
  for (const Case& c : cases) {
    PassHarness h(Language::Python, "if a:\n    go()\n", c.after);
    seed(h);
    if (c.before_if_deleted)
      h.diff().add_mapping(h.before_node("if_statement"), 0, {MappingOrigin::Tag::Labelled, 1, MappingKind::Delete});
    h.run("mutual ancestors");
    const auto partner = h.diff().before_to_after.get(h.before_node("if_statement"));
    EXPECT_TRUE(!partner || *partner == 0) << c.name;
  }
}

// Depths that disagree with the parents make a climb pass the root; it
// stops there with the node it holds on the first side.
TEST(MutualAncestors, AClimbThatRunsOutOfParentsTakesTheNodeReached) {
  PassHarness h(Language::Python, "a\nb\n", "a\nb\n");
  h.pair_identical(h.before_node("identifier", "a"), h.after_node("identifier", "a"));
  h.pair_identical(h.before_node("identifier", "b"), h.after_node("identifier", "b"));
  const NodeId first = h.after_node("identifier", "a");
  const NodeId second = h.after_node("identifier", "b");
  auto lca_of_root = [&](const code::ASTMetadata& after_meta) {
    return solve_mutual_ancestors::aggregate_lca(h.before_at(0), h.before_meta(), after_meta,
                                                 h.diff().before_to_after)
        .at(h.before_at(0));
  };
  EXPECT_EQ(lca_of_root(h.after_meta()), h.after_at(0));

  code::ASTMetadata bent = h.after_meta();
  std::vector<std::uint32_t> depths(bent.depths.values().begin(), bent.depths.values().end());
  depths.at(*bent.preorder_of(second)) += 4;
  bent.depths = code::NodeTable<std::uint32_t>(bent.index, std::move(depths));
  EXPECT_EQ(lca_of_root(bent), first);
}

TEST(MutualAncestors, SwitchedOffOrWithoutTreesNothingHappens) {
  PassHarness off(Language::Python, "if a:\n    go()\n", "if a:\n    go()\n    stop()\n",
                  DiffConfig{.mutual_ancestors = false});
  seed(off);
  const std::string seeded = off.dump();
  off.run("mutual ancestors");
  EXPECT_EQ(off.dump(), seeded);

  PassHarness no_tree(code::Code::from_string("x", Language::Unknown), code::Code::from_string("x", Language::Unknown));
  no_tree.run("mutual ancestors");
  EXPECT_TRUE(no_tree.diff().mappings.empty());
}

}  // namespace
}  // namespace diff
