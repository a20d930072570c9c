#include "diff/text/summary.h"

#include <gtest/gtest.h>

#include "code/code.h"
#include "diff/nodes.h"
#include "diff/diff.h"
#include "diff/node_cache.h"
#include "diff/text/comment_only_scan.h"
#include "diff/text/plain_text_diff.h"
#include "testing/node_finder.h"

namespace diff::text::summary {
namespace {

using render_options::RangeMatch;
using render_options::TextOperation;
using List = std::vector<RangeMatch>;

RangeMatch entry(std::size_t sl, std::size_t sc, std::size_t el, std::size_t ec, TextOperation op) {
  return {{sl, sc, el, ec}, {0, 0, 0, 0}, op};
}

TEST(WhitespaceStrippedEqual, Cases) {
  EXPECT_TRUE(whitespace_stripped_equal("", ""));
  EXPECT_TRUE(whitespace_stripped_equal("  a b\n", "ab"));
  EXPECT_TRUE(whitespace_stripped_equal("a\xe3\x80\x80" "b", "a\tb"));  // ideographic space
  EXPECT_FALSE(whitespace_stripped_equal("ab", "abc"));
  EXPECT_FALSE(whitespace_stripped_equal("a b", "b a"));
  EXPECT_FALSE(whitespace_stripped_equal("", "x"));
}

TEST(SummarizeDiff, Cases) {
  constexpr auto kId = TextOperation::Identical;
  constexpr auto kMove = TextOperation::Move;
  constexpr auto kUpd = TextOperation::Update;
  constexpr auto kIns = TextOperation::Insert;
  constexpr auto kDel = TextOperation::Delete;
  constexpr auto kUnset = TextOperation::NotYetSet;
  struct Case {
    const char* name;
    const char* before;
    const char* after;
    List before_list, after_list;
    std::optional<DiffSummary> want;
  } cases[] = {
      {"equal", "a\n", "a\n", {entry(0, 0, 1, 0, kIns)}, {}, DiffSummary::NoChanges},
      {"indentation", "f()\n  x\n", "f()\n\tx\n", {entry(1, 0, 1, 2, kDel)}, {}, DiffSummary::WhitespaceOnly},
      {"new file", "", "a\n", {}, {entry(0, 0, 1, 0, kIns)}, DiffSummary::NewFile},
      {"deleted file", "a\n", "", {entry(0, 0, 1, 0, kDel), entry(0, 0, 0, 0, kUnset)}, {}, DiffSummary::DeletedFile},
      {"moved only", "a\nb\n", "b\na\n", {entry(0, 0, 1, 0, kMove), entry(1, 0, 2, 0, kId)},
       {entry(1, 0, 2, 0, kMove)}, DiffSummary::RefactorMovedOnly},
      {"moved and renamed", "a\nb\n", "b\nc\n", {entry(0, 0, 1, 0, kMove), entry(1, 0, 2, 0, kUpd)}, {}, std::nullopt},
      {"insert beside identical", "a\n", "a\nb\n", {entry(0, 0, 1, 0, kId)}, {entry(1, 0, 2, 0, kIns)}, std::nullopt},
      {"nothing colored", "a\n", "b\n", {}, {}, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(summarize_diff(c.before, c.after, c.before_list, c.after_list), c.want) << c.name;
  }
}

TEST(SummarizeDiff, LineDiffOfANewFile) {
  auto d = plain_text_diff::plain_text_line_diff("", "one\ntwo\n");
  auto s = summarize_diff("", "one\ntwo\n", d.before, d.after);
  ASSERT_TRUE(s.has_value());
  EXPECT_EQ(summary_name(*s), "new_file");
}

TEST(LineOperations, RowsCoveredByEntries) {
  using Ops = std::vector<TextOperation>;
  constexpr auto I = TextOperation::Identical;
  constexpr auto M = TextOperation::Move;
  constexpr auto U = TextOperation::Update;
  constexpr auto D = TextOperation::Delete;
  // A Move ending at column 0 of row 5 leaves row 5 alone.
  EXPECT_EQ(line_operations(List{entry(3, 0, 5, 0, M)}, 7), (Ops{I, I, I, M, M, I, I}));
  // An end column above 0 takes the end row; later entries win; empty and
  // Identical entries change nothing; nothing is written past the last row.
  EXPECT_EQ(line_operations(List{entry(0, 2, 1, 1, U), entry(1, 0, 1, 3, D), entry(0, 1, 0, 1, M),
                                 entry(0, 0, 2, 0, I), entry(2, 0, 9, 4, M)},
                            3),
            (Ops{U, D, M}));
  EXPECT_EQ(line_operations(List{entry(0, 0, 1, 0, D)}, 0), Ops{});
}

}  // namespace
}  // namespace diff::text::summary

namespace diff::text::summary::is_comment_only_diff {
namespace {

using test_support::find_node;

TEST(IsCommentOrInsideComment, OwnKindOrAncestor) {
  auto js = code::Code::from_string("/* a */ let x = 1; // b\n", code::Language::JavaScript);
  ASSERT_TRUE(js.metadata.ast.has_value());
  const auto& tree = *js.metadata.ast;
  const code::NodeId comment = find_node(js, "comment");
  ASSERT_NE(comment, 0u);
  EXPECT_TRUE(is_comment_or_inside_comment(comment, tree));
  EXPECT_FALSE(is_comment_or_inside_comment(find_node(js, "identifier"), tree));
  EXPECT_FALSE(is_comment_or_inside_comment(tree.root(), tree));
  EXPECT_FALSE(is_comment_or_inside_comment(0, tree));
}

TEST(IsCommentOrInsideComment, NodeBelowACommentNode) {
  // Rust's doc comments are comment nodes with children of other kinds.
  auto rust = code::Code::from_string("/// docs here\nfn f() {}\n", code::Language::Rust);
  ASSERT_TRUE(rust.metadata.ast.has_value());
  const auto& tree = *rust.metadata.ast;
  const code::NodeId comment = find_node(rust, "line_comment");
  ASSERT_NE(comment, 0u);
  const auto& children = tree.node_metadata.at(comment).children;
  ASSERT_FALSE(children.empty());
  for (code::NodeId child : children) {
    EXPECT_FALSE(nodes::is_comment(tree.node_metadata.at(child).kind));
    EXPECT_TRUE(is_comment_or_inside_comment(child, tree));
  }
}

}  // namespace
}  // namespace diff::text::summary::is_comment_only_diff

namespace diff::text::summary::is_comment_only_diff {
namespace {

bool comment_only(std::string_view before_text, std::string_view after_text) {
  const code::Code before = code::Code::from_string(before_text, code::Language::C);
  const code::Code after = code::Code::from_string(after_text, code::Language::C);
  const Diff diff = Diff::from_code_with_config(before, after, {});
  const NodeCache cache = NodeCache::build(before, after);
  const Scan b = scan(before.tree.root_node(), *diff.ast, cache, *before.metadata.ast,
                      before.text, after.text);
  const Scan a = scan(after.tree.root_node(), *diff.ast, cache, *after.metadata.ast,
                      after.text, before.text);
  return is_comment_only_diff::comment_only(b, a);
}

TEST(CommentOnlyScan, ChangesInCommentsOnly) {
  constexpr std::string_view kBefore =
      "/* the total\n   of all */\nint sum(int a, int b) {\n  // add them\n  return a + b;\n}\n";
  struct Case {
    const char* name;
    std::string_view after;
    bool comment_only;
  };
  const Case cases[] = {
      {"block and line comment edited",
       "/* the sum\n   of both */\nint sum(int a, int b) {\n  // add both\n  return a + b;\n}\n", true},
      {"and one statement changed",
       "/* the sum\n   of both */\nint sum(int a, int b) {\n  // add both\n  return a - b;\n}\n", false},
      {"code change only",
       "/* the total\n   of all */\nint sum(int a, int b) {\n  // add them\n  return b + a;\n}\n", false},
      {"nothing changed", kBefore, false},
  };
  for (const Case& c : cases) EXPECT_EQ(comment_only(kBefore, c.after), c.comment_only) << c.name;
}

}  // namespace
}  // namespace diff::text::summary::is_comment_only_diff
