#include "diff/solve_leaf_neighbour_agreement.h"

#include <gtest/gtest.h>

#include "testing/pass_harness.h"
#include "testing/pass_seeds.h"

namespace diff {
namespace {

using code::Language;

constexpr const char* kCalls = "f(k, x, k);\ng(x);\n";

// Both files pair node for node, except that the x of f is paired with
// the x of g and the x of f on the after side is recorded as inserted.
void seed(PassHarness& h, MappingKind stray_kind = MappingKind::Identical) {
  h.pair_identical(h.before_at(0), h.after_at(0));
  const NodeId bx = h.before_node("identifier", "x");
  h.diff().remove_match_mapping(bx, h.after_node("identifier", "x"));
  h.diff().remove_match_mapping(h.before_node("identifier", "x", 1), h.after_node("identifier", "x", 1));
  testing::match(h, bx, h.after_node("identifier", "x", 1), stray_kind);
  h.diff().add_mapping(0, h.after_node("identifier", "x"), {MappingOrigin::Tag::Labelled, 1, MappingKind::Insert});
}

TEST(LeafNeighbourAgreement, LeafMovesToTheSlotBetweenItsNeighboursPartners) {
  PassHarness h(Language::C, kCalls, kCalls);
  seed(h);
  h.run("leaf neighbour agreement");
  const NodeId bx = h.before_node("identifier", "x");
  EXPECT_EQ(h.diff().mappings.at({bx, h.after_node("identifier", "x")}),
            (ASTMapping{MappingOrigin::Tag::LeafNeighbourAgreement, 0, MappingKind::Identical}));
  // The former partner is left for the final sweep.
  EXPECT_FALSE(h.diff().after_to_before.contains(h.after_node("identifier", "x", 1)));
  EXPECT_EQ(h.violations(), std::vector<std::string>{});
}

// Two leaves whose neighbours point at the same slot: the first takes it,
// and the second, tested after that change, finds it paired.
TEST(LeafNeighbourAgreement, AnEarlierMoveTakesTheSlotFromALaterLeaf) {
  PassHarness h(Language::C, "f(k, x, k);\nf(k, x, k);\n", kCalls);
  h.pair_identical(h.before_node("expression_statement"), h.after_node("expression_statement"));
  const NodeId first = h.before_node("identifier", "x"), second = h.before_node("identifier", "x", 1);
  const NodeId slot = h.after_node("identifier", "x"), elsewhere = h.after_node("identifier", "x", 1);
  h.diff().remove_match_mapping(first, slot);
  testing::match(h, first, elsewhere, MappingKind::Identical);
  h.diff().add_mapping(0, slot, {MappingOrigin::Tag::Labelled, 1, MappingKind::Insert});
  testing::match(h, h.before_node(",", {}, 2), h.after_node(",", {}, 0), MappingKind::Identical);
  testing::match(h, h.before_node(",", {}, 3), h.after_node(",", {}, 1), MappingKind::Identical);
  const NodeId g = h.after_node("identifier", "g");
  testing::match(h, second, g, MappingKind::Identical);
  h.run("leaf neighbour agreement");
  EXPECT_EQ(h.mapping(first, slot),
            (ASTMapping{MappingOrigin::Tag::LeafNeighbourAgreement, 0, MappingKind::Identical}));
  EXPECT_FALSE(h.mapping(second, slot));
  EXPECT_EQ(h.partner(second), g);
}

TEST(LeafNeighbourAgreement, LeavesThatStay) {
  struct Case {
    const char* name;
    const char* after;
    MappingKind kind;
    bool slot_paired;
  };
  const Case cases[] = {
      {"pair is an update", kCalls, MappingKind::Update, false},
      {"slot already paired", kCalls, MappingKind::Identical, true},
      {"slot holds another text", "f(k, y, k);\ng(x);\n", MappingKind::Identical, false},
  };
  for (const Case& c : cases) {
    PassHarness h(Language::C, kCalls, c.after);
    if (std::string_view(c.after) == kCalls) {
      seed(h, c.kind);
    } else {
      // Same shape, other text in the slot: pair by position, x of f with x of g.
      for (std::uint32_t i = 0; i < h.before_meta().node_count(); ++i) testing::match(h, h.before_at(i), h.after_at(i), MappingKind::Identical);
      h.diff().remove_match_mapping(h.before_node("identifier", "x"), h.after_node("identifier", "y"));
      h.diff().remove_match_mapping(h.before_node("identifier", "x", 1), h.after_node("identifier", "x"));
      testing::match(h, h.before_node("identifier", "x"), h.after_node("identifier", "x"), MappingKind::Identical);
    }
    if (c.slot_paired) {
      h.diff().remove_insert_mapping(h.after_node("identifier", "x"));
      testing::match(h, h.before_node("identifier", "x", 1), h.after_node("identifier", "x"));
    }
    const std::string seeded = h.dump();
    h.run("leaf neighbour agreement");
    EXPECT_EQ(h.dump(), seeded) << c.name;
  }
}

}  // namespace
}  // namespace diff
