/*
 * Runs the "multi-maps" step on small C sources and checks which nodes end up grouped. The step
 * needs one copy already paired and the other not, so the diff tests first call seed to pair the
 * trees by hand as earlier passes would. They then inspect the groups, the two direction maps and
 * the harness's list of violations. The last test needs no diff: it parses one source and checks
 * the ancestor kinds directly.
 */
#include "diff/solve_multi_maps.h"

#include <gtest/gtest.h>

#include "diff/late_pass_test_util.h"

namespace diff {
namespace {

using code::Language;

// The tag differs from MultiMaps, so a pair written by the step under test can be told from a
// seeded one.
constexpr ASTMapping kMatch{MappingOrigin::Tag::ResolveForest, 0, MappingKind::Match};

// The C function's header and body paired, and the first `expression`
// statement of each side paired with the other's (the copy an earlier
// pass found); with `same_if`, the first if statements and their
// conditions and then-blocks too.
void seed(PassHarness& h, bool same_if = false) {
  auto pair_statement = [&] {
    const NodeId b = h.before_node("expression_statement");
    const NodeId a = h.after_node("expression_statement");
    // Equal hashes let the whole subtrees be paired, children included. For g(a, c) against g(a,
    // b) just the two statement nodes are paired, and what lies below stays undecided.
    if (h.before_meta().node_hash.at(b) == h.after_meta().node_hash.at(a)) {
      h.pair_identical(b, a);
    } else {
      h.diff().add_mapping(b, a, kMatch);
    }
  };
  h.diff().add_mapping(h.before_at(0), h.after_at(0), kMatch);
  h.diff().add_mapping(h.before_node("function_definition"), h.after_node("function_definition"), kMatch);
  h.pair_identical(h.before_node("primitive_type"), h.after_node("primitive_type"));
  h.pair_identical(h.before_node("function_declarator"), h.after_node("function_declarator"));
  h.diff().add_mapping(h.before_node("compound_statement"), h.after_node("compound_statement"), kMatch);
  if (same_if) {
    h.diff().add_mapping(h.before_node("if_statement"), h.after_node("if_statement"), kMatch);
    h.pair_identical(h.before_node("if"), h.after_node("if"));
    h.pair_identical(h.before_node("parenthesized_expression"), h.after_node("parenthesized_expression"));
    // Index 0 is the function body paired above, so index 1 is the then-block.
    h.diff().add_mapping(h.before_node("compound_statement", {}, 1), h.after_node("compound_statement", {}, 1), kMatch);
  }
  pair_statement();
}

constexpr const char* kOnce = "void f(int c) {\n  g(a, b);\n}\n";
// Both copies read exactly like the statement in kOnce, so swapping the two sources turns a copy
// being made into two copies being merged.
constexpr const char* kBranches = "void f(int c) {\n  if (c) {\n    g(a, b);\n  } else {\n    g(a, b);\n  }\n}\n";

TEST(MultiMaps, AStatementCopiedIntoBothBranchesIsOneGroupNodeByNode) {
  for (const bool merged : {false, true}) {
    PassHarness h(Language::C, merged ? kBranches : kOnce, merged ? kOnce : kBranches);
    seed(h);
    h.run("multi-maps");
    const NodeId once = merged ? h.after_node("expression_statement") : h.before_node("expression_statement");
    const NodeId first = merged ? h.before_node("expression_statement") : h.after_node("expression_statement");
    // The seed paired the occurrence with the first copy; this second one is still unpaired when
    // the step starts.
    const NodeId second = merged ? h.before_node("expression_statement", {}, 1) : h.after_node("expression_statement", {}, 1);
    // es, call, g, argument_list, (, a, ",", b, ), ";": one group each.
    ASSERT_EQ(h.diff().groups.size(), 10u) << merged;
    // The statement's group is expected first, ahead of those of the nodes below it.
    const NodeGroup& outer = h.diff().groups.front();
    EXPECT_EQ(merged ? outer.after : outer.before, std::vector<NodeId>{once});
    EXPECT_EQ(merged ? outer.before : outer.after, (std::vector<NodeId>{first, second}));
    // The map read is the one keyed by the side with two copies. There both copies can name the
    // same partner, while the opposite map has a single entry for the occurrence.
    const DirectionMap& copies = merged ? h.diff().before_to_after : h.diff().after_to_before;
    EXPECT_EQ(copies.get(second), once);
    EXPECT_EQ(h.diff().mapping_for_node(second)->second,
              (ASTMapping{MappingOrigin::Tag::MultiMaps, 0, MappingKind::Identical}));
    EXPECT_EQ(h.violations(), std::vector<std::string>{}) << merged;
    // The step for leftovers runs next and must treat the second copy as decided instead of
    // reporting it as new.
    h.run("unresolved nodes");
    EXPECT_EQ(h.violations(true), std::vector<std::string>{}) << merged;
    EXPECT_NE(h.diff().mapping_for_node(second)->second.kind, MappingKind::Insert);
  }
}

// Below the copies, a node of the paired copy that an earlier pass paired
// elsewhere keeps that pair: grouping it would leave the pair half-linked.
TEST(MultiMaps, ChildrenPairedElsewhereKeepTheirPairs) {
  PassHarness h(Language::C, "void f(int a) {\n  g(a, b);\n}\n",
                "void f(int a) {\n  if (a) {\n    g(a, b);\n  } else {\n    g(a, b);\n  }\n}\n");
  seed(h);
  const NodeId parameter = h.before_node("identifier", "a");
  const NodeId used = h.before_node("identifier", "a", 1);
  // The after side holds four nodes reading `a`: 0 is the parameter, 1 the if condition, 2 the
  // argument in the first copy and 3 the one in the second.
  const NodeId copied = h.after_node("identifier", "a", 2);
  // Both nodes about to be paired crosswise give up their seeded partners first, so neither ends
  // up with two.
  h.diff().remove_match_mapping(parameter, h.after_node("identifier", "a"));
  h.diff().remove_match_mapping(used, copied);
  h.diff().add_mapping(parameter, copied, kMatch);
  h.run("multi-maps");
  // One fewer than the ten nodes of the statement: `a` forms no group, while its siblings and
  // parents still do.
  EXPECT_EQ(h.diff().groups.size(), 9u);
  EXPECT_EQ(h.diff().before_to_after.get(parameter), copied);
  EXPECT_EQ(h.diff().after_to_before.get(copied), parameter);
  EXPECT_FALSE(h.diff().before_group.contains(used));
  EXPECT_EQ(h.violations(), std::vector<std::string>{});
}

TEST(MultiMaps, CopiesThatAreNoBranchCopiesStayApart) {
  struct Case {
    const char* name;
    const char* before;
    const char* after;
    bool same_if;
  };
  // The short statement `g;` has three nodes (the statement, g and the semicolon) against ten for
  // `g(a, b);`. In the last case the seed pairs the first before statement, so the equal one in h
  // stays free and could itself be the partner of the extra copy.
  const Case cases[] = {
      {"both in one branch", kOnce, "void f(int c) {\n  if (c) {\n    g(a, b);\n    g(a, b);\n  }\n}\n", false},
      {"the paired copy did not move", "void f(int c) {\n  if (c) {\n    g(a, b);\n  }\n}\n", kBranches, true},
      {"fewer than five nodes", "void f(int c) {\n  g;\n}\n", "void f(int c) {\n  if (c) {\n    g;\n  } else {\n    g;\n  }\n}\n", false},
      // The copies read g(a, b); the occurrence they were paired with does not.
      {"the paired copy's partner reads differently", "void f(int c) {\n  g(a, c);\n}\n", kBranches, false},
      {"an unpaired equal on the other side", "void f(int c) {\n  g(a, b);\n}\nvoid h() {\n  g(a, b);\n}\n", kBranches, false},
  };
  for (const Case& c : cases) {
    PassHarness h(Language::C, c.before, c.after);
    // The second case alone has an if on both sides, so it alone can ask for the ifs to be paired.
    seed(h, c.same_if);
    h.run("multi-maps");
    EXPECT_TRUE(h.diff().groups.empty()) << c.name;
  }
}

// The innermost branch of if / else if / else if reads as "an elif of an if".
TEST(MultiMaps, NestingReadsAnElseIfChainAsOneElif) {
  const code::Code code = code::Code::from_string(
      "void f(int c) {\n  if (c) {\n  } else if (c > 1) {\n  } else if (c > 2) {\n    g();\n  }\n}\n", Language::C);
  const auto& meta = *code.metadata.ast;
  // The source has a single expression statement, so the order in which the loop meets the nodes
  // does not matter.
  code::NodeId call = 0;
  for (const auto& [id, record] : meta.node_metadata)
    if (record.kind == "expression_statement") call = id;
  // The ifs testing c > 1 and c > 2 fold into the one "elif"; the if testing c stays a separate
  // entry, and the list ends at the function, leaving out the root.
  EXPECT_EQ(solve_multi_maps::nesting(call, meta),
            (std::vector<std::string_view>{"compound_statement", "elif", "if_statement", "compound_statement", "function_definition"}));
}

}  // namespace
}  // namespace diff
