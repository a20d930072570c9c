/*
 * Checks node_lines and indexed on small C sources with hand-built mappings. Most tests parse two
 * texts, map chosen subtrees with zip, and compare line pairs and classes; no diff algorithm runs,
 * so the expected values depend on the mapping alone. Supports count each anchored leaf once from
 * either side.
 */
#include "tui/headless/alignment/mapping.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tui::headless::alignment::mapping {
namespace {

using code::Language;

// Maps two subtrees of the same shape node for node.
void zip(diff::ASTDiff& diff, TSNode before, TSNode after) {
  diff.add_mapping(code::node_id(before), code::node_id(after), diff::ASTMapping{});
  // ASSERT_EQ leaves only the current call, so a shape mismatch fails the test but the caller
  // carries on with the next sibling.
  ASSERT_EQ(ts_node_child_count(before), ts_node_child_count(after));
  for (std::uint32_t i = 0; i < ts_node_child_count(before); ++i) {
    zip(diff, ts_node_child(before, i), ts_node_child(after, i));
  }
}

// The i-th top-level item of the source, such as a declaration or a function.
TSNode child(const code::Code& code, std::uint32_t i) {
  return ts_node_child(code.tree.root_node(), i);
}

NodeLines lines_of(const code::Code& before, const code::Code& after, const diff::ASTDiff& diff) {
  return node_lines(Trees::of(before, after), before.text, after.text, diff);
}

TEST(NodeLines, IdenticalTreesMatchEveryLineInPlace) {
  // Row 3 is empty and row 5 follows the final line feed, so both are Blank. Each declaration has
  // five leaves, which gives a support of 10.
  const std::string text = "/* a\n   b */\nint x = 1;\n\nint y = 2;\n";
  const code::Code before = code::Code::from_string(text, Language::C);
  const code::Code after = code::Code::from_string(text, Language::C);
  diff::ASTDiff diff;
  zip(diff, before.tree.root_node(), after.tree.root_node());
  const NodeLines lines = lines_of(before, after, diff);
  // The comment spans two rows and pairs both; each side's leaves count.
  EXPECT_EQ(lines.line_pairs, (std::vector<LinePair>{{0, 0, 2}, {1, 1, 2}, {2, 2, 10}, {4, 4, 10}}));
  const std::vector<LineClass> expected = {Matched{}, Matched{}, Matched{}, Blank{}, Matched{}, Blank{}};
  EXPECT_EQ(lines.before_classes, expected);
  EXPECT_EQ(lines.after_classes, expected);
}

TEST(NodeLines, SmallerSideOfAMoveIsMoved) {
  const code::Code before = code::Code::from_string(
      "int a(void) { return 1; }\nint b(void) { return 2; }\nint c(void) { return 3; }\n", Language::C);
  const code::Code after = code::Code::from_string(
      "int b(void) { return 2; }\nint c(void) { return 3; }\nint a(void) { return 1; }\n", Language::C);
  diff::ASTDiff diff;
  // The roots are mapped alone, because zip would pair their children by position and not by
  // function.
  diff.add_mapping(code::node_id(before.tree.root_node()), code::node_id(after.tree.root_node()), {});
  zip(diff, child(before, 0), child(after, 2));
  zip(diff, child(before, 1), child(after, 0));
  zip(diff, child(before, 2), child(after, 1));
  const NodeLines lines = lines_of(before, after, diff);
  // Functions b and c keep their order and together outweigh a, so they form the chain and a
  // counts as moved. Each function has ten leaves, hence 20.
  EXPECT_EQ(lines.line_pairs, (std::vector<LinePair>{{1, 0, 20}, {2, 1, 20}}));
  EXPECT_EQ(lines.before_classes, (std::vector<LineClass>{Moved{2}, Matched{}, Matched{}, Blank{}}));
  EXPECT_EQ(lines.after_classes, (std::vector<LineClass>{Matched{}, Matched{}, Moved{0}, Blank{}}));
}

TEST(NodeLines, AnchoredLeafOutranksAnUnmatchedOne) {
  const code::Code before = code::Code::from_string("int x;\n", Language::C);
  const code::Code after = code::Code::from_string("int q; int x;\nint z;\n", Language::C);
  diff::ASTDiff diff;
  diff.add_mapping(code::node_id(before.tree.root_node()), code::node_id(after.tree.root_node()), {});
  zip(diff, child(before, 0), child(after, 1));
  const NodeLines lines = lines_of(before, after, diff);
  EXPECT_EQ(lines.line_pairs, (std::vector<LinePair>{{0, 0, 6}}));
  EXPECT_EQ(lines.before_classes, (std::vector<LineClass>{Matched{}, Blank{}}));
  // Row 0 first gets Unmatched from "int q;" and is then raised to Matched by the anchored "int
  // x;". Row 1 has no anchored leaf to raise it.
  EXPECT_EQ(lines.after_classes, (std::vector<LineClass>{Matched{}, Unmatched{}, Blank{}}));
}

TEST(NodeLines, EditedBlockCommentPairsInnerRowsOnlyWhenAsLong) {
  struct Case {
    const char* after;
    std::vector<LinePair> pairs;
  };
  // With three rows on both sides the edited middle row still pairs as (1, 1). With four rows on
  // the after side only the first and last rows of the comment pair, and "int x;" moves down to
  // (3, 4).
  const std::vector<Case> cases = {
      {"/* a\n   q\n   c */\nint x;\n", {{0, 0, 2}, {1, 1, 2}, {2, 2, 2}, {3, 3, 6}}},
      {"/* a\n   q\n   r\n   c */\nint x;\n", {{0, 0, 2}, {2, 3, 2}, {3, 4, 6}}},
  };
  const code::Code before = code::Code::from_string("/* a\n   b\n   c */\nint x;\n", Language::C);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.after);
    const code::Code after = code::Code::from_string(c.after, Language::C);
    diff::ASTDiff diff;
    zip(diff, before.tree.root_node(), after.tree.root_node());
    EXPECT_EQ(lines_of(before, after, diff).line_pairs, c.pairs);
  }
}

TEST(NodeLines, LongTextsGiveTheSameLinesOnTwoThreads) {
  const std::string text = "int a(void) { return 1; }\nint b(void) { return 2; }\n";
  const code::Code before = code::Code::from_string(text, Language::C);
  const code::Code after = code::Code::from_string(text, Language::C);
  diff::ASTDiff diff;
  diff.add_mapping(code::node_id(before.tree.root_node()), code::node_id(after.tree.root_node()), {});
  // Maps only b, the second function before, onto the first function after, so the expected result
  // has both an unmatched and a matched line.
  zip(diff, child(before, 1), child(after, 0));
  // The trees are built once from the short text; the padded calls change only the text sizes
  // given to the parallel split.
  const Trees trees = Trees::of(before, after);
  // Padding without line feeds keeps the line counts and passes the threshold.
  const std::string padded = text + std::string(9000, ' ');
  EXPECT_EQ(node_lines(trees, padded, padded, diff), node_lines(trees, text, text, diff));
  EXPECT_EQ(node_lines(trees, text, text, diff).before_classes,
            (std::vector<LineClass>{Unmatched{}, Matched{}, Blank{}}));
}

TEST(NodeLines, IndexedTreesListSubtreesInPreorder) {
  const code::Code code = code::Code::from_string("int x;\n", Language::C);
  const Indexed side = indexed(code);
  // translation_unit > declaration > (int, x, ;)
  ASSERT_EQ(side.nodes.size(), 5u);
  // Index 0 is the root and 1 the declaration, both ending at 5; the three leaves each end one
  // past themselves.
  EXPECT_EQ(side.subtree_end, (std::vector<Index>{5, 5, 3, 4, 5}));
  for (Index i = 0; i < side.nodes.size(); ++i) EXPECT_EQ(side.find(code::node_id(side.nodes[i])), i);
  EXPECT_EQ(side.find(0), std::nullopt);
  // The same text parsed again has different node ids, so a lookup across trees must find nothing.
  const code::Code other = code::Code::from_string("int x;\n", Language::C);
  EXPECT_EQ(side.find(code::node_id(other.tree.root_node())), std::nullopt);
  EXPECT_TRUE(indexed(code::Code::from_string("x", Language::Unknown)).nodes.empty());
  // Without stored metadata the same preorder comes from metadata computed for it.
  const code::Code parsed = code::Code::parse_only("int x;\n", Language::C);
  const Indexed bare = indexed(parsed);
  EXPECT_EQ(bare.subtree_end, side.subtree_end);
  EXPECT_EQ(bare.find(code::node_id(parsed.tree.root_node())), 0u);
}

}  // namespace
}  // namespace tui::headless::alignment::mapping
