/*
 * Seeds one leaf pair per case, runs "stray renames" and checks whether the pair is gone from both
 * directions of the mapping.
 */
#include "diff/solve_stray_renames.h"

#include <gtest/gtest.h>

#include "testing/pass_harness.h"
#include "testing/pass_seeds.h"

namespace diff {
namespace {

using code::Language;

TEST(StrayRenames, WhichRenamesAreDissolved) {
  struct Case {
    const char* name;
    const char* before;
    const char* after;
    const char* after_kind;   // parent kind of the after leaf
    MappingKind kind;
    bool parents_paired;
    bool removed;
  };
  // In f(a, b) the unpaired a is the lost named sibling of b, so the first row loses its pair.
  // Each later row changes one thing that saves it: f(b) has no other named argument, for example,
  // and g(c) gives both leaves an argument_list as parent.
  const Case cases[] = {
      {"unrelated surroundings", "f(a, b)\n", "y = c\n", "assignment", MappingKind::Update, false, true},
      {"parents are partners", "f(a, b)\n", "y = c\n", "assignment", MappingKind::Update, true, false},
      {"parents alike", "f(a, b)\n", "g(c)\n", "argument_list", MappingKind::Update, false, false},
      {"no lost named sibling", "f(b)\n", "y = c\n", "assignment", MappingKind::Update, false, false},
      {"identical pair", "f(a, b)\n", "y = b\n", "assignment", MappingKind::Identical, false, false},
  };
  for (const Case& c : cases) {
    PassHarness h(Language::Python, c.before, c.after);
    const NodeId d = h.before_node("identifier", "b");
    const NodeId leaf = h.after_node("identifier", c.kind == MappingKind::Identical ? "b" : "c");
    testing::match(h, d, leaf, c.kind);
    // Only the parents are paired here; a stays unpaired, so the partnership alone must save the
    // leaves.
    if (c.parents_paired) testing::match(h, h.before_node("argument_list"), h.after_node(c.after_kind));
    h.run("stray renames");
    EXPECT_EQ(!h.diff().before_to_after.contains(d), c.removed) << c.name;
    if (c.removed) {
      EXPECT_FALSE(h.diff().after_to_before.contains(leaf)) << c.name;
      EXPECT_EQ(h.violations(), std::vector<std::string>{}) << c.name;
    }
  }
}

}  // namespace
}  // namespace diff
