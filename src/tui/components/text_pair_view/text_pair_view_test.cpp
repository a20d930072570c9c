/*
 * Feeds the view ready-made coloured diff texts, draws it into small buffers and checks the screen
 * rows, the scroll position and the status line. A draw lays the text out for the pane's width;
 * keys then move top over those wrapped rows, and the next draw or status call shows the result.
 * Keys do nothing until a draw has made that layout, so the cases draw first. The last cases go
 * through create instead and check by which kind of diff a pair was handled.
 */
#include "tui/components/text_pair_view/text_pair_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tui/theme/sandbox_test_util.h"

namespace tui::components::text_pair_view {
namespace {

using term::KeyCode;
using term::KeyEvent;

// Ten lines; changes on lines 3 and 8 (0-based 2 and 7).
TextPairView ten_lines() {
  std::string text;
  for (int i = 0; i < 10; ++i) {
    text += i == 2 ? "\x1b[31m- two\x1b[0m\n" : i == 7 ? "x \x1b[32m+ seven\x1b[0m\n" : "line " + std::to_string(i) + "\n";
  }
  return TextPairView("diffed as Test", text, "b", "a");
}

// The buffer is exactly as large as the area, so the returned rows are the whole pane with its
// borders: row 0 is the top border and row 1 the first text row.
std::vector<std::string> drawn(TextPairView& view, term::Rect area, std::string_view title = "") {
  term::Buffer buffer(area);
  view.draw(buffer, area, title);
  return buffer.rows();
}

TEST(TextPairView, NoKeyIsUsedBeforeTheFirstDrawAndTheStatusIsTheLabel) {
  TextPairView view = ten_lines();
  EXPECT_FALSE(view.handle_key(KeyEvent::chr('J')));
  EXPECT_FALSE(view.handle_key(KeyEvent::key(KeyCode::PageDown)));
  EXPECT_EQ(view.status(), "diffed as Test");
  drawn(view, {0, 0, 20, 6});
  // The change count already reads 1 of 2 at row 1, although the first change is on row 3.
  EXPECT_EQ(view.status(), "diffed as Test · row 1/10 · change 1/2 (J/K next/previous change, PgDn/PgUp)");
}

TEST(TextPairView, KeysMoveTopBetweenChangesAndPages) {
  struct Case {
    std::size_t from;
    KeyEvent key;
    // Tells whether the view took the key, not whether it moved: J at 7 stays at 7 and is still
    // used.
    bool used;
    std::size_t to;
  };
  // J takes the first change row after top and K the last one before it. PageDown may go on until
  // only the last row is left, so 8 + 4 stops at 9. Capital letters count even with other
  // modifiers held; small ones are left to the caller.
  const std::vector<Case> cases = {
      {0, KeyEvent::chr('J'), true, 2},
      {2, KeyEvent::chr('J'), true, 7},
      {7, KeyEvent::chr('J'), true, 7},  // no change below: stays
      {9, KeyEvent::chr('K'), true, 7},
      {7, KeyEvent::chr('K'), true, 2},
      {2, KeyEvent::chr('K'), true, 0},  // no change above: to the top
      {1, KeyEvent::chr('K'), true, 0},
      {0, KeyEvent::key(KeyCode::PageDown), true, 4},  // height 4
      {8, KeyEvent::key(KeyCode::PageDown), true, 9},
      {5, KeyEvent::key(KeyCode::PageUp), true, 1},
      {3, KeyEvent::key(KeyCode::PageUp), true, 0},
      {0, KeyEvent::chr('J', term::Mods::kShift | term::Mods::kControl), true, 2},
      {3, KeyEvent::chr('j'), false, 3},
      {3, KeyEvent::chr('k'), false, 3},
      {3, KeyEvent::key(KeyCode::Down), false, 3},
  };
  for (const Case& c : cases) {
    // At height 1 PageDown steps single rows; the same width keeps the
    // layout when the pane grows to height 4.
    TextPairView view = ten_lines();
    // Three rows minus two borders leave one text row, hence the single steps.
    drawn(view, {0, 0, 20, 3});
    for (std::size_t i = 0; i < c.from; ++i) view.handle_key(KeyEvent::key(KeyCode::PageDown));
    drawn(view, {0, 0, 20, 6});
    // Checks the preparation itself, so a wrong start is not mistaken for a wrong key.
    ASSERT_EQ(view.top(), c.from);
    EXPECT_EQ(view.handle_key(c.key), c.used) << c.from;
    EXPECT_EQ(view.top(), c.to) << c.from;
  }
}

TEST(TextPairView, DrawsTheVisibleRowsInTheirColoursInsideATitledBlock) {
  TextPairView view = ten_lines();
  view.handle_key(KeyEvent::chr('J'));  // no layout yet: not used
  term::Buffer buffer({0, 0, 14, 5});
  view.draw(buffer, {0, 0, 14, 5}, "m.txt");
  EXPECT_EQ(buffer.rows(), (std::vector<std::string>{
                               "┌m.txt───────┐",
                               "│line 0      │",
                               "│line 1      │",
                               "│- two       │",
                               "└────────────┘",
                           }));
  // Column 1 is the first cell inside the left border, and row 3 is the third text row, "- two".
  EXPECT_EQ(buffer.at(1, 3).fg, term::Color::named(term::Named::Red));
  EXPECT_EQ(buffer.at(1, 1).fg, term::Color::reset());
  EXPECT_TRUE(view.handle_key(KeyEvent::chr('J')));
  EXPECT_EQ(drawn(view, {0, 0, 14, 5})[1], "│- two       │");
  EXPECT_EQ(view.status(), "diffed as Test · row 3/10 · change 1/2 (J/K next/previous change, PgDn/PgUp)");
}

TEST(TextPairView, WrapsByDisplayWidthAndRewrapsWhenNarrowed) {
  // A wide character that would pass the edge starts the next row; a tab
  // takes one cell; a line of nothing still takes a row.
  TextPairView view("l", "ab中文\x1b[33mcd\x1b[0m\n\nx\ty\n", "", "");
  // Five cells fit inside the borders. "ab中" takes four, and 文 needs two more, so the fifth cell
  // stays blank and 文 opens the next row.
  EXPECT_EQ(drawn(view, {0, 0, 7, 8}), (std::vector<std::string>{
                                             "┌─────┐",
                                             "│ab中 │",
                                             "│文cd │",
                                             "│     │",
                                             "│x y  │",
                                             "│     │",
                                             "│     │",
                                             "└─────┘",
                                         }));
  // Two rows for the first line and one for each of the other two; the final newline adds none.
  EXPECT_EQ(view.row_count(), 4u);
  EXPECT_EQ(view.status(), "l · row 1/4 · change 1/1 (J/K next/previous change, PgDn/PgUp)");

  TextPairView wide = ten_lines();
  drawn(wide, {0, 0, 20, 3});
  for (int i = 0; i < 9; ++i) wide.handle_key(KeyEvent::key(KeyCode::PageDown));
  ASSERT_EQ(wide.top(), 9u);
  // At width 3 the ten lines take 21 rows: top keeps its row number.
  drawn(wide, {0, 0, 5, 3});
  // Eight lines of six cells take two rows each, "- two" takes two and "x + seven", with nine
  // cells, three: 16 + 2 + 3.
  EXPECT_EQ(wide.row_count(), 21u);
  EXPECT_EQ(wide.top(), 9u);
  // Widened again, top is lowered to the last row.
  for (int i = 0; i < 20; ++i) wide.handle_key(KeyEvent::key(KeyCode::PageDown));
  drawn(wide, {0, 0, 20, 3});
  EXPECT_EQ(wide.row_count(), 10u);
  EXPECT_EQ(wide.top(), 9u);
}

// Cases that call create run under this fixture; the ones above build the view straight from diff
// text and need none.
class TextPairViewCreate : public theme::ConfigSandbox {};

TEST_F(TextPairViewCreate, LabelsSayHowThePairWasDiffed) {
  const std::string before = "int a;\nint gone;\n", after = "int a;\nint added(void);\n";
  TextPairView c = TextPairView::create("m.c", before, after);
  EXPECT_EQ(c.label(), "diffed as C");
  EXPECT_EQ(c.before_text(), before);
  EXPECT_EQ(c.after_text(), after);
  // The headless stacked text: its section headings and coloured changes.
  ASSERT_FALSE(c.lines().empty());
  EXPECT_EQ(c.lines()[0], (PieceLine{{"=== before: m.c ==="}}));
  // Looks through all lines because the position of the change is not part of the rule; once set,
  // the flag stays set.
  bool green = false;
  for (const PieceLine& line : c.lines()) {
    for (const Piece& piece : line) green |= piece == Piece{"(void)", Colour::Green};
  }
  EXPECT_TRUE(green);

  EXPECT_EQ(TextPairView::create("notes.qqq", "one\n", "two\n").label(), "diffed by lines (no grammar)");
}

TEST_F(TextPairViewCreate, OnlyTextsOverTheLimitGoToTheLineDiff) {
  // Both strings are one long line without a newline, and they differ by a single byte around the
  // limit.
  const std::string at_limit(kMaxSyntaxBytes, 'a');
  const std::string over_limit(kMaxSyntaxBytes + 1, 'a');
  // One text over the limit is enough, as the other is a single letter. The size reason is given
  // even though this name has no grammar either.
  TextPairView over = TextPairView::create("big.qqq", "a", over_limit);
  EXPECT_EQ(over.label(), "diffed by lines (too large to diff by syntax)");
  ASSERT_FALSE(over.lines().empty());
  EXPECT_EQ(over.lines()[0], (PieceLine{{"=== before ==="}}));
  // Exactly at the limit the size check lets the pair through, and only the missing grammar sends
  // it to the line diff.
  EXPECT_EQ(TextPairView::create("big.qqq", "a", at_limit).label(), "diffed by lines (no grammar)");
}

}  // namespace
}  // namespace tui::components::text_pair_view
