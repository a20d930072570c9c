/*
 * Exercises the syntax-aware matching step at two levels. The helper tests call the grouping,
 * orphan, similarity and import functions directly on parsed trees or plain values. The pass tests
 * build a harness from two texts, run the step by name and read the mappings back from the diff.
 * Most of those end by comparing the harness's violations with an empty list, so a right pair in
 * an inconsistent diff still fails. Where one solver has to be seen alone, a lambda calls it in
 * place of the named step.
 */
#include "diff/solve_syntax_aware_matching.h"

#include <cmath>
#include <string>
#include <unordered_set>
#include <vector>

#include <gtest/gtest.h>

#include "diff/nodes.h"
#include "testing/pass_harness.h"
#include "testing/pass_test_util.h"

namespace diff::solve_syntax_aware_matching {
namespace {

using code::Language;
using test_support::state;

// The step is chosen by its name. SkippedChangesTheWholeDiff passes the same string to leave the
// step out, so the two must change together.
void run_pass(PassHarness& h) { h.run("syntax-aware matching"); }

// Qualified-name groups

TEST(QualifiedNameGroups, NamesChainTheStructuralAncestors) {
  // Both methods are called m, so only the chain of containers tells A::m from A::B::m.
  PassHarness h(Language::Java, "class A { class B { void m() {} } void m() {} }", "class A {}");
  const auto groups = collect_qualified_name_groups(h.before().tree.root_node(), Language::Java, h.before().text);
  EXPECT_TRUE(groups.contains(QualifiedName{"class_declaration", "A"}));
  EXPECT_TRUE(groups.contains(QualifiedName{"class_declaration", "A::B"}));
  EXPECT_TRUE(groups.contains(QualifiedName{"method_declaration", "A::B::m"}));
  EXPECT_TRUE(groups.contains(QualifiedName{"method_declaration", "A::m"}));
  EXPECT_EQ(groups.size(), 4u);
  // The walk starts at class A but leaves A itself out by its node id. A still prefixes the names
  // below it, which gives A::B::m and one group fewer than the four above.
  const TSNode outer = ts_node_named_child(h.before().tree.root_node(), 0);
  const auto inner = collect_qualified_name_groups_excluding_root(outer, code::node_id(outer), Language::Java,
                                                                  h.before().text);
  EXPECT_FALSE(inner.contains(QualifiedName{"class_declaration", "A"}));
  EXPECT_TRUE(inner.contains(QualifiedName{"method_declaration", "A::B::m"}));
  EXPECT_EQ(inner.size(), 3u);
}

TEST(QualifiedNameGroups, TablesGiveTheTreeWalksGroups) {
  struct Case {
    Language language;
    const char* text;
  };
  // Each text repeats or nests a name: m at two depths in Java, f inside and outside a namespace
  // in C++, and m as method and as function in Python. A table lookup that lost the container
  // chain would merge these groups.
  const Case cases[] = {
      {Language::Java, "class A { class B { void m() {} } void m() {} }\nclass C { int f; }\n"},
      {Language::CPP, "namespace n { struct S { int x; }; void f() {} }\nvoid f() {}\n"},
      {Language::Python, "class K:\n    def m(self):\n        def inner():\n            pass\ndef m():\n    pass\n"},
  };
  for (const Case& c : cases) {
    PassHarness h(c.language, c.text, c.text);
    const auto walked = collect_qualified_name_groups(h.before().tree.root_node(), c.language, h.before().text);
    // The lower bound keeps the comparison below from passing on two empty results.
    EXPECT_GE(walked.size(), 3u) << c.text;
    EXPECT_EQ(collect_qualified_name_groups(h.before_meta(), 0, c.language, h.before().text), walked) << c.text;
  }
}

TEST(QualifiedNameGroups, OrphansAreRenamedMembersOfKeptContainers) {
  PassHarness h(Language::Java,
                "class A { int f; void old() {} }\nclass Gone { void x() {} }\n",
                "class A { int g; void renamed() {} }\n");
  const auto before = collect_qualified_name_groups(h.before().tree.root_node(), Language::Java, h.before().text);
  const auto after = collect_qualified_name_groups(h.after().tree.root_node(), Language::Java, h.after().text);
  // A::old has no namesake in the after groups while its container A is present on both sides,
  // which makes it the one orphan.
  const auto orphans = collect_orphan_members(before, after, h.before_meta());
  // Not the field (never an orphan), not Gone (no counterpart), not Gone's
  // method (its container is not on the other side).
  ASSERT_EQ(orphans.size(), 1u);
  EXPECT_EQ(orphans[0].member_kind, "method_declaration");
  EXPECT_EQ(orphans[0].container_kind, "class_declaration");
  EXPECT_EQ(orphans[0].container_name, "A");
  EXPECT_EQ(orphans[0].short_name, "old");
  // Without an index the harness gives the first node of the kind, and that is old, because class
  // A comes before Gone.
  EXPECT_EQ(orphans[0].node, h.before_node("method_declaration"));
}

TEST(QualifiedNameGroups, MutualBestSimilarityFromPointThree) {
  // This is the largest float under the threshold, so the first two rows together pin the
  // comparison as inclusive.
  const float below = std::nextafter(kMinOrphanSimilarity, 0.0f);
  struct Case {
    const char* name;
    std::vector<std::vector<float>> scores;
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
  };
  // A pair needs a strict best in both directions and a score that reaches the threshold. In the
  // last row, row 0 prefers column 0 at 0.5, but column 0 prefers row 1 at 0.9. Only {1, 0}
  // results, and row 0 does not fall back to column 1. In the row tie, row 1 is left out as well:
  // its best score, 0.2, is under the threshold.
  const Case cases[] = {
      {"exactly 0.3 qualifies", {{0.3f}}, {{0, 0}}},
      {"just below does not", {{below}}, {}},
      {"each row its own best column", {{0.9f, 0.4f}, {0.5f, 0.8f}}, {{0, 0}, {1, 1}}},
      {"a tie in the row gives it no pair", {{0.6f, 0.6f}, {0.1f, 0.2f}}, {}},
      {"a tie in the column gives neither row the column", {{0.7f, 0.1f}, {0.7f, 0.2f}}, {}},
      {"a column whose best lies in another row", {{0.5f, 0.1f}, {0.9f, 0.4f}}, {{1, 0}}},
  };
  for (const Case& c : cases) EXPECT_EQ(mutual_best_pairs(c.scores), c.pairs) << c.name;
}

TEST(QualifiedNameGroups, RenamedMethodIsPairedNotDeletedAndInserted) {
  // The class body also changed elsewhere, so hashing cannot pair the class.
  const char* before =
      "class Ledger {\n  int total;\n  int computeBalance(int x) {\n    int sum = x + total;\n"
      "    return sum * 2;\n  }\n  void reset() { total = 0; }\n}\n";
  const char* after =
      "class Ledger {\n  long total;\n  int balanceOf(int x) {\n    int sum = x + total;\n"
      "    return sum * 2;\n  }\n  void reset() { total = 0; }\n}\n";
  PassHarness h(Language::Java, before, after);
  run_pass(h);
  // A state gives the partner's preorder position, the mapping kind, the origin and the cost. The
  // method's cost of 1 is the single renamed identifier at position 15. The block at 23 is
  // unchanged, so it is Identical at cost 0 inside a method that is not.
  EXPECT_EQ(state(h, h.before_node("method_declaration")), "12 Match Labelled(qualified_name) 1");
  EXPECT_EQ(state(h, h.before_node("identifier", "computeBalance")), "15 Update Labelled(qualified_name) 1");
  EXPECT_EQ(state(h, h.before_node("block")), "23 Identical Labelled(qualified_name) 0");
  EXPECT_EQ(h.violations(), std::vector<std::string>{});
}

TEST(QualifiedNameGroups, KotlinParameterChangeKeepsTheShortName) {
  PassHarness h(Language::Kotlin, "class K {\n  fun run(a: Int) = a\n  val n = 1\n}\n",
                "class K {\n  fun run(a: Int, b: Int) = a\n  val n = 2\n}\n");
  run_pass(h);
  // The added parameter and the changed n leave the short name run as the link between the two
  // functions. Partner and origin are checked, and the cost is left open.
  const auto fn = h.diff().mapping_for_node(h.before_node("function_declaration"));
  ASSERT_TRUE(fn) << h.dump();
  EXPECT_EQ(fn->first, h.after_node("function_declaration"));
  EXPECT_EQ(fn->second.origin, MappingOrigin::labelled("qualified_name"));
  EXPECT_EQ(h.violations(), std::vector<std::string>{});
}

TEST(QualifiedNameGroups, ANameSharedBySeveralDeclarationsPairsNothing) {
  // The stubs share the definition's qualified name; the child-list cost
  // would prefer the smallest, so the name is no evidence here.
  const char* before = "def run(a, b):\n    x = a + b\n    log(x)\n    return x * 2\n";
  const char* after =
      "@overload\ndef run(a: int, b: int) -> int: ...\n@overload\ndef run(a: str, b: str) -> str: ...\n"
      "def run(a, b, c=0):\n    x = a + b\n    log(x)\n    return x * 3\n";
  PassHarness h(Language::Python, before, after);
  run_pass(h);
  // A question mark stands for a node with no mapping at all, which differs from a deletion: later
  // steps may still pair it.
  EXPECT_EQ(state(h, h.before_node("function_definition")), "?");
  // The steps of the finish phase run in pipeline order, to show that the function left open here
  // still reaches its real counterpart.
  for (const Step& step : pipeline_steps())
    if (step.phase == Phase::Finish) h.run(step.name);
  const auto found = h.diff().mapping_for_node(h.before_node("function_definition"));
  ASSERT_TRUE(found);
  // Index 2 is the third definition in the after text. The two overload stubs take indexes 0 and
  // 1.
  EXPECT_EQ(found->first, h.after_node("function_definition", {}, 2));
}

// Imports

TEST(Imports, TokensAndSameModule) {
  using Set = std::unordered_set<std::string_view>;
  EXPECT_EQ(import_tokens("#include <stdio.h>"), (Set{"stdio", "h"}));
  EXPECT_EQ(import_tokens("import java.util.List;"), (Set{"java", "util", "List"}));
  // Keywords are dropped in any letter case, but only as whole words, so imports stays. The
  // underscore splits from_x into from, which is dropped, and x.
  EXPECT_EQ(import_tokens("Import IMPORT imports from_x"), (Set{"imports", "x"}));
  struct Case {
    Set a, b;
    bool same;
  };
  // The share of common words decides, and containment is not enough: {os} lies wholly inside {os,
  // path} and still fails. Two common words out of three fail, while five out of six pass.
  for (const Case& c : {Case{{"os"}, {"os", "path"}, false}, Case{{"a", "b", "c"}, {"a", "b", "d"}, false},
                        Case{{"a", "b", "c", "d", "e", "f"}, {"a", "b", "c", "d", "e", "g"}, true},
                        Case{{"a", "b"}, {"a", "b"}, true}})
    EXPECT_EQ(import_paths_are_the_same_module(c.a, c.b), c.same) << c.a.size() << " " << c.b.size();
}

TEST(Imports, GroupedUseListsPairByOverlap) {
  struct Case {
    const char* before;
    const char* after;
    bool paired;
  };
  // Cost falls as the share of common names among all names rises. The first row shares 2 of 3 and
  // pairs, the second shares 1 of 3 and does not. The third shares 2 of 4, a cost of 0.5, and
  // shows that the limit itself still pairs.
  const Case cases[] = {
      {"use std::collections::{HashMap, HashSet};", "use std::collections::{BTreeMap, HashMap, HashSet};", true},
      {"use a::{x, y};", "use a::{y, z};", false},
      {"use a::{x, y};", "use a::{x, y, z, w};", true},  // cost exactly 0.5
      {"use a::{x, y};", "use b::{x, y, z};", false},    // another path
  };
  for (const Case& c : cases) {
    PassHarness h(Language::Rust, c.before, c.after);
    // Calling the solver directly keeps the other parts of the pass from pairing the declarations
    // first.
    h.run([](StepContext& s) { solve_import_list_overlap(s.before, s.after, s.before_meta, s.after_meta, s.diff); });
    const auto use = h.diff().mapping_for_node(h.before_node("use_declaration"));
    // A partner of 0 means deleted, so having a mapping is not enough to count as paired.
    EXPECT_EQ(use.has_value() && use->first != 0, c.paired) << c.before << " / " << c.after;
    if (c.paired) {
      EXPECT_EQ(use->second.origin, MappingOrigin::labelled("import_list_overlap"));
    }
    EXPECT_EQ(h.violations(), std::vector<std::string>{});
  }
  // A use without a braced list is not collected, even though the two paths overlap.
  PassHarness plain(Language::Rust, "use std::io;", "use std::io::Read;");
  EXPECT_TRUE(collect_rust_grouped_use_declarations(plain.before().tree.root_node(), plain.before().text,
                                                    plain.diff().before_to_after)
                  .empty());
}

TEST(Imports, UnmappedOnesComeLastFirst) {
  PassHarness h(Language::Python, "import a.b\nimport c.d\nimport e.f\n", "x = 1\n");
  const std::vector<NodeId> all{h.before_node("import_statement", {}, 0), h.before_node("import_statement", {}, 1),
                                h.before_node("import_statement", {}, 2)};
  DirectionMap held;
  // The middle import is recorded as deleted. An entry with partner 0 still counts as held, so the
  // import must not be offered again.
  held.set(all[1], 0);
  const auto found = collect_unmapped_imports(h.before_meta(), h.before().text, held, Language::Python);
  // The size is asserted rather than expected because the next lines index into the result.
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].node, all[2]);
  EXPECT_EQ(found[1].node, all[0]);
  EXPECT_EQ(found[0].kind, "import_statement");
  EXPECT_EQ(found[0].tokens, (std::unordered_set<std::string_view>{"e", "f"}));
}

TEST(Imports, PathsPairWhenTheSameModuleAndUnique) {
  struct Case {
    Language language;
    const char* before;
    const char* after;
    std::size_t paired;  // before imports paired, in order
  };
  // Order does not matter in the first row: List and File swap places and both still pair. In the
  // second the paths share five of six words, which is enough for the same module.
  const Case cases[] = {
      {Language::Java, "import java.util.List;\nimport java.io.File;\n",
       "import java.io.File;\nimport java.util.List;\n", 2},
      {Language::Java, "import a.b.c.d.e.F;\n", "import a.b.c.d.e.G;\n", 1},
      // Two after imports name the module of one before import: neither.
      {Language::Java, "import a.b.C;\n", "import a.b.C;\nimport static a.b.C;\n", 0},
      // Different kinds never meet.
      {Language::Python, "import os.path\n", "from os.path import join\n", 0},
  };
  for (const Case& c : cases) {
    PassHarness h(c.language, c.before, c.after);
    h.run([](StepContext& s) { solve_import_path_similarity(s.before, s.after, s.before_meta, s.after_meta, s.diff); });
    std::size_t paired = 0;
    // Nodes inside an import can carry the same origin, so the kind check counts whole imports
    // only. Testing both ids first skips deletions and insertions and keeps the lookup by before
    // id valid.
    for (const auto& [key, mapping] : h.diff().mappings)
      if (key.first && key.second && mapping.origin == MappingOrigin::labelled("import_path_similarity") &&
          nodes::is_import_kind(h.before_meta().node_metadata.at(key.first).kind, c.language))
        ++paired;
    EXPECT_EQ(paired, c.paired) << c.before << " / " << c.after;
    EXPECT_EQ(h.violations(), std::vector<std::string>{});
  }
}

// The whole pass

TEST(SyntaxAwareMatching, WithoutTreesOnlyTheAnchorBlocksRun) {
  // With no syntax tree on either side there is nothing to name or group, and the pass must leave
  // the diff as it found it.
  PassHarness h(code::Code::from_string("a\n", Language::MarkDown), code::Code::from_string("b\n", Language::MarkDown));
  run_pass(h);
  EXPECT_TRUE(h.diff().mappings.empty());
}

TEST(SyntaxAwareMatching, ImportPathsNeedOneLanguage) {
  // The texts are equal to the letter, yet no mapping is expected: equal words do not carry across
  // two languages.
  PassHarness h(code::Code::from_string("import os.path\n", Language::Python),
                code::Code::from_string("import os.path\n", Language::JavaScript));
  run_pass(h);
  EXPECT_TRUE(h.diff().mappings.empty()) << h.dump();
}

TEST(SyntaxAwareMatching, SkippedChangesTheWholeDiff) {
  // The method was renamed and the class changed elsewhere.
  const char* before = "class A {\n  int n;\n  void oldName() {\n    n = n + 1;\n    log(n);\n  }\n}\n";
  const char* after = "class A {\n  long n;\n  void newName() {\n    n = n + 1;\n    log(n);\n  }\n}\n";
  const std::string on = test_support::dump_without(Language::Java, before, after, "");
  const std::string off = test_support::dump_without(Language::Java, before, after, "syntax-aware matching");
  // Two dumps could differ for many reasons. The label checks after this tie the difference to
  // qualified-name pairs, present with the step and gone without it.
  EXPECT_NE(on, off);
  EXPECT_NE(on.find("Labelled(qualified_name)"), std::string::npos) << on;
  EXPECT_EQ(off.find("Labelled(qualified_name)"), std::string::npos) << off;
}

}  // namespace
}  // namespace diff::solve_syntax_aware_matching
