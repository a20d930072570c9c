// Each pass earns its place: the pipeline with and without it on a pair
// where it matters, and what the reader would lose without it.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "testing/pass_harness.h"
#include "testing/pass_seeds.h"

namespace diff {
namespace {

using code::Language;

// Every step in order from `from` (all when empty), `skipped` left out.
std::string pipeline(PassHarness& h, std::string_view from, std::string_view skipped) {
  // Once set, the flag stays set, so every step from the named one on runs. It is updated before
  // the skip test: when the starting step is also the skipped one, as for "orphaned leaves", the
  // later steps still run.
  bool started = from.empty();
  for (const Step& step : pipeline_steps()) {
    started = started || step.name == from;
    if (started && step.name != skipped) h.run(step.name);
  }
  // Leaving a pass out may give a poorer diff but must not give a broken one, so the invariants
  // have to hold for the ablated run as well.
  EXPECT_EQ(h.violations(true), std::vector<std::string>{}) << "without " << skipped;
  return h.dump();
}

// One call with 22 arguments, a large subtree that reads the same on both sides of a pair.
const std::string kBig =
    "big(a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22)";

// The expected texts are searched for as substrings of the dump. Some hold node numbers, such as
// "-> 10", so editing a source snippet can shift them and call for new expectations.
struct Case {
  const char* step;
  Language language;
  std::string before, after;
  // What the result shows with the step and not without it.
  std::string with;
  // What it shows without the step and not with it (when not empty).
  std::string without = {};
  // For the clean-up passes: the state the tree edit distance leaves, and
  // the step to continue from.
  std::function<void(PassHarness&)> seed = {};
  // A case with a seed also names a starting step, so that the earlier steps do not run over the
  // seeded mappings. The step under test must be that one or a later one, or it would run in
  // neither harness.
  const char* from = "";
};

std::vector<Case> cases() {
  return {
      {"nested condition collapse", Language::Rust,
       "fn f() {\n    if let Some(a) = x {\n        if let Some(b) = y {\n            " + kBig + ";\n        }\n    }\n}\n",
       "fn f() {\n    if let Some(a) = x && let Some(b) = y {\n        " + kBig + ";\n    }\n}\n",
       "if_expression -> 10 Match NestedConditionCollapse 1"},
      {"heritage clause growth", Language::Java, "class A {\n  void m() { " + kBig + "; }\n}\n",
       "class A extends B {\n  void m() { " + kBig + "; }\n}\n", "Identical HeritageClauseGrowth 0"},
      {"attached comments", Language::C,
       "// The helper below.\nint f(void) { return 1; }\nint g(void) { return 2; }\n",
       "int g(void) { return 2; }\n// The helper below.\nint f(void) { return 1; }\n",
       "Identical AttachedComments 0"},
      {"identical diagnostic statements", Language::Python, "def f():\n    log(x)\n    log(x)\n    a = 1\n",
       "def f():\n    a = 2\n    log(x)\n    log(x)\n",
       // The copies pair by their own hash before any edit distance runs,
       // so the changed assignment cannot pull them out of place.
       "call -> 15 Identical HashMatch 0"},
      {"moved subtrees", Language::C,
       "void f() {\n  " + kBig + ";\n  x = compute(a, b);\n}\nvoid g() {\n  " + kBig + ";\n  y = 1;\n}\n",
       "void f() {\n  " + kBig + ";\n}\nvoid g() {\n  " + kBig + ";\n  y = 1;\n  x = compute(a, b);\n}\n",
       "Identical MovedSubtrees 0", "assignment_expression -> - Delete"},
      {"mutual ancestors", Language::Python, "def f():\n    " + kBig + "\n    return g(a, b, z)\n",
       "def f():\n    " + kBig + "\n    y = c\n    return 0\n", "function_definition -> 1 Match MutualAncestors 0",
       "function_definition -> - Delete",
       // Syntax-aware matching would pair the function by its name first.
       [](PassHarness& h) {
         // Only the big statement and the name f are paired. Both lie inside the function, which
         // is left without a partner, so the step has to find it from what its descendants agree
         // on.
         h.pair_identical(h.before_node("expression_statement"), h.after_node("expression_statement"));
         h.pair_identical(h.before_node("identifier", "f"), h.after_node("identifier", "f"));
       },
       "orphaned leaves"},
      {"wrapped blocks", Language::C, "void f() {\n  " + kBig + ";\n  b();\n}\n",
       "void f() {\n  if (c) {\n    " + kBig + ";\n    b();\n  }\n}\n", "Match WrappedBlocks 0"},
      {"rewrapped subtrees", Language::C, "void f() {\n  a();\n  b();\n}\n",
       "void f() {\n  if (c) {\n    a();\n    b();\n  }\n}\n", "Identical RewrappedSubtrees 0"},
      {"orphaned leaves", Language::C, "f(a, b);\n", "f(a, b);\n", "Identical OrphanedLeaves 0",
       ", \",\" -> - Delete",
       [](PassHarness& h) {
         // Starts from two fully paired trees and breaks up one comma. The pair is removed before
         // the one-sided mappings go in, where 0 takes the place of the absent node; the step
         // should join the two commas again.
         h.pair_identical(h.before_at(0), h.after_at(0));
         h.diff().remove_match_mapping(h.before_node(","), h.after_node(","));
         h.diff().add_mapping(h.before_node(","), 0, {MappingOrigin::Tag::Labelled, 1, MappingKind::Delete});
         h.diff().add_mapping(0, h.after_node(","), {MappingOrigin::Tag::Labelled, 1, MappingKind::Insert});
       },
       "orphaned leaves"},
      {"leaf neighbour agreement", Language::C, "f(k, x, k);\ng(x);\n", "f(k, x, k);\ng(x);\n",
       "Identical LeafNeighbourAgreement 0", " 8 identifier \"x\" -> 18 Identical",
       [](PassHarness& h) {
         // Crosses the two x leaves: the one in f(k, x, k) before is paired with the one in g(x)
         // after, and the other two are left as a Delete and an Insert. The neighbours k on both
         // sides speak for pairing the first x with the first x.
         h.pair_identical(h.before_at(0), h.after_at(0));
         const NodeId bx = h.before_node("identifier", "x");
         h.diff().remove_match_mapping(bx, h.after_node("identifier", "x"));
         h.diff().remove_match_mapping(h.before_node("identifier", "x", 1), h.after_node("identifier", "x", 1));
         testing::match(h, bx, h.after_node("identifier", "x", 1), MappingKind::Identical);
         h.diff().add_mapping(0, h.after_node("identifier", "x"), {MappingOrigin::Tag::Labelled, 1, MappingKind::Insert});
         h.diff().add_mapping(h.before_node("identifier", "x", 1), 0, {MappingOrigin::Tag::Labelled, 1, MappingKind::Delete});
       },
       "orphaned leaves"},
      {"stray renames", Language::Python, "f(a, b)\n", "y = c\n", "identifier \"b\" -> - Delete",
       "identifier \"b\" -> 5 Update",
       [](PassHarness& h) {
         // With the roots matched, b is seeded as renamed to c although the call around it became
         // an assignment. The step should drop that Update, after which b shows as deleted.
         testing::match(h, h.before_at(0), h.after_at(0));
         testing::match(h, h.before_node("identifier", "b"), h.after_node("identifier", "c"), MappingKind::Update);
       },
       "orphaned leaves"},
  };
}

TEST(MatchingAblation, EveryPassChangesWhatTheReaderSees) {
  for (const Case& c : cases()) {
    // A misspelt name would match no step, so nothing would be left out and the two runs would be
    // the same.
    ASSERT_NE(find_step(c.step), nullptr) << c.step;
    // Seeding and running change a harness, so each run gets its own, and both start from the same
    // seeded state.
    PassHarness with(c.language, c.before, c.after);
    PassHarness without(c.language, c.before, c.after);
    if (c.seed) {
      c.seed(with);
      c.seed(without);
    }
    const std::string full = pipeline(with, c.from, "");
    const std::string ablated = pipeline(without, c.from, c.step);
    // The text must appear with the step and vanish without it. Either half alone would also pass
    // for a result that the step has no part in.
    EXPECT_NE(full.find(c.with), std::string::npos) << c.step << "\n" << full;
    EXPECT_EQ(ablated.find(c.with), std::string::npos) << c.step << "\n" << ablated;
    if (!c.without.empty()) {
      EXPECT_EQ(full.find(c.without), std::string::npos) << c.step << "\n" << full;
      EXPECT_NE(ablated.find(c.without), std::string::npos) << c.step << "\n" << ablated;
    }
  }
}

}  // namespace
}  // namespace diff
