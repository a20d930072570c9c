/*
 * Seeds pairs by hand on two small Java classes, runs the heritage clause pass by its name and
 * reads the diff back. The first test expects a new origin on the body pair and nothing else
 * changed on it; the second compares dumps from before and after the run, so that a change to any
 * dumped pair shows up.
 */
#include "diff/solve_heritage_clause_growth.h"

#include <gtest/gtest.h>

#include "testing/pass_harness.h"
#include "testing/pass_seeds.h"

namespace diff {
namespace {

using code::Language;
using testing::match;

// The texts differ by " extends B" alone, so the class body starts at byte 8 in one and at byte 18
// in the other with the same text.
constexpr const char* kPlain = "class A {\n  void m() {}\n}\n";
constexpr const char* kGrown = "class A extends B {\n  void m() {}\n}\n";

MappingOrigin::Tag body_origin(PassHarness& h) {
  return h.diff().mappings.at({h.before_node("class_body"), h.after_node("class_body")}).origin.tag;
}

TEST(HeritageClauseGrowth, BodyBehindALongerHeadingIsRetagged) {
  PassHarness h(Language::Java, kPlain, kGrown);
  // Keyword and name are paired so that the nearest paired siblings in front of the two bodies are
  // partners. The superclass node stays unpaired and has to be stepped over.
  h.pair_identical(h.before_node("class"), h.after_node("class"));
  h.pair_identical(h.before_node("identifier", "A"), h.after_node("identifier", "A"));
  h.pair_identical(h.before_node("class_body"), h.after_node("class_body"));
  h.run("heritage clause growth");
  EXPECT_EQ(body_origin(h), MappingOrigin::Tag::HeritageClauseGrowth);
  const ASTMapping& m = h.diff().mappings.at({h.before_node("class_body"), h.after_node("class_body")});
  EXPECT_EQ(m.kind, MappingKind::Identical);
  EXPECT_EQ(m.cost, 0u);
  // Only the body itself: its members keep their origin.
  EXPECT_EQ(h.diff().mappings.at({h.before_node("method_declaration"), h.after_node("method_declaration")}).origin.tag,
            MappingOrigin::Tag::HashMatch);
}

TEST(HeritageClauseGrowth, BodiesThatKeepTheirOrigin) {
  struct Case {
    const char* name;
    const char* after;
    bool name_to_superclass;  // the before name paired inside the heritage clause
    bool body_changed;
  };
  // In the second case the before name is paired with B, inside the superclass node. The nearest
  // paired sibling is then the name on the before side but the keyword on the after side, and
  // these are not partners.
  const Case cases[] = {
      {"body in place", kPlain, false, false},
      {"preceding pairs do not correspond", kGrown, true, false},
      {"body not identical", kGrown, false, true},
  };
  for (const Case& c : cases) {
    PassHarness h(Language::Java, kPlain, c.after);
    h.pair_identical(h.before_node("class"), h.after_node("class"));
    if (c.name_to_superclass)
      match(h, h.before_node("identifier", "A"), h.after_node("type_identifier", "B"), MappingKind::Update);
    else
      h.pair_identical(h.before_node("identifier", "A"), h.after_node("identifier", "A"));
    if (c.body_changed)
      match(h, h.before_node("class_body"), h.after_node("class_body"));
    else
      h.pair_identical(h.before_node("class_body"), h.after_node("class_body"));
    const std::string seeded = h.dump();
    h.run("heritage clause growth");
    EXPECT_EQ(h.dump(), seeded) << c.name;
  }
}

}  // namespace
}  // namespace diff
