/*
 * Checks which neighbours the attached-comments pass pairs and where it stops. The first two tests
 * set up a small before and after text, pair some nodes by hand as the starting point, run the
 * pass by name and look at the diff. The last one calls is_attachable directly with a table of
 * cases.
 */
#include "diff/solve_attached_comments.h"

#include <gtest/gtest.h>

#include "testing/pass_harness.h"

namespace diff {
namespace {

using code::Language;

TEST(AttachedComments, RunInFrontOfAMovedItemPairsBackToTheFirstDifference) {
  PassHarness h(Language::Rust, "// old\n// doc\n#[inline]\nfn f() {}\nfn g() {}\n",
                "fn g() {}\n// new\n// doc\n#[inline]\nfn f() {}\n");
  // f is the first function in the before text and the second in the after text, hence index 1 on
  // one side only.
  h.pair_identical(h.before_node("function_item"), h.after_node("function_item", {}, 1));
  h.pair_identical(h.before_node("function_item", {}, 1), h.after_node("function_item"));
  h.run("attached comments");
  const ASTDiff& d = h.diff();
  const ASTMapping attached{MappingOrigin::Tag::AttachedComments, 0, MappingKind::Identical};
  EXPECT_EQ(d.mappings.at({h.before_node("attribute_item"), h.after_node("attribute_item")}), attached);
  // Index 1 is the doc comment on both sides, reached after the attribute. The walk then meets old
  // against new, whose texts differ, and leaves both unpaired.
  EXPECT_EQ(d.mappings.at({h.before_node("line_comment", {}, 1), h.after_node("line_comment", {}, 1)}), attached);
  // Descendants of the attribute come along.
  EXPECT_EQ(d.before_to_after.get(h.before_node("identifier", "inline")), h.after_node("identifier", "inline"));
  EXPECT_FALSE(d.before_to_after.contains(h.before_node("line_comment")));
  EXPECT_FALSE(d.after_to_before.contains(h.after_node("line_comment")));
  EXPECT_EQ(h.violations(), std::vector<std::string>{});
}

TEST(AttachedComments, AfterSideNeighbourAlreadyPairedStopsTheWalk) {
  // The comment stands in front of f in the before text but in front of x in the after text.
  // Nothing precedes x in the before text, so neither pair finds a match for it.
  PassHarness h(Language::C, "int x;\n// c\nint f() {}\n", "// c\nint x;\nint f() {}\n");
  h.pair_identical(h.before_node("declaration"), h.after_node("declaration"));
  h.pair_identical(h.before_node("function_definition"), h.after_node("function_definition"));
  h.run("attached comments");
  EXPECT_FALSE(h.diff().before_to_after.contains(h.before_node("comment")));
}

TEST(AttachedComments, AttachableKindsDependOnTheLanguage) {
  struct Case {
    const char* kind;
    Language language;
    bool attachable;
  };
  const Case cases[] = {
      {"comment", Language::C, true},           {"line_comment", Language::Go, true},
      {"attribute_item", Language::Rust, true}, {"decorator", Language::Rust, false},
      {"decorator", Language::Python, true},    {"attribute_item", Language::Python, false},
      {"decorator", Language::TypeScript, true}, {"decorator", Language::C, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(solve_attached_comments::is_attachable(c.kind, c.language), c.attachable)
        << c.kind << " " << code::to_string(c.language);
}

}  // namespace
}  // namespace diff
