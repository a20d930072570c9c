/*
 * Runs the invariant checks through the pass harness on small Python pairs. Sound diffs and groups
 * must give no messages, while diffs damaged by hand must give the expected one. The damage is
 * done through the same record that passes write to, and each case starts from a fresh diff, so
 * cases cannot affect each other.
 */
#include "diff/invariants.h"

#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "testing/pass_harness.h"

namespace diff {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The fields are origin, cost and kind. The checker reads only the kind, so origins and costs here
// merely need to be plausible.
constexpr ASTMapping kSame{MappingOrigin::Tag::HashMatch, 0, MappingKind::Identical};
constexpr ASTMapping kChanged{MappingOrigin::labelled("fast_fallback"), 1, MappingKind::Update};
constexpr ASTMapping kDelete{MappingOrigin::Tag::UnresolvedNodes, 1, MappingKind::Delete};
constexpr ASTMapping kInsert{MappingOrigin::Tag::UnresolvedNodes, 1, MappingKind::Insert};

// "x = 1" against "x = 2", every node decided: preorder 0-4 identical, the
// integers (5) updated.
class Sound {
 public:
  Sound() : h_(code::Language::Python, "x = 1\n", "x = 2\n") {
    for (std::uint32_t i = 0; i < 5; ++i) h_.diff().add_mapping(b(i), a(i), kSame);
    // Preorder 5 is the integer at byte 4, the one leaf whose text differs: 1 before, 2 after.
    h_.diff().add_mapping(b(5), a(5), kChanged);
  }
  NodeId b(std::uint32_t i) const { return h_.before_at(i); }
  NodeId a(std::uint32_t i) const { return h_.after_at(i); }
  ASTDiff& diff() { return h_.diff(); }
  PassHarness& harness() { return h_; }

 private:
  PassHarness h_;
};

TEST(Invariants, ASoundDiffHasNoViolations) {
  Sound s;
  EXPECT_THAT(s.harness().violations(true), IsEmpty());
  // Deletes and inserts, with the echoes they leave under 0, are sound too.
  s.diff().remove_match_mapping(s.b(5), s.a(5));
  // The pair has to be removed first. Adding a mapping does not clear an older one, so the entry
  // under (b5, a5) would stay with neither node linking to it.
  s.diff().add_mapping(s.b(5), 0, kDelete);
  s.diff().add_mapping(0, s.a(5), kInsert);
  EXPECT_THAT(s.harness().violations(true), IsEmpty());
}

// The lone statement d can link back to just one of a, b and c. The links of the other two are
// accepted only because the group tables file them together with d.
TEST(Invariants, GroupSurplusMembersAreNotStale) {
  // Three statements merged into one, and one split into three.
  for (bool merge : {true, false}) {
    PassHarness h(code::Language::Python, merge ? "a\nb\nc\n" : "d\n", merge ? "d\n" : "a\nb\nc\n");
    std::vector<NodeId> bs, as;
    for (std::size_t i = 0; i < (merge ? 3u : 1u); ++i) bs.push_back(h.before_node("expression_statement", {}, i));
    for (std::size_t i = 0; i < (merge ? 1u : 3u); ++i) as.push_back(h.after_node("expression_statement", {}, i));
    h.diff().add_group(bs, as, {MappingOrigin::Tag::MultiMaps, 0, MappingKind::Match});
    // Only the statements are grouped, so the modules and identifiers are still undecided and
    // completeness is not asked for.
    EXPECT_THAT(h.violations(false), IsEmpty()) << merge;
  }
}

TEST(Invariants, HandCorruptedDiffsAreFlagged) {
  struct Case {
    const char* name;
    std::function<void(Sound&)> corrupt;
    bool complete;
    const char* expected;
  };
  // In the first case b(3), the x at byte 0, is paired anew with a(4), the = at byte 2. The entry
  // of a(3) still names b(3), whose own link now leads to a(4), and that gives the expected
  // message. Byte offsets in these texts follow from "x = 1": x at 0, = at 2, the integer at 4.
  const Case cases[] = {
      {"re-paired without removing the old pair",
       [](Sound& s) { s.diff().add_mapping(s.b(3), s.a(4), kChanged); }, false,
       "stale back-link: after identifier at byte 0 is paired with before identifier at byte 0, which is "
       "held with after = at byte 2"},
      {"direction entries without a mapping",
       [](Sound& s) { s.diff().mappings.erase(code::NodePair{s.b(5), s.a(5)}); }, false,
       "before integer at byte 4 is paired with after integer at byte 4 without a mapping"},
      {"delete record left behind by a re-pairing",
       [](Sound& s) {
         s.diff().remove_match_mapping(s.b(5), s.a(5));
         s.diff().add_mapping(s.b(5), 0, kDelete);
         // Re-pairing turns the link of b(5) from 0 to a(5), but the mapping under (b(5), 0) stays
         // behind and is what gets reported.
         s.diff().add_mapping(s.b(5), s.a(5), kChanged);
       },
       false, "stale delete mapping of before integer at byte 4"},
      {"pair removed and never settled",
       [](Sound& s) { s.diff().remove_match_mapping(s.b(5), s.a(5)); }, true,
       "after integer at byte 4 is undecided"},
      {"pair carrying a delete kind", [](Sound& s) { s.diff().add_mapping(s.b(5), s.a(5), kDelete); }, false,
       "pair of before integer at byte 4 and after integer at byte 4 has kind Delete"},
      {"group table pointing past the groups", [](Sound& s) { s.diff().before_group[s.b(1)] = 3; }, false,
       "before expression_statement at byte 0 is filed under group 3, which does not list it"},
      {"a node of the other tree", [](Sound& s) { s.diff().before_to_after.set(s.a(2), 0); }, false,
       "before_to_after holds an unknown before node"},
  };
  for (const Case& c : cases) {
    Sound s;
    c.corrupt(s);
    const std::vector<std::string> found = s.harness().violations(c.complete);
    // Looks for one matching message among all, since a single corruption may trip several checks.
    // The first case also leaves b(4) pointing at a(4), which is now held with b(3).
    EXPECT_THAT(found, ::testing::Contains(HasSubstr(c.expected))) << c.name;
  }
}

// With an empty diff there are no links, mappings or groups to walk, so only the completeness
// check can report. The three nodes are the module, the statement and the identifier.
TEST(Invariants, UndecidedNodesCountOnlyWhenComplete) {
  PassHarness h(code::Language::Python, "a\n", "b\n");
  EXPECT_THAT(h.violations(false), IsEmpty());
  EXPECT_EQ(h.violations(true).size(), 6u);  // three nodes a side
}

}  // namespace
}  // namespace diff
