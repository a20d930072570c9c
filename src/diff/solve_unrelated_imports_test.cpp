/*
 * Pairs two small trees by position, runs the unrelated imports step and checks which import pairs
 * survive. The table varies the words of the paths, and a second test covers what must be kept:
 * identical pairs and matches that lead out of the import. The word splitting is tested by itself
 * on one parsed import.
 */
#include "diff/solve_unrelated_imports.h"

#include <gtest/gtest.h>

#include "diff/late_pass_test_util.h"

namespace diff {
namespace {

using code::Language;
using testing::pair_by_position;

TEST(UnrelatedImports, ImportPairsWithoutACommonWordAreDissolved) {
  struct Case {
    const char* name;
    Language language;
    const char* before;
    const char* after;
    bool kept;
  };
  // The shared package leaves {a, b, c} against {a, c, d}, and one common word is enough. In the
  // keyword row IMPORT and import_ both reduce to a dropped keyword, leaving {x} against {y}, so
  // the pair goes.
  const Case cases[] = {
      {"disjoint modules", Language::Python, "import numpy\n", "import requests\n", false},
      {"a shared package", Language::Python, "from a.b import c\n", "from a.c import d\n", true},
      {"letter case counts", Language::Python, "import Json\n", "import json\n", false},
      {"the underscore separates", Language::Python, "import my_module\n", "import module\n", true},
      {"keywords in any case are no words", Language::Python, "import IMPORT.x\n", "import import_.y\n", false},
      // Only a keyword: nothing to compare, so nothing is undone.
      {"an empty word set keeps the pair", Language::JavaScript, "import \"require\";\n",
       "import \"numpy\";\n", true},
  };
  for (const Case& c : cases) {
    PassHarness h(c.language, c.before, c.after);
    pair_by_position(h);
    h.run("unrelated imports");
    // Position 0 is the root, and position 1 is its first child, the import statement.
    const NodeId b = h.before_at(1);
    const NodeId a = h.after_at(1);
    EXPECT_EQ(h.diff().before_to_after.get(b) == a, c.kept) << c.name << "\n" << h.dump();
    if (!c.kept) {
      // Every pair inside went too, and the root pair stayed.
      EXPECT_EQ(h.diff().before_to_after.node_count(), 1u) << c.name;
      EXPECT_EQ(h.diff().after_to_before.node_count(), 1u) << c.name;
    }
    EXPECT_EQ(h.violations(), std::vector<std::string>{}) << c.name;
  }
}

TEST(UnrelatedImports, IdenticalPairsAndMatchesLeavingTheImportAreKept) {
  PassHarness h(Language::Python, "import os\nos\n", "import sys\nos\n");
  pair_by_position(h);
  // The import's name paired with the use below the after import instead.
  const NodeId os = h.before_node("identifier", "os");
  // Both ends must be free before they are paired with each other, so their positional pairs are
  // removed first.
  h.diff().remove_match_mapping(os, h.after_node("identifier", "sys"));
  h.diff().remove_match_mapping(h.before_node("identifier", "os", 1), h.after_node("identifier", "os"));
  h.diff().add_mapping(os, h.after_node("identifier", "os"), {MappingOrigin::Tag::MovedSubtrees, 0, MappingKind::Identical});
  h.run("unrelated imports");
  // The import paths are {os} and {sys}, so the statement pair goes. This match survives because
  // its after node lies outside the after import.
  EXPECT_EQ(h.diff().before_to_after.get(os), h.after_node("identifier", "os"));
  EXPECT_FALSE(h.diff().before_to_after.contains(h.before_at(1)));

  PassHarness identical(Language::Python, "import os\n", "import sys\n");
  pair_by_position(identical, MappingOrigin::Tag::HashMatch);
  // The words differ here as well, but an Identical mapping is never a candidate, so the pair
  // stays.
  identical.diff().add_mapping(identical.before_at(1), identical.after_at(1),
                               {MappingOrigin::Tag::HashMatch, 0, MappingKind::Identical});
  identical.run("unrelated imports");
  EXPECT_EQ(identical.diff().before_to_after.get(identical.before_at(1)), identical.after_at(1));
}

TEST(UnrelatedImports, PathTokensSplitOnEverythingButLettersAndDigits) {
  const code::Code code = code::Code::from_string("import café_2.Größe\n", Language::Python);
  const auto& meta = *code.metadata.ast;
  const auto nodes = solve_unrelated_imports::subtree(meta, meta.root());
  // Starting from the root, the walk must reach each node of the tree once, with the root first.
  EXPECT_EQ(nodes.size(), meta.node_count());
  EXPECT_EQ(nodes.front(), meta.root());
  const auto tokens = solve_unrelated_imports::path_tokens(meta, nodes);
  // Accented letters take several bytes and must not split a word. The underscore and the dot do
  // split, and the import keyword is dropped.
  EXPECT_EQ(tokens, (absl::flat_hash_set<std::string>{"café", "2", "Größe"}));
}

}  // namespace
}  // namespace diff
