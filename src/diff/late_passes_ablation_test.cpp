// Each late pass matters: on its own fixture the pipeline's result differs
// when the pass is left out, and its origin shows only when it runs.
// Fixtures the earlier steps already get into the pass's situation run the
// whole pipeline; the others are seeded as an earlier step could leave
// them and run the late steps.
#include <functional>
#include <optional>

#include <gtest/gtest.h>

#include "diff/late_pass_test_util.h"

namespace diff {
namespace {

using code::Language;
using Tag = MappingOrigin::Tag;

// Seeds pairs of inner nodes. Its origin is none of those the fixtures expect, so these pairs
// cannot pass for a late pass's work.
constexpr ASTMapping kMatch{Tag::ResolveForest, 0, MappingKind::Match};

// Undoes one seeded pair and leaves both of its nodes undecided. The before node must already have
// an entry, because the lookup result is dereferenced unchecked.
void free_before(PassHarness& h, std::string_view kind, std::string_view text) {
  const NodeId b = h.before_node(kind, text);
  h.diff().remove_match_mapping(b, *h.diff().before_to_after.get(b));
}

struct Fixture {
  // Must equal a name in pipeline_steps(). A misspelt name would skip nothing, both runs would
  // give the same dump, and the final comparison would fail.
  const char* step;
  Language language;
  const char* before;
  const char* after;
  std::optional<Tag> origin;                  // none: the pass only dissolves
  std::function<void(PassHarness&)> seed;     // null: the whole pipeline
};

// Runs each fixture twice, with and without its pass, and compares the dumps. The origin check
// ties the change to the pass where it writes an origin of its own.
TEST(LatePassAblation, EachPassChangesItsFixtureAndOnlyItWritesItsOrigin) {
  // A step may appear more than once: the terminator step has one fixture where it only dissolves
  // pairs and one where it writes its origin.
  const Fixture fixtures[] = {
      {"permuted leaves", Language::C, "int main() {\n  foo(alpha, beta);\n}\n",
       "int main() {\n  foo(beta, alpha);\n}\n", Tag::PermutedLeaves, nullptr},
      {"unrelated imports", Language::Python, "import numpy\nx = 1\n", "import requests\nx = 1\n", std::nullopt,
       nullptr},
      {"stray and sibling terminators", Language::C, "int f() {\n  a = 1;\n  g(x);\n}\n",
       "int f() {\n  q(7, 8);\n  g(x);\n}\n", std::nullopt,
       [](PassHarness& h) {
         testing::run_pipeline_without(h, "");
         // The terminators stayed paired while their statements parted.
         const NodeId b = h.before_node("expression_statement");
         // The partner is looked up while the link still exists. Both statements end up undecided,
         // and the late steps have to settle them for the completeness check below to hold.
         h.diff().remove_match_mapping(b, *h.diff().before_to_after.get(b));
         h.diff().add_mapping(h.before_node("assignment_expression"), 0, {Tag::ResolveForest, 1, MappingKind::Delete});
       }},
      {"stray and sibling terminators", Language::Python, "a = 1; b = 2\n", "c = 0; a = 1; b = 2\n",
       Tag::SiblingTerminators,
       [](PassHarness& h) {
         h.diff().add_mapping(h.before_at(0), h.after_at(0), kMatch);
         // Statement indexes count from 0. The new c = 0 comes first, so a = 1 moves from index 0
         // to 1 and b = 2 from 1 to 2.
         h.pair_identical(h.before_node("expression_statement"), h.after_node("expression_statement", {}, 1));
         h.pair_identical(h.before_node("expression_statement", {}, 1), h.after_node("expression_statement", {}, 2));
         // Takes the first semicolon of each text: it ends a = 1 before but c = 0 after, so this
         // pair disagrees with the statement pairs above.
         h.diff().add_mapping(h.before_node(";"), h.after_node(";"), {Tag::ResolveForest, 0, MappingKind::Identical});
       }},
      {"renamed twins", Language::Python, "f(a, c)\n", "f(b, a)\n", Tag::RenamedTwins,
       [](PassHarness& h) {
         // By position a is paired with b and c with a, both as updates. Freeing c also frees the
         // after a, which leaves that a undecided while its namesake before is held by b.
         testing::pair_by_position(h);
         free_before(h, "identifier", "c");
       }},
      {"replaced atoms", Language::Python, "f(1)\n", "f(2)\n", Tag::ReplacedAtoms,
       [](PassHarness& h) {
         // Position pairs 1 with 2 as an update; freeing the integer leaves just that differing
         // atom open on both sides.
         testing::pair_by_position(h);
         free_before(h, "integer", "1");
       }},
      // In a statement with a body, where renamed twins does not look.
      {"surviving values", Language::Python, "if x == f(a):\n  pass\n", "if x == g(h(a)):\n  pass\n",
       Tag::SurvivingValues,
       [](PassHarness& h) {
         // Everything around the right-hand operand is paired, here and below. The calls f(a) and
         // g(h(a)) stay undecided, with the a inside them as the value they share.
         for (const char* kind : {"module", "if_statement", "comparison_operator"})
           h.diff().add_mapping(h.before_node(kind), h.after_node(kind), kMatch);
         for (const char* kind : {"if", "==", ":", "block"}) h.pair_identical(h.before_node(kind), h.after_node(kind));
         h.pair_identical(h.before_node("identifier", "x"), h.after_node("identifier", "x"));
       }},
      {"statement shells", Language::Python, "def f(a, b):\n  return g(a + b)\n",
       "def f(a, b):\n  total = a + b\n  return g(total)\n", Tag::StatementShells,
       [](PassHarness& h) {
         h.diff().add_mapping(h.before_at(0), h.after_at(0), kMatch);
         h.diff().add_mapping(h.before_node("function_definition"), h.after_node("function_definition"), kMatch);
         for (const char* kind : {"def", "parameters", ":"}) h.pair_identical(h.before_node(kind), h.after_node(kind));
         h.pair_identical(h.before_node("identifier", "f"), h.after_node("identifier", "f"));
         h.diff().add_mapping(h.before_node("block"), h.after_node("block"), kMatch);
         // The sum a + b is paired although it moved from the return statement into the new
         // assignment. The statements around it are left undecided.
         h.pair_identical(h.before_node("binary_operator"), h.after_node("binary_operator"));
       }},
      {"multi-maps", Language::C, "void f(int c) {\n  g(a, b);\n}\n",
       "void f(int c) {\n  if (c) {\n    g(a, b);\n  } else {\n    g(a, b);\n  }\n}\n", Tag::MultiMaps, nullptr},
  };
  for (const Fixture& f : fixtures) {
    std::string dumps[2];
    // Each run builds its own harness, as a run leaves its results in the diff and would spoil the
    // other.
    for (const bool with : {true, false}) {
      PassHarness h(f.language, f.before, f.after);
      const std::string_view skip = with ? std::string_view() : std::string_view(f.step);
      if (f.seed) {
        f.seed(h);
        testing::run_late_steps_without(h, skip);
      } else {
        testing::run_pipeline_without(h, skip);
      }
      // Asked of both runs: leaving one pass out may change the result, but the record must still
      // be consistent and every node decided.
      EXPECT_EQ(h.violations(true), std::vector<std::string>{}) << f.step << " with=" << with;
      if (f.origin) {
        // Comparing with the flag checks both directions at once: the origin must be present when
        // the pass runs and absent when it is skipped.
        EXPECT_EQ(testing::has_origin(h.diff(), *f.origin), with) << f.step << "\n" << h.dump();
      }
      // The flag serves as index, so dumps[1] is the run with the pass and dumps[0] the one
      // without.
      dumps[with] = h.dump();
    }
    // For fixtures without an origin this difference is the only evidence that the pass did
    // anything.
    EXPECT_NE(dumps[0], dumps[1]) << f.step << "\n" << dumps[1];
  }
}

}  // namespace
}  // namespace diff
