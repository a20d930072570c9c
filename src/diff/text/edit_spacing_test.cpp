/*
 * Tests the Move or Identical verdict mostly through the whole range walk: each test parses two
 * small texts, seeds a few pairs by hand and reads the dump of the before side. Parents are paired
 * with kModified where a rule looks at them. The expected verdicts thus depend on exact rows and
 * columns, so changing a sample text can send a case down another branch of decide_move. The last
 * two tests call only_occurrence_of and row_pair directly.
 */
#include "diff/text/edit_spacing.h"

#include <gtest/gtest.h>

#include "diff/text/ranges_test_util.h"

namespace diff::text {
namespace {

using render_options::RenderOptions;
using render_options::TextOperation;
using Tag = MappingOrigin::Tag;

// For ancestors: it pairs two nodes without calling them identical, so the walk goes on to their
// children.
const ASTMapping kModified{Tag::HashMatch, 1, MappingKind::Match};

RenderOptions displaced(bool on) {
  RenderOptions options;
  options.paint_displaced_moves = on;
  return options;
}

// The before side's ranges, with the roots paired so that the walk goes
// below them and only what is seeded paints.
std::string walk_before(PassHarness& h, const RenderOptions& options) {
  // Adds the root pair only if the test has not mapped the root itself.
  if (!h.diff().mapping_for_node(h.before_at(0))) {
    h.diff().add_mapping(h.before_at(0), h.after_at(0), kModified);
  }
  return testing::dump(
      walk_ranges(h.before(), h.after(), h.diff(), h.cache(), true, options, {}), h.before().text);
}

TEST(MoveDetection, SingleRowShifts) {
  struct Case {
    std::string name, before, after;
    std::string off, on;  // verdicts with displaced moves off and on
  };
  // In the second case text changes on both sides of "bar", and it stays only because it is unique
  // in both rows. In the third, "bar);" is a common suffix of 5 characters, which covers the node
  // on both sides, so even painted displaced moves leave it Identical. The long row has a unique
  // "bar" too, but exceeds the limit of 2000 and is not searched.
  const Case cases[] = {
      {"unchanged", "x(foo(bar));\n", "x(foo(bar));\n", "Identical", "Identical"},
      {"edits on both sides, unique on its row", "x(foo(bar));\n", "x(zz(bar, 1));\n", "Identical",
       "Move"},
      {"only text before it", "x(bar);\n", "x(zz, bar);\n", "Identical", "Identical"},
      {"not unique on its row", "x(foo(bar), bar);\n", "x(zz(bar, 1), bar);\n", "Move", "Move"},
      {"a row longer than the uniqueness limit",
       "x(" + std::string(2000, 'q') + ", foo(bar));\n",
       "x(" + std::string(2000, 'q') + ", zz(bar, 1));\n", "Move", "Move"},
  };
  for (const Case& c : cases) {
    for (bool on : {false, true}) {
      PassHarness h(code::Language::C, c.before, c.after);
      h.pair_identical(h.before_node("identifier", "bar"), h.after_node("identifier", "bar"));
      const std::string out = walk_before(h, displaced(on));
      // The verdict is the first word of the dump. If nothing was painted, find gives npos and the
      // verdict is empty, which matches no expectation.
      const std::string verdict = out.substr(0, out.find(' '));
      EXPECT_EQ(verdict, on ? c.on : c.off) << c.name << (on ? ", on" : ", off") << "\n" << out;
    }
  }
}

TEST(MoveDetection, RowsRenumberedByLinesAbove) {
  // The parent is paired on rows that lines added above shifted; only a
  // node that also changed row within its parent has moved.
  struct Case {
    std::string name, before, after;
    bool pair_parents;
    std::string off, on;
  };
  // In the first case "bar" and its argument list share a row on both sides, 0 and 0 against 2 and
  // 2, so the offsets agree. In the third the list opens on row 1 and "bar" stands on row 2, so
  // offset 0 meets 1. The last keeps its row but fails on the second "bar".
  const Case cases[] = {
      {"same row of its paired parent", "x(foo(bar));\n", "y;\nz;\nx(zz(bar, 1));\n", true,
       "Identical", "Move"},
      {"parent not paired", "x(foo(bar));\n", "y;\nz;\nx(zz(bar, 1));\n", false, "Move",
       "Move"},
      {"another row of its paired parent", "x(foo(bar));\n", "y;\nx(zz(\nbar, 1));\n", true,
       "Move", "Move"},
      {"not unique on its row", "x(foo(bar), bar);\n", "y;\nx(zz(bar, 1), bar);\n", true,
       "Move", "Move"},
  };
  for (const Case& c : cases) {
    for (bool on : {false, true}) {
      PassHarness h(code::Language::C, c.before, c.after);
      const NodeId bar = h.before_node("identifier", "bar");
      const NodeId after_bar = h.after_node("identifier", "bar");
      h.pair_identical(bar, after_bar);
      if (c.pair_parents) {
        // The direct parents are paired, because keeps_its_row looks one level up and no further;
        // the root pair does not help here.
        h.diff().add_mapping(*h.before_meta().parents.get(bar), *h.after_meta().parents.get(after_bar),
                             kModified);
      }
      const std::string out = walk_before(h, displaced(on));
      const std::string verdict = out.substr(0, out.find(' '));
      EXPECT_EQ(verdict, on ? c.on : c.off) << c.name << (on ? ", on" : ", off") << "\n" << out;
    }
  }
}

TEST(MoveDetection, MultiRowNodes) {
  struct Case {
    std::string name, before, after;
    bool map_parents;
    std::string verdict;
  };
  // The first two cases differ only in the parents' mapping: when displaced moves are painted, the
  // later rows are compared only under mapped parents. The next two keep start row 0, so neither a
  // new end column nor a new start column makes a Move. In the last, the start goes from 0:8 to
  // 1:10 and the end column from 4 to 8, so the ranges cannot read the same.
  const Case cases[] = {
      {"first row gained text, rows below unchanged", "int x = f(\n  1);\n",
       "\nint xy = f(\n  1);\n", true, "Identical"},
      {"the same without the parents mapped", "int x = f(\n  1);\n", "\nint xy = f(\n  1);\n",
       false, "Move"},
      {"re-indented in place", "int x = f(1,\n  2);\n", "int x = f(1,\n      2);\n", false,
       "Identical"},
      {"re-indented, start column changed on its row", "int x = f(1,\n  2);\n",
       "int xy = f(1,\n      2);\n", false, "Identical"},
      {"re-indented, start row and column changed", "int x = f(1,\n  2);\n",
       "\n  int x = f(1,\n      2);\n", true, "Move"},
  };
  for (const Case& c : cases) {
    PassHarness h(code::Language::C, c.before, c.after);
    h.pair_identical(h.before_node("call_expression"), h.after_node("call_expression"));
    if (c.map_parents) {
      h.diff().add_mapping(h.before_node("init_declarator"), h.after_node("init_declarator"),
                           kModified);
    }
    const std::string out = walk_before(h, {});
    EXPECT_EQ(out.substr(0, out.find(' ')), c.verdict) << c.name << "\n" << out;
  }
}

TEST(MoveDetection, MultiRowNodeEndingTheText) {
  // The call runs to the end of a last line without a line feed, so its end
  // lies on the row after the text; that row reads the same on both sides.
  PassHarness h(code::Language::JavaScript, "let x = f(\n  1)", "\nlet xy = f(\n  1)");
  h.pair_identical(h.before_node("call_expression"), h.after_node("call_expression"));
  // Without this pair the later rows would not be compared when displaced moves are painted, and
  // the call, shifted from 0:8 to 1:9, would be a Move.
  h.diff().add_mapping(h.before_node("variable_declarator"), h.after_node("variable_declarator"),
                       kModified);
  EXPECT_EQ(walk_before(h, {}), "Identical 0:8-2:0 \"f(\\n  1)\" -> 1:9-3:0\n");
}

TEST(MoveDetection, PartnerBeforeTheLastPlacedOne) {
  // Swapped functions: the second one's partner comes before the first's.
  PassHarness h(code::Language::C, "int a() {\n}\nint b() {\n}\n", "int b() {\n}\nint a() {\n}\n");
  h.pair_identical(h.before_node("function_definition", {}, 0),
                   h.after_node("function_definition", {}, 1));
  h.pair_identical(h.before_node("function_definition", {}, 1),
                   h.after_node("function_definition", {}, 0));
  // The first function is Identical and sets the partner range to 2:0-4:0. The second one's
  // partner starts at 0:0, ahead of that, so it is the one painted Move.
  EXPECT_EQ(walk_before(h, {}),
            "Identical 0:0-2:0 \"int a() {\\n}\\n\" -> 2:0-4:0\n"
            "Move 2:0-4:0 \"int b() {\\n}\\n\" -> 0:0-2:0\n");

  // Single-row nodes are Move this way only when they run to their row's end.
  PassHarness calls(code::Language::C, "a();\nb();\n", "b();\na();\n");
  calls.pair_identical(calls.before_node("call_expression", {}, 0),
                       calls.after_node("call_expression", {}, 1));
  calls.pair_identical(calls.before_node("call_expression", {}, 1),
                       calls.after_node("call_expression", {}, 0));
  // These calls end before the semicolon, on the row they start on, so the order check does not
  // apply; both keep column 0 and stay Identical.
  EXPECT_EQ(walk_before(calls, {}),
            "Identical 0:0-0:3 \"a()\" -> 1:0-1:3\n"
            "Identical 1:0-1:3 \"b()\" -> 0:0-0:3\n");
  PassHarness rows(code::Language::C, "a();\nb();\n", "b();\na();\n");
  rows.pair_identical(rows.before_node("expression_statement", {}, 0),
                      rows.after_node("expression_statement", {}, 1));
  rows.pair_identical(rows.before_node("expression_statement", {}, 1),
                      rows.after_node("expression_statement", {}, 0));
  // A statement takes in its line feed and ends at column 0 of the next row, which brings the
  // order check into play.
  EXPECT_EQ(walk_before(rows, {}),
            "Identical 0:0-1:0 \"a();\\n\" -> 1:0-2:0\n"
            "Move 1:0-2:0 \"b();\\n\" -> 0:0-1:0\n");
}

TEST(MoveDetection, ClosingBracketFollowsItsMovedOpener) {
  const std::string before = "x = (a,\n  b);\n", after = "y();\n  x = (a,\n  bb);\n";
  struct Case {
    std::string name;
    bool pair_opener;
    bool on;
    std::string expected;
  };
  // "(" goes from column 4 to 6 between rows that share no text at their start, so it is a Move
  // when displaced moves are painted. ")" lies in the common suffix of "  b);" and "  bb);" and
  // would stay on its own; it moves only because its opener is among the moved nodes. An unpaired
  // opener gets no verdict and never enters that set.
  const Case cases[] = {
      {"opener moved", true, true,
       "Move 0:4-0:5 \"(\" -> 1:6-1:7\nMove 1:3-1:4 \")\" -> 2:4-2:5\n"},
      {"displaced moves off", true, false,
       "Identical 0:4-0:5 \"(\" -> 1:6-1:7\nIdentical 1:3-1:4 \")\" -> 2:4-2:5\n"},
      {"opener not painted", false, true, "Identical 1:3-1:4 \")\" -> 2:4-2:5\n"},
  };
  for (const Case& c : cases) {
    PassHarness h(code::Language::C, before, after);
    if (c.pair_opener) h.pair_identical(h.before_node("("), h.after_node("(", {}, 1));
    // Index 1 skips the brackets of the added "y()" call, on this side as for the opener.
    h.pair_identical(h.before_node(")"), h.after_node(")", {}, 1));
    EXPECT_EQ(walk_before(h, displaced(c.on)), c.expected) << c.name;
  }
}

TEST(MoveDetection, OriginsThatAreNeverMoves) {
  struct Case {
    MappingOrigin origin;
    bool reindent_moves;
    TextOperation expected;
  };
  // The texts are the same swapped functions throughout, so the geometry says Move for the second
  // one and only its origin and the option can change that. The HashMatch row shows that turning
  // the option off does not affect other origins.
  const Case cases[] = {
      {Tag::HashMatch, false, TextOperation::Move},
      {Tag::NestedConditionCollapse, true, TextOperation::Move},
      {Tag::NestedConditionCollapse, false, TextOperation::Identical},
      {Tag::RewrappedSubtrees, false, TextOperation::Identical},
      {Tag::HeritageClauseGrowth, true, TextOperation::Identical},
  };
  for (const Case& c : cases) {
    PassHarness h(code::Language::C, "int a() {\n}\nint b() {\n}\n",
                  "int b() {\n}\nint a() {\n}\n");
    h.pair_identical(h.before_node("function_definition", {}, 0),
                     h.after_node("function_definition", {}, 1));
    h.pair_identical(h.before_node("function_definition", {}, 1),
                     h.after_node("function_definition", {}, 0), c.origin);
    RenderOptions options;
    options.paint_reindent_only_moves = c.reindent_moves;
    const std::string out = walk_before(h, options);
    // The second dump line belongs to "b", the function with the origin under test; "a" is on the
    // first.
    const std::string second = out.substr(out.find('\n') + 1);
    EXPECT_EQ(second.substr(0, second.find(' ')), render_options::operation_name(c.expected))
        << fmt::format("{}", c.origin) << "\n" << out;
  }
}

TEST(MoveDetection, SwappedNeighboursInPlaceStayApart) {
  PassHarness h(code::Language::C, "int a() {\n}\nint b() {\n}\n", "int b() {\n}\nint a() {\n}\n");
  h.pair_identical(h.before_node("function_definition", {}, 0),
                   h.after_node("function_definition", {}, 1));
  h.pair_identical(h.before_node("function_definition", {}, 1),
                   h.after_node("function_definition", {}, 0), Tag::HeritageClauseGrowth);
  // The two ranges touch on the before side and are both Identical, yet their partners lie in
  // reverse order. One joined range could not name a destination for both, so two lines must
  // remain.
  EXPECT_EQ(walk_before(h, {}),
            "Identical 0:0-2:0 \"int a() {\\n}\\n\" -> 2:0-4:0\n"
            "Identical 2:0-4:0 \"int b() {\\n}\\n\" -> 0:0-2:0\n");
}

TEST(MoveDetection, OnlyOccurrence) {
  using node_uniquely_placed_on_its_row::only_occurrence_of;
  struct Case {
    std::u32string row, run;
    std::optional<std::size_t> expected;
  };
  // In "aaa" the run "aa" matches at 0 and at 1, and the overlap counts as a repeat. In the last
  // row "t" is at index 1 although a two-byte character in UTF-8 precedes it, as positions are
  // characters.
  const Case cases[] = {
      {U"abc", U"bc", 1}, {U"abcab", U"ab", std::nullopt}, {U"aaa", U"aa", std::nullopt},
      {U"ab", U"abc", std::nullopt}, {U"abc", U"x", std::nullopt}, {U"\u00e9t\u00e9", U"t", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(only_occurrence_of(std::span<const char32_t>(c.row.data(), c.row.size()),
                                 std::span<const char32_t>(c.run.data(), c.run.size())),
              c.expected);
  }
}

TEST(MoveDetection, RowPairIsSharedForTheSameRows) {
  PassHarness h(code::Language::C, "ab x\ncd\n", "ab y\n");
  RangeWalk walk(h.before(), h.after(), h.diff(), h.cache(), true, {}, {});
  auto first = walk.row_pair(0, 0);
  EXPECT_EQ(first->prefix, 3u);
  EXPECT_EQ(first->suffix, 0u);
  // Compares pointers: the same pair object must come back, not an equal one.
  EXPECT_EQ(walk.row_pair(0, 0), first);
  // The after text has one row, its final line feed opening no second, so row 1 exists only on the
  // before side. A missing row gives a prefix of 0 instead of failing.
  auto missing = walk.row_pair(1, 1);
  EXPECT_TRUE(missing->walked_present);
  EXPECT_FALSE(missing->other_present);
  EXPECT_EQ(missing->prefix, 0u);
}

}  // namespace
}  // namespace diff::text
