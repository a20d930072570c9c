#include "diff/apted/common/residual.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "diff/apted/apted_test_util.h"
#include "diff/diff.h"
#include "testing/node_finder.h"
#include "testing/pass_harness.h"

namespace diff::apted::common::residual {
namespace {

using code::Language;
using testing::leaf;
using testing::node;
using testing::Tree;

const ASTMapping kEarlier{MappingOrigin::Tag::HashMatch, 0, MappingKind::Match};

TEST(CollectUnmatchedRoots, MaximalSubtreesWithoutAHeldNode) {
  Tree t({node("call", {leaf("identifier", "f"), leaf("identifier", "x")}),
          node("block", {leaf("identifier", "c")})},
         10);
  std::vector<NodeId> out;
  DirectionMap side;
  EXPECT_FALSE(collect_unmatched_roots(t.root(), t.meta, side, out));
  side.set(t.id(3), 0);  // x, held as deleted
  out.clear();
  EXPECT_TRUE(collect_unmatched_roots(t.root(), t.meta, side, out));
  EXPECT_EQ(out, (std::vector<NodeId>{t.id(2), t.id(4)}));
  EXPECT_EQ(filter_mapped_nodes(std::vector<NodeId>{t.id(3), t.id(2)}, side), std::vector<NodeId>{t.id(2)});
}

TEST(Tokens, WordRunsAndSingleMarks) {
  using S = absl::flat_hash_set<std::string_view>;
  EXPECT_EQ(text_token_jaccard::tokens("a_b(x, y)+1"), (S{"a_b", "(", ")", "x", ",", "y", "+", "1"}));
  EXPECT_EQ(text_token_jaccard::tokens("größe_2 + größe_2"), (S{"größe_2", "+"}));
  EXPECT_TRUE(text_token_jaccard::tokens(" \t\n").empty());
}

TEST(EntrySimilarity, LeafTokensOrSketches) {
  Tree b({leaf("identifier", "foo(bar)"), leaf("identifier", "  "), node("call", {leaf("identifier", "x")})}, 10);
  Tree a({leaf("identifier", "foo(baz)"), leaf("identifier", " "), node("call", {leaf("identifier", "x")})}, 1000);
  EXPECT_FLOAT_EQ(entry_similarity(b.meta, b.id(1), a.meta, a.id(1)), 3.0f / 5.0f);
  EXPECT_FLOAT_EQ(entry_similarity(b.meta, b.id(1), a.meta, b.id(1)), 0.0f);  // not in the after tree
  // Blank texts and inner nodes take the sketches, which these trees lack.
  EXPECT_FLOAT_EQ(entry_similarity(b.meta, b.id(2), a.meta, a.id(2)), 0.0f);
  EXPECT_FLOAT_EQ(entry_similarity(b.meta, b.id(3), a.meta, a.id(3)), 0.0f);
  code::similarity::SimilaritySketch sketch = code::similarity::SimilaritySketch::single(7);
  b.meta.sketches = code::SketchTable(b.meta.index, std::vector(b.meta.node_count(), sketch));
  a.meta.sketches = code::SketchTable(a.meta.index, std::vector(a.meta.node_count(), sketch));
  EXPECT_FLOAT_EQ(entry_similarity(b.meta, b.id(2), a.meta, a.id(2)), 1.0f);
}

TEST(NameGuard, ARenameToANameStillInUseIsVetoed) {
  auto decl = [](std::string name) { return node("declaration", {leaf("identifier", name), leaf("=", "=")}); };
  Tree b({decl("x"), decl("z")}, 10);
  Tree a({decl("y"), decl("x")}, 1000);
  const std::vector<NodeId> bs = b.tops(), as = a.tops();
  const NameGuard guard = NameGuard::build(bs, as, b.meta, a.meta);
  EXPECT_TRUE(guard.vetoes(0, 0));   // x -> y, while x lives on
  EXPECT_FALSE(guard.vetoes(0, 1));  // same name
  EXPECT_FALSE(guard.vetoes(1, 0));  // z -> y: neither name is used elsewhere
  EXPECT_EQ(entry_name(b.meta, b.id(1)), "x");
  EXPECT_EQ(entry_name(b.meta, b.id(2)), std::nullopt);
}

// Two leaves sharing half their tokens: too little for the similarity
// alignment, enough for mutual best matches that cover the shorter side.
TEST(SegmentAlignment, MutualBestTakesWhatSimilarityLeaves) {
  Tree b({leaf("identifier", "a b c"), leaf("number_literal", "1")}, 10);
  Tree a({leaf("identifier", "a b d")}, 1000);
  const std::vector<NodeId> bs = b.tops(), as = a.tops();
  const NameGuard guard = NameGuard::build(bs, as, b.meta, a.meta);
  EXPECT_TRUE(similarity_alignment(bs, as, b.meta, a.meta, guard).empty());
  EXPECT_EQ(mutual_best_alignment(bs, as, b.meta, a.meta, guard), (Pairs{{0, 0}}));
  // A second candidate of the same kind and score makes the best ambiguous.
  Tree b2({leaf("identifier", "a b c"), leaf("identifier", "a b e")}, 10);
  const std::vector<NodeId> bs2 = b2.tops();
  EXPECT_TRUE(mutual_best_alignment(bs2, as, b2.meta, a.meta, NameGuard::build(bs2, as, b2.meta, a.meta)).empty());
}

// Three leaves against one: the one with the same tokens is paired by
// similarity and handed to the engine, which pairs it where the kinds
// share a family and otherwise deletes and inserts.
TEST(KindOnlyAnchors, SimilarLeafGoesToTheEngine) {
  struct Case {
    const char* after_kind;
    bool paired;
  } cases[] = {{"field_identifier", true}, {"string_literal", false}};
  for (const Case& c : cases) {
    Tree b({leaf("number_literal", "7"), leaf("identifier", "size"), leaf("comment", "// x")}, 10);
    Tree a({leaf(c.after_kind, "size")}, 1000);
    const std::vector<NodeId> bs = b.tops(), as = a.tops();
    EXPECT_EQ(similarity_alignment(bs, as, b.meta, a.meta, NameGuard::build(bs, as, b.meta, a.meta)),
              (Pairs{{1, 0}}));
    ASTDiff diff;
    resolve_unequal_segment_via_kind_only_anchors(bs, as, b.meta, a.meta, kLabel, diff);
    EXPECT_EQ(diff.before_to_after.get(b.id(2)), c.paired ? a.id(1) : 0) << c.after_kind;
    EXPECT_EQ(diff.before_to_after.get(b.id(1)), NodeId{0});
    EXPECT_EQ(diff.before_to_after.get(b.id(3)), NodeId{0});
    EXPECT_EQ(diff.after_to_before.get(a.id(1)), c.paired ? b.id(2) : 0);
  }
}

TEST(ResidualPhase, UnrelatedTreesAreOneSegmentAndNothingStaysUndecided) {
  PassHarness h(Language::Python, "def f(a):\n    return a + 1\n", "class K:\n    x = [1, 2]\n");
  h.run("residual resolution");
  EXPECT_TRUE(h.violations(true).empty());
  // The two modules are the only residual roots and were resolved together.
  EXPECT_TRUE(h.diff().before_to_after.is_paired(h.before_at(0)));
}

// Residual roots between two roots already paired: an equal-length
// segment pairs by position, even when a later root would fit better.
TEST(ResidualPhase, EqualSegmentsPairByPosition) {
  PassHarness h(Language::Python, "f(a)\ng(b)\n", "h(b)\nk(a)\n");
  h.diff().add_mapping(h.before_at(0), h.after_at(0), kEarlier);
  h.run("residual resolution");
  EXPECT_TRUE(h.violations(true).empty());
  EXPECT_EQ(h.diff().before_to_after.get(h.before_node("expression_statement")),
            h.after_node("expression_statement"));
  EXPECT_NE(h.diff().before_to_after.get(h.before_node("identifier", "a")), h.after_node("identifier", "a"));
}

// A lone comment next to one large root goes inside the large after root
// when its kind occurs exactly once among the leaves inserted there.
TEST(ResidualPhase, LeafReattachesOnlyToAUniqueInsertedLeaf) {
  struct Case {
    const char* after;
    bool moved;
  } cases[] = {{"f(a,\n  # note\n  b)\n", true}, {"f(a,\n  # one\n  # two\n  b)\n", false}};
  for (const Case& c : cases) {
    PassHarness h(Language::Python, "f(a, b)\n# note\n", c.after);
    h.diff().add_mapping(h.before_at(0), h.after_at(0), kEarlier);
    h.run("residual resolution");
    EXPECT_TRUE(h.violations(true).empty()) << c.after;
    const auto partner = h.diff().before_to_after.get(h.before_node("comment"));
    ASSERT_TRUE(partner) << c.after;
    EXPECT_EQ(*partner != 0, c.moved) << c.after;
    if (c.moved) {
      EXPECT_EQ(*partner, h.after_node("comment"));
    }
  }
}

// Each corpus file against a copy with lines dropped and renamed words:
// after prematch and the residual phase no node is left undecided, and the
// record is consistent.
TEST(ResidualPhase, EditedCorpusFilesAreFullyDecided) {
  const char* source = std::getenv("VELTRANE_SOURCE");
  ASSERT_NE(source, nullptr);
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(source) / "src/diff/testdata")) {
    auto before = code::Code::from_file(entry.path().string());
    ASSERT_TRUE(before) << entry.path();
    std::istringstream lines(before->text);
    std::string edited, line;
    for (int n = 0; std::getline(lines, line); ++n) {
      if (n % 7 == 3) continue;
      if (n % 5 == 1) line += " ";
      for (std::size_t at = line.find("count"); at != std::string::npos; at = line.find("count", at + 1))
        line.replace(at, 5, "total");
      edited += line + "\n";
    }
    const Language language = before->language();
    PassHarness h(std::move(*before), code::Code::from_string(edited, language));
    h.run("unique named locals");
    h.run("residual resolution");
    const auto broken = h.violations(true);
    EXPECT_TRUE(broken.empty()) << entry.path() << ": " << (broken.empty() ? "" : broken.front());
  }
}

// The whole pipeline, invariants checked after every step: a function
// edited in several places stays paired, its edits come out as updates.
TEST(ResidualPhase, EditsInsideAFunctionAreUpdates) {
  const char* before_text =
      "static int clamp(int v, int lo, int hi) {\n  if (v < lo) return lo;\n  return v;\n}\n"
      "int sum(const int *xs, int n) {\n  int total = 0;\n  for (int i = 0; i < n; i++) {\n"
      "    total += xs[i];\n  }\n  printf(\"sum %d\\n\", total);\n  return total;\n}\n";
  const char* after_text =
      "static int clamp(int v, int lo, int hi) {\n  if (v < lo) return lo;\n  return v;\n}\n"
      "int sum(const int *xs, int count) {\n  int total = 0;\n  for (int i = 0; i < count; i++) {\n"
      "    total += xs[i];\n  }\n  printf(\"total %d\\n\", total);\n  return total;\n}\n";
  const auto before = code::Code::from_string(before_text, Language::C);
  const auto after = code::Code::from_string(after_text, Language::C);
  const Diff d = on_pipeline_stack(
      [&] { return run_finish_phase(run_pending_phase(before, after, {}, check_step), check_step); });
  const code::ASTMetadata& am = *after.metadata.ast;
  const NodeId sum_before = test_support::find_node(before, "function_definition", {}, 1);
  const NodeId sum_after = test_support::find_node(after, "function_definition", {}, 1);
  ASSERT_EQ(d.ast->before_to_after.get(sum_before), sum_after);
  EXPECT_EQ(d.ast->mappings.at({sum_before, sum_after}).kind, MappingKind::Match);
  struct Edit {
    const char* kind;
    const char* before;
    const char* after;
    std::size_t count;
  } edits[] = {{"identifier", "n", "count", 2}, {"string_content", "sum %d", "total %d", 1}};
  for (const Edit& e : edits) {
    for (std::size_t i = 0; i < e.count; ++i) {
      const NodeId b = test_support::find_node(before, e.kind, e.before, i);
      const auto found = d.ast->mapping_for_node(b);
      ASSERT_TRUE(found) << e.before;
      EXPECT_EQ(found->second.kind, MappingKind::Update) << e.before;
      EXPECT_EQ(am.node_metadata.at(found->first).text, e.after);
    }
  }
}

}  // namespace
}  // namespace diff::apted::common::residual
