/*
 * Seeds a diff with chosen pairs, runs the unique type matching step and compares the state of
 * single nodes. What a seed leaves open matters as much as what it pairs, because the step acts on
 * the open children of paired parents. The table test runs the step alone; the other runs the
 * whole finish phase with the step on and off.
 */
#include "diff/solve_unique_type_matching.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/pass_harness.h"
#include "testing/pass_test_util.h"

namespace diff {
namespace {

using code::Language;
using test_support::state;

// Seeds carry the HashMatch origin, so a state shows at once whether a mapping came from the setup
// or from the step.
constexpr ASTMapping kSeed{MappingOrigin::Tag::HashMatch, 0, MappingKind::Match};
constexpr ASTMapping kSeedDelete{MappingOrigin::Tag::HashMatch, 1, MappingKind::Delete};

// The n-th nodes of a kind on both sides, as one pair.
void seed(PassHarness& h, const char* kind, std::size_t nth = 0) {
  h.diff().add_mapping(h.before_node(kind, {}, nth), h.after_node(kind, {}, nth), kSeed);
}

struct Expect {
  const char* kind;
  std::size_t nth;
  // Reads as partner position in preorder, kind, origin and cost. A dash stands for the missing
  // partner of a deletion, and a question mark for no entry.
  std::string state;  // of the before node
};

struct Case {
  const char* name;
  const char* before;
  const char* after;
  // A function rather than a list of ids, because nodes can only be looked up once the harness has
  // parsed the texts.
  std::function<void(PassHarness&)> seed;
  std::vector<Expect> expect;
};

TEST(UniqueTypeMatching, EdgeCases) {
  // Each class has two methods and one assignment, so only the assignment is unique among the open
  // children. Its name and its value both change, which gives the cost of 2.
  const char* kClassBefore = "class C:\n    def f(self): return 1\n    def g(self): return 2\n    n = 1\n";
  const char* kClassAfter = "class C:\n    def h(self): return 3\n    def k(self): return 4\n    m = 2\n";
  const auto seed_class = [](PassHarness& h) {
    for (const char* kind : {"module", "class_definition", "class", ":", "block"}) seed(h, kind);
    seed(h, "identifier");  // C
  };
  // In the first case the block costs 8: the three nodes of return 1 are deleted and the five of x
  // = 2 inserted. The block itself takes the step's own tag, while nodes below it carry the label.
  const Case cases[] = {
      {"completely different bodies, each the only unresolved block, are anchored",
       "def f(a):\n    return 1\n", "def f(a):\n    x = 2\n",
       [](PassHarness& h) {
         for (const char* kind : {"module", "function_definition", "def", "parameters", ":"}) seed(h, kind);
       },
       {{"block", 0, "9 Match UniqueTypeMatching 8"}, {"return_statement", 0, "- Delete Labelled(unique_type_matching) 3"}}},
      {"only the kind that is unique on both sides: the field, not the methods", kClassBefore,
       kClassAfter, seed_class,
       {{"expression_statement", 0, "30 Match UniqueTypeMatching 2"}, {"function_definition", 0, "?"},
        {"function_definition", 1, "?"}}},
      {"a kind on one side only is left alone", "def f(a) -> int:\n    return 1\n", "def f(a):\n    return 1\n",
       [](PassHarness& h) {
         // The return type and its arrow exist on the before side only, so their kinds find no
         // group on the other side and stay open.
         for (const char* kind : {"module", "function_definition", "def", "parameters", ":"}) seed(h, kind);
       },
       {{"type", 0, "?"}, {"->", 0, "?"}}},
      {"a deleted child is no candidate", "def f(a):\n    return 1\n", "def f(a):\n    x = 2\n",
       [](PassHarness& h) {
         for (const char* kind : {"module", "function_definition", "def", "parameters", ":"}) seed(h, kind);
         // The deletion entry takes the block out of the candidates although the after block is
         // still open. Its return statement stays open too, since a parent without a partner is no
         // anchor.
         h.diff().add_mapping(h.before_node("block"), 0, kSeedDelete);
       },
       {{"block", 0, "- Delete HashMatch 1"}, {"return_statement", 0, "?"}}},
  };
  for (const Case& c : cases) {
    PassHarness h(Language::Python, c.before, c.after);
    c.seed(h);
    h.run("unique type matching");
    for (const Expect& e : c.expect)
      EXPECT_EQ(state(h, h.before_node(e.kind, {}, e.nth)), e.state) << c.name << ": " << e.kind;
    EXPECT_EQ(h.violations(), std::vector<std::string>{}) << c.name;
  }
}

TEST(UniqueTypeMatching, SwitchedOffChangesTheWholeDiff) {
  // An earlier matcher paired the two functions alone (as the statement
  // passes pair a node and only its identical children); the finish phase
  // does the rest. The bodies share nothing: only their being the one
  // block of the pair ties them together.
  const auto finish = [](DiffConfig config) {
    PassHarness h(Language::Python, "def f(a):\n    return a + 1\n",
                  "def f(a):\n    total = a * 2\n    print(total)\n", config);
    // The block is the one child of the function left unpaired, so the step has a single candidate
    // there.
    for (const char* kind : {"module", "function_definition", "def", "identifier", "parameters", ":"})
      seed(h, kind);
    for (const Step& step : pipeline_steps())
      if (step.phase == Phase::Finish) h.run(step.name);
    EXPECT_EQ(h.violations(true), std::vector<std::string>{});
    return h.dump();
  };
  const std::string on = finish({});
  // The flags go by position, and the third is the one that turns this step off. A field added
  // before it would shift the meaning.
  const std::string off = finish(DiffConfig{true, true, false, true});
  EXPECT_NE(on, off);
  EXPECT_NE(on.find("UniqueTypeMatching"), std::string::npos) << on;
  // Both spellings are searched for, as the anchored pair and its descendants record the step
  // differently.
  EXPECT_EQ(off.find("UniqueTypeMatching"), std::string::npos) << off;
  EXPECT_EQ(off.find("unique_type_matching"), std::string::npos) << off;
}

}  // namespace
}  // namespace diff
