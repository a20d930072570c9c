/*
 * Runs "surviving values" on one-line Python assignments whose outer nodes are already paired, and
 * checks what becomes of the leaf a. The seeds decide which ancestor is the nearest paired one, so
 * they must be set before the run.
 */
#include "diff/solve_surviving_values.h"

#include <gtest/gtest.h>

#include "diff/late_pass_test_util.h"

namespace diff {
namespace {

using code::Language;

constexpr ASTMapping kMatch{MappingOrigin::Tag::ResolveForest, 0, MappingKind::Match};

// Python assignments whose module, statement and (when `assignment` is
// set) assignment with its target and "=" are paired.
TEST(SurvivingValues, ALeafThatSurvivedTheEditAroundItPairs) {
  struct Case {
    const char* name;
    const char* before;
    const char* after;
    bool assignment;
    const char* after_kind;  // null: not paired
  };
  // In g(a, a) the after side holds two unpaired leaves with the text a, so neither is chosen. In
  // a + 1 only the before leaf has a binary parent. Text alone decides the lookup, which is why
  // the identifier a can pair with the string_content of 'a'.
  const Case cases[] = {
      {"call rewritten around it", "x = f(a)\n", "x = g(h(a))\n", true, "identifier"},
      {"twice on the after side", "x = f(a)\n", "x = g(a, a)\n", true, nullptr},
      {"its nearest paired ancestor is its statement", "x = f(a)\n", "x = g(h(a))\n", false, nullptr},
      {"under a binary operator on one side only", "x = a + 1\n", "x = f(a)\n", true, nullptr},
      {"same text, another kind", "x = f(a)\n", "x = g('a')\n", true, "string_content"},
  };
  for (const Case& c : cases) {
    PassHarness h(Language::Python, c.before, c.after);
    // Indices 0 and 1 are the module and the expression statement; 2, 3 and 4 below are the
    // assignment, its target and "=".
    for (std::uint32_t i : {0u, 1u}) h.diff().add_mapping(h.before_at(i), h.after_at(i), kMatch);
    if (c.assignment) {
      h.diff().add_mapping(h.before_at(2), h.after_at(2), kMatch);
      h.pair_identical(h.before_at(3), h.after_at(3));
      h.pair_identical(h.before_at(4), h.after_at(4));
    }
    const NodeId x = h.before_node("identifier", "a");
    h.run("surviving values");
    const std::optional<NodeId> partner = h.diff().before_to_after.get(x);
    EXPECT_EQ(partner.has_value(), c.after_kind != nullptr) << c.name << "\n" << h.dump();
    if (partner && c.after_kind) {
      // A partner of another kind must be recorded as Match, since Identical is kept for leaves
      // that agree in kind as well as text.
      const bool same = std::string_view(c.after_kind) == "identifier";
      EXPECT_EQ(*partner, h.after_node(c.after_kind, "a")) << c.name;
      EXPECT_EQ(h.diff().mappings.at({x, *partner}),
                (ASTMapping{MappingOrigin::Tag::SurvivingValues, 0, same ? MappingKind::Identical : MappingKind::Match}))
          << c.name;
    }
    EXPECT_EQ(h.violations(), std::vector<std::string>{}) << c.name;
  }
}

TEST(SurvivingValues, DeletesAndInsertsGiveWay) {
  PassHarness h(Language::Python, "x = f(a)\n", "x = g(h(a))\n");
  for (std::uint32_t i : {0u, 1u, 2u}) h.diff().add_mapping(h.before_at(i), h.after_at(i), kMatch);
  h.pair_identical(h.before_at(3), h.after_at(3));
  h.pair_identical(h.before_at(4), h.after_at(4));
  const NodeId x = h.before_node("identifier", "a");
  const NodeId y = h.after_node("identifier", "a");
  // Partner 0 records x as deleted and y as inserted. The pass must still treat both as unpaired,
  // and replace the two records with the one pair.
  h.diff().add_mapping(x, 0, {MappingOrigin::Tag::ResolveForest, 1, MappingKind::Delete});
  h.diff().add_mapping(0, y, {MappingOrigin::Tag::ResolveForest, 1, MappingKind::Insert});
  h.run("surviving values");
  EXPECT_EQ(h.diff().before_to_after.get(x), y);
  EXPECT_FALSE(h.diff().mappings.contains({x, 0}));
  EXPECT_FALSE(h.diff().mappings.contains({0, y}));
  EXPECT_EQ(h.violations(), std::vector<std::string>{});
}

}  // namespace
}  // namespace diff
