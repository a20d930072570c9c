/*
 * Calls the sub-pass directly on small files in several languages and checks which wide nodes it
 * resolves, under which label, and which files it leaves alone. The key table is also tested by
 * itself, without a diff. The inputs sit close to the width limits, so a change to those constants
 * is likely to show here.
 */
#include "diff/solve_large_flat_subtrees.h"

#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "testing/pass_harness.h"
#include "testing/pass_test_util.h"

namespace diff::solve_large_flat_subtrees {
namespace {

using code::Language;
using test_support::state;

// Writes the numbers 0 to n - 1 with the one at index `changed` replaced by 1000: json_array(3, 1)
// is [0, 1000, 2]. An index of -1 matches none and gives the plain list.
std::string json_array(int n, int changed) {
  std::string out = "[";
  for (int i = 0; i < n; ++i) out += fmt::format("{}{}", i ? ", " : "", i == changed ? 1000 : i);
  return out + "]";
}

void run(PassHarness& h) {
  // Goes through a step context and not a pass name, so nothing but this sub-pass touches the
  // diff.
  h.run([](StepContext& s) { solve(s.before, s.after, s.before_meta, s.after_meta, s.cache, s.diff); });
}

TEST(LargeFlatSubtrees, WideNodesAreResolvedFirstAndOnTheirOwn) {
  struct Case {
    const char* name;
    Language language;
    std::string before, after;
    const char* container;  // kind of the node expected under the container label
    bool resolved;
  };
  // In the last case the before array has 61 children, but the after one has 20 values, 19 commas
  // and 2 brackets, 41 in all, so the pair is passed over.
  const Case cases[] = {
      {"one JSON array of 30 numbers (61 children)", Language::JSON, json_array(30, -1), json_array(30, 4),
       "array", true},
      {"24 numbers (49 children) are not wide", Language::JSON, json_array(24, -1), json_array(24, 4), "array",
       false},
      {"a Go composite literal of 9 children", Language::Go,
       "package p\n\nvar table = []int{1, 2, 3, 4}\n", "package p\n\nvar table = []int{1, 2, 5, 4}\n",
       "literal_value", true},
      {"the same literal in JavaScript is not wide", Language::JavaScript, "var table = [1, 2, 3, 4];\n",
       "var table = [1, 2, 5, 4];\n", "array", false},
      {"only the before item holds a wide node", Language::JSON, json_array(30, -1), json_array(20, -1), "array",
       false},
  };
  for (const Case& c : cases) {
    PassHarness h(c.language, c.before, c.after);
    run(h);
    if (c.resolved) {
      // The engine aligns the children under the container label; nothing
      // of the container's subtree is left.
      const NodeId container = h.before_node(c.container);
      // "?" is the state of a node that is still undecided.
      EXPECT_NE(state(h, container), "?") << c.name;
      std::size_t labelled = 0;
      for (const auto& [key, mapping] : h.diff().mappings)
        labelled += mapping.origin == MappingOrigin::labelled(kContainerLabel) ? 1 : 0;
      EXPECT_GT(labelled, 0u) << c.name;
    } else {
      // An unresolved case must leave no mapping at all, not even one between the two items.
      EXPECT_TRUE(h.diff().mappings.empty()) << c.name << "\n" << h.dump();
    }
    EXPECT_EQ(h.violations(), std::vector<std::string>{}) << c.name;
  }
}

TEST(LargeFlatSubtrees, JsonArrayChangesOnlyItsChangedValue) {
  PassHarness h(Language::JSON, json_array(30, -1), json_array(30, 4));
  run(h);
  // The leading number is the partner's preorder position. The document is 0, the array 1 and the
  // opening bracket 2, so with commas between them the value at index i is at 3 + 2i: 11 for index
  // 4 and 13 for index 5.
  EXPECT_EQ(state(h, h.before_node("number", "4")), "11 Update Labelled(large_flat_subtree) 1");
  EXPECT_EQ(state(h, h.before_node("number", "5")), "13 Identical Labelled(large_flat_subtree) 0");
  EXPECT_EQ(state(h, h.before_at(0)), "?");  // the document is left to later steps
}

TEST(LargeFlatSubtrees, TopLevelIdentities) {
  struct Case {
    const char* name;
    Language language;
    const char* text;
    std::vector<std::pair<std::string, std::string>> keys;
  };
  const Case cases[] = {
      {"the first of two same-named functions keeps the key", Language::Python,
       "def f():\n    return 1\n\ndef f():\n    return 2\n", {{"function_definition", "f"}}},
      {"one use declaration among unkeyed children", Language::Rust, "use a::b;\nfn main() {}\n",
       {{"function_item", "main"}, {"use_declaration", ""}}},
      {"two use declarations get no key", Language::Rust, "use a::b;\nuse c::d;\nfn main() {}\n",
       {{"function_item", "main"}}},
      {"a macro call by its name", Language::Rust, "m! { 1 }\nfn main() {}\n",
       {{"function_item", "main"}, {"macro_invocation", "m"}}},
  };
  for (const Case& c : cases) {
    // The after text stays empty, because the keys are computed from one side alone.
    PassHarness h(c.language, c.text, "");
    const Identities ids = top_level_identities(h.before().tree.root_node(), h.before_meta(), c.language, h.before());
    std::vector<std::pair<std::string, std::string>> keys;
    for (const auto& [key, id] : ids) keys.push_back(key);
    // The map has no fixed order, so the keys are sorted to compare with the lists above.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, c.keys) << c.name;
    if (std::string_view(c.name).starts_with("the first")) {
      // The key alone would not show which f was kept; the id does.
      EXPECT_EQ(ids.at({"function_definition", "f"}), h.before_node("function_definition", {}, 0));
    }
  }
}

TEST(LargeFlatSubtrees, NoWholeFileKeyWhenOneSideHasIdentities) {
  // Before: one function (keyed); after: one bare array, no key. The wide
  // arrays never meet.
  PassHarness h(Language::JavaScript, "function f() { return " + json_array(30, -1) + "; }\n",
                json_array(30, 4) + ";\n");
  run(h);
  // The key of f has no counterpart and the whole-file key is not added, so there is no item pair,
  // although both files hold an array of 61 children.
  EXPECT_TRUE(h.diff().mappings.empty()) << h.dump();
}

}  // namespace
}  // namespace diff::solve_large_flat_subtrees
