/*
 * Exercises one CodeViewer panel without drawing it: range lookup, cursor placement, vertical
 * movement, scrolling, the mapping between screen cells and text, and search. Each test loads text
 * through panel(), sets the fields it depends on and checks the resulting state. Columns in
 * cursors and ranges are byte offsets, while scrolling, the sticky column and screen cells count
 * display columns, so many cases use tabs, wide or multi-byte characters.
 */
#include <gtest/gtest.h>

#include "tui/components/diff_viewer.h"

namespace tui::components::diff_viewer {
namespace {

using diff::text::render_options::TextOperation;

// A TextRange is written as start line, start column, end line, end column, with the end
// exclusive. The default destination is an empty range at the origin.
RangeMatch range(TextRange source, TextOperation op = TextOperation::Update, TextRange destination = {}) {
  return {source, destination, op};
}

CodeViewer panel(std::string text, std::uint16_t height = 10) {
  CodeViewer v;
  v.load_text(std::nullopt, std::move(text));
  v.height = height;
  return v;
}

TEST(CodeViewerState, RangeAtTakesTheLatestStartOnly) {
  CodeViewer v = panel("0123456789abc\nxyz\n");
  // The expected results are positions in this list, not in the sorted order the viewer keeps
  // internally.
  v.load_ranges({range({0, 0, 0, 10}), range({0, 2, 0, 4}), range({1, 0, 1, 2}), range({1, 0, 1, 3}),
                 range({0, 11, 0, 11})});
  struct Case {
    std::size_t line, column;
    std::optional<std::size_t> found;
  };
  const Case cases[] = {
      {0, 3, 1},             // the inner of two nested ranges
      {0, 6, std::nullopt},  // inner has ended; the outer is not tried
      {0, 4, std::nullopt},  // exclusive end
      {0, 0, 0},
      {1, 2, 3},             // equal starts: the wider one
      {0, 11, std::nullopt}, // an empty range is never found
  };
  for (const Case& c : cases) EXPECT_EQ(v.range_at(c.line, c.column), c.found) << c.line << ":" << c.column;
}

TEST(CodeViewerState, LoadRangesPutsTheCursorOnTheFirstNonEmptyRange) {
  CodeViewer v = panel("aaaa\nbbbb\ncccc\n");
  v.top = 2;
  v.search_matches = {{0, 0, 0, 1}};
  // By position the empty range at 1:2 comes first and is skipped, so the cursor goes to 1:3. An
  // Identical range counts as well as a change.
  v.load_ranges({range({2, 1, 2, 3}), range({1, 2, 1, 2}), range({1, 3, 1, 4}, TextOperation::Identical)});
  EXPECT_EQ(v.cursor(), (Cursor{1, 3}));
  EXPECT_EQ(v.top, 2u);  // the scroll position is the caller's
  EXPECT_TRUE(v.search_matches.empty());
  // With nothing but empty ranges the cursor falls back to the origin.
  v.load_ranges({range({1, 2, 1, 2})});
  EXPECT_EQ(v.cursor(), (Cursor{0, 0}));
}

TEST(CodeViewerState, ReplaceRangesKeepsTheReadingPosition) {
  CodeViewer v = panel("a\nb\nc\n");
  v.set_cursor_position(2, 1);
  v.top = 1;
  v.search_matches = {{0, 0, 0, 1}};
  v.cross_highlight = TextRange{0, 0, 0, 1};
  // The cursor, scroll position and matches refer to the text, which has not changed; the cross
  // highlight came from the old ranges and is dropped.
  v.replace_ranges({range({0, 0, 0, 1})});
  EXPECT_EQ(v.cursor(), (Cursor{2, 1}));
  EXPECT_EQ(v.top, 1u);
  EXPECT_EQ(v.search_matches.size(), 1u);
  EXPECT_FALSE(v.cross_highlight);
}

TEST(CodeViewerState, SetCursorPositionClampsToCharacters) {
  struct Case {
    std::size_t line, column;
    Cursor at;
  };
  // In the first line the two-byte character fills bytes 1 and 2, so column 2 falls back to 1, and
  // column 9 is cut to the length, 4.
  const Case cases[] = {{0, 2, {0, 1}}, {0, 9, {0, 4}}, {7, 1, {1, 1}}};
  for (const Case& c : cases) {
    CodeViewer v = panel("a\u00f1b\nxy\n");
    v.set_cursor_position(c.line, c.column);
    EXPECT_EQ(v.cursor(), c.at) << c.line << ":" << c.column;
  }
  CodeViewer empty = panel("");
  empty.set_cursor_position(3, 3);
  EXPECT_EQ(empty.cursor(), (Cursor{0, 0}));
}

TEST(CodeViewerState, VerticalMovesKeepTheColumnAndAvoidBlanks) {
  CodeViewer v = panel("0123456789abcdef\nabc\n0123456789abcdef\n      x = 1\n\t\tend   \n     \n");
  v.set_cursor_position(0, 12);
  struct Step {
    long delta;
    Cursor at;
  };
  // The steps run on one viewer, each starting where the last one ended, so they also show that
  // column 12 is remembered across shorter lines.
  const Step steps[] = {
      {1, {1, 3}},   // short line: its end
      {1, {2, 12}},  // back to column 12
      {1, {3, 11}},  // past the content: its last character's end
      {1, {4, 5}},   // tabs reach column 8; the content ends at byte 5
      {1, {5, 5}},   // an all-blank line: limited to its length
      {-5, {0, 12}},
  };
  for (const Step& s : steps) {
    v.move_cursor_vertical(s.delta);
    EXPECT_EQ(v.cursor(), s.at) << s.delta;
  }
  EXPECT_EQ(v.sticky_col, 12u);
  // Placing the cursor directly forgets column 12; the next vertical move remembers column 0
  // instead.
  v.set_cursor_position(3, 0);
  EXPECT_FALSE(v.sticky_col);
  v.move_cursor_vertical(-1);
  v.move_cursor_vertical(1);
  EXPECT_EQ(v.cursor(), (Cursor{3, 6}));  // never in the indentation
}

TEST(CodeViewerState, RevealKeepsTheCursorInView) {
  CodeViewer v = panel(std::string(30, '\n') + std::string(40, 'x') + "\n", 5);
  v.viewport_width = 10;
  v.set_cursor_position(30, 25);
  EXPECT_EQ(v.top, 26u);
  EXPECT_EQ(v.left, 16u);
  v.set_cursor_position(2, 0);
  EXPECT_EQ(v.top, 2u);
  EXPECT_EQ(v.left, 0u);
}

TEST(CodeViewerState, ScreenCellsMapToTextPositions) {
  CodeViewer v = panel("a\tb\u4e2dc\nxy\n", 5);
  const term::Rect area{10, 3, 20, 5};  // gutter of 2
  struct Case {
    std::uint16_t x, y;
    Cursor at;
  };
  // Text starts at x = 12. The tab covers display columns 1 to 3, the wide character 5 and 6, and
  // the last letter is at display column 7, byte 6.
  const Case cases[] = {
      {12, 3, {0, 0}}, {13, 3, {0, 1}}, {15, 3, {0, 1}},  // inside the tab
      {16, 3, {0, 2}}, {18, 3, {0, 3}},                     // right half of the wide character
      {19, 3, {0, 6}}, {25, 3, {0, 7}},                     // past the end
      {10, 4, {1, 0}}, {12, 9, {1, 0}},                     // gutter; below the text
  };
  for (const Case& c : cases) EXPECT_EQ(v.text_position_at(area, c.x, c.y), c.at) << c.x << "," << c.y;
  v.set_cursor_position(0, 3);
  // Byte 3 is display column 5, so x is 10 + 2 + 5 = 17. Scrolled left by 6, that column is out of
  // view.
  EXPECT_EQ(v.cursor_screen_position(area), (term::Position{17, 3}));
  v.left = 6;
  EXPECT_FALSE(v.cursor_screen_position(area));
}

TEST(CodeViewerState, FindMatchesIsSmartCaseAndOverlapping) {
  CodeViewer v = panel("aaaa\nAbc abc ABC\n\u00c9t\u00e9 \u00e9T\u00c9\n");
  struct Case {
    std::string query;
    std::vector<TextRange> matches;
  };
  // A query without capitals matches any case, and one with a capital matches exactly. Ends are
  // byte offsets, so a two-byte letter followed by "t" spans three.
  const Case cases[] = {
      {"", {}},
      {"aa", {{0, 0, 0, 2}, {0, 1, 0, 3}, {0, 2, 0, 4}}},
      {"abc", {{1, 0, 1, 3}, {1, 4, 1, 7}, {1, 8, 1, 11}}},
      {"Abc", {{1, 0, 1, 3}}},
      {"\u00e9t", {{2, 0, 2, 3}, {2, 6, 2, 9}}},
      {"\u00c9t", {{2, 0, 2, 3}}},
      {"a.c", {}},  // taken literally
  };
  for (const Case& c : cases) EXPECT_EQ(v.find_matches(c.query), c.matches) << c.query;
}

}  // namespace
}  // namespace tui::components::diff_viewer
