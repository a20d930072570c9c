/*
 * Draws a CodeViewer into an in-memory terminal buffer and compares the cells with rows written
 * out by hand. The draw helper reduces the buffer to two views of the same cells: their text and
 * one paint letter per cell. Tests set the viewer's public fields (top, left, height, ranges,
 * matches, selection) directly instead of sending input, so the expected rows follow from those
 * fields and the buffer size alone. Wherever text is loaded, the gutter takes the first columns of
 * a row, and column numbers in the expectations include it.
 */
#include <gtest/gtest.h>

#include "tui/components/diff_viewer.h"
#include "tui/term_color.h"

namespace tui::components::diff_viewer {
namespace {

using diff::text::render_options::TextOperation;

// Built on first use and then shared. Drawing and the expected colours both read this one palette,
// so a paint letter can be found by comparing colours for equality.
const theme::OverlayPalette& kPalette() {
  static const theme::OverlayPalette p = theme::palette(theme::OverlayTheme::Dracula);
  return p;
}

struct Drawn {
  std::vector<std::string> text;
  // One letter per cell: the background's use, R for reversed, . for none.
  std::vector<std::string> paint;
};

// The viewer comes in by const reference, yet draw_panel still records viewport_width on it, which
// the gutter test reads back afterwards.
Drawn draw(const CodeViewer& v, std::uint16_t width, std::uint16_t height, bool focused = true,
           bool node_highlight = false) {
  term::Buffer buffer(term::Rect{0, 0, width, height});
  draw_panel(buffer, buffer.area(), v, kPalette(), focused, node_highlight);
  const std::pair<term::Color, char> keys[] = {
      {to_term(kPalette().insert_bg), 'I'},  {to_term(kPalette().delete_bg), 'D'},
      {to_term(kPalette().move_bg), 'M'},    {to_term(kPalette().update_bg), 'U'},
      {to_term(kPalette().search_bg), 'S'},  {to_term(kPalette().cross_highlight_bg), 'X'},
  };
  Drawn out{buffer.rows(), {}};
  for (std::uint16_t y = 0; y < height; ++y) {
    std::string row;
    for (std::uint16_t x = 0; x < width; ++x) {
      const term::Cell& cell = buffer.at(x, y);
      char c = '.';
      for (const auto& [colour, key] : keys) c = cell.bg == colour ? key : c;
      // Tested after the backgrounds, so a reversed cell shows as R whatever colour lies under it.
      if (cell.modifiers.bits & term::Modifiers::kReversed) c = 'R';
      row += c;
    }
    out.paint.push_back(row);
  }
  return out;
}

// The height is set by hand because draw_panel stops at the viewer's own height, not only at the
// end of the buffer.
CodeViewer panel(std::string text, std::uint16_t height = 5) {
  CodeViewer v;
  v.load_text(std::nullopt, std::move(text));
  v.height = height;
  return v;
}

TEST(DrawPanel, GutterFitsTheLastLineNumber) {
  // The newline at the end starts no tenth line: the gutter is one digit and a space, where ten
  // lines would need three cells.
  CodeViewer nine = panel("1\n2\n3\n4\n5\n6\n7\n8\n9\n", 10);
  EXPECT_EQ(gutter_width(nine), 2);
  EXPECT_EQ(draw(nine, 6, 1).text, (std::vector<std::string>{"1 1   "}));
  CodeViewer ten = panel("a\nb\nc\nd\ne\nf\ng\nh\ni\nj\n", 10);
  ten.top = 8;
  EXPECT_EQ(draw(ten, 6, 2).text, (std::vector<std::string>{" 9 i  ", "10 j  "}));
  EXPECT_EQ(ten.viewport_width, 3);

  // Without lines there is no gutter, and the text area gets all six columns.
  CodeViewer empty = panel("");
  EXPECT_EQ(gutter_width(empty), 0);
  EXPECT_EQ(draw(empty, 6, 1).text, (std::vector<std::string>{"      "}));
  EXPECT_EQ(empty.viewport_width, 6);
}

TEST(DrawPanel, ControlsTakeNoCellAndTabsReachTheNextStop) {
  struct Case {
    std::string line;
    std::string row;
  };
  // Tab stops lie every four columns of the text, not of the panel: after "ab" a tab fills two
  // cells, at the start of a line four. In the first case the literal is split because b is a hex
  // digit and would otherwise become part of the \x07 escape.
  const Case cases[] = {
      {"a\x1b[2J\x07" "b", "1 a[2Jb    "},
      {"ab\tc", "1 ab  c    "},
      {"\tx", "1     x    "},
      {"e\u0301\u0085z", "1 e\u0301z       "},  // the accent stays on its letter
      {"\u0301z", "1 z        "},               // a mark with no letter before it is dropped
  };
  for (const Case& c : cases) {
    EXPECT_EQ(draw(panel(c.line), 11, 1).text[0], c.row) << c.line;
  }
}

TEST(DrawPanel, HorizontalWindowHasEllipsisMarks) {
  struct Case {
    std::string line;
    std::size_t left;
    std::uint16_t width;
    std::string row;
  };
  // The one-digit gutter takes two columns, so a width of 10 leaves 8 for text. With left at 3 the
  // window is "3456789a", and the marks replace its first and last characters. Where a mark covers
  // half of a wide character, the other half turns blank.
  const Case cases[] = {
      {"0123456789abcdef", 3, 10, "1 …456789…"},
      {"01234567", 0, 10, "1 01234567"},    // exactly as wide: no mark
      {"012345678", 0, 10, "1 0123456…"},
      {"ab\u4e2dd", 2, 10, "1 … d     "},   // wide character cut at the left
      {"ab\u4e2dd", 0, 6, "1 ab …"},        // and at the right
      {"\tx", 2, 6, "1 … x "},             // a tab clipped to what shows
  };
  for (const Case& c : cases) {
    CodeViewer v = panel(c.line);
    v.left = c.left;
    EXPECT_EQ(draw(v, c.width, 1).text[0], c.row) << c.line << " from " << c.left;
  }
}

TEST(DrawPanel, RangesPaintTheirBytesAndMiddleRowsStopAtTheContent) {
  CodeViewer v = panel("ab cd  \nxy   \nzzzz\n");
  // A range reads as start line, start column, end line, end column, with the end column left out.
  // The update therefore covers "cd" but not the spaces after it, all of "xy", and the first two
  // letters of "zzzz". The identical range leaves no paint.
  v.load_ranges({{{0, 3, 2, 2}, {0, 0, 0, 0}, TextOperation::Update},
                 {{2, 3, 2, 4}, {0, 0, 0, 0}, TextOperation::Identical}});
  const Drawn d = draw(v, 9, 4, false);
  EXPECT_EQ(d.paint, (std::vector<std::string>{".....UU..", "..UU.....", "..UU.....", "........."}));
}

// With cursor emphasis the whole range under the cursor would be X, but the search match repaints
// "c" and the selection reverses "d", giving XXSR after the two gutter cells. Without focus only
// the counterpart "b" turns X, and the rest of the range keeps its own colour.
TEST(DrawPanel, LaterLayersWin) {
  struct Case {
    const char* name;
    bool focused;
    bool node_highlight;
    TextOperation op;
    std::string paint;
  };
  // The cursor sits at (0, 0) inside a range over "abcd"; a search match
  // covers "c", the selection "d", the counterpart highlight "b".
  const Case cases[] = {
      {"plain", true, false, TextOperation::Move, "..MMSR"},
      {"cursor emphasis", true, true, TextOperation::Move, "..XXSR"},
      {"identical is never emphasised", true, true, TextOperation::Identical, "....SR"},
      {"counterpart when not focused", false, true, TextOperation::Delete, "..DXSR"},
      {"no counterpart without node highlight", false, false, TextOperation::Delete, "..DDSR"},
  };
  for (const Case& c : cases) {
    CodeViewer v = panel("abcd\n");
    v.load_ranges({{{0, 0, 0, 4}, {0, 0, 0, 0}, c.op}});
    v.search_matches = {{0, 2, 0, 3}};
    v.selection = TextRange{0, 3, 0, 4};
    v.cross_highlight = TextRange{0, 1, 0, 2};
    EXPECT_EQ(draw(v, 6, 1, c.focused, c.node_highlight).paint[0], c.paint) << c.name;
  }
}

TEST(DrawPanel, SyntaxColoursComeFromTheStyledLines) {
  CodeViewer v = panel("ab\n");
  const term::Color red = term::Color::rgb(200, 0, 0);
  // Replaces the styled lines by hand: "a" carries a colour and "b" none, so "b" must fall back to
  // the overlay's foreground. Cells 2 and 3 hold the two letters, after the gutter.
  v.highlighted = {term::Line({term::Span("a", term::fg(red)), term::Span("b")})};
  v.load_ranges({{{0, 1, 0, 2}, {0, 0, 0, 0}, TextOperation::Insert}});
  term::Buffer buffer(term::Rect{0, 0, 4, 1});
  draw_panel(buffer, buffer.area(), v, kPalette(), true, false);
  EXPECT_EQ(buffer.at(2, 0).fg, red);
  EXPECT_EQ(buffer.at(3, 0).fg, to_term(kPalette().overlay_fg));
  EXPECT_EQ(buffer.at(3, 0).bg, to_term(kPalette().insert_bg));
}

TEST(DrawPanel, OnlyLinesInTheViewportAreDrawn) {
  // The buffer has three rows but the viewer only two, so the last row stays blank although it is
  // inside the buffer.
  CodeViewer v = panel("a\nb\nc\n", 2);
  v.top = 1;
  EXPECT_EQ(draw(v, 3, 3).text, (std::vector<std::string>{"2 b", "3 c", "   "}));
  // At height 0 not even a line number is drawn.
  v.height = 0;
  EXPECT_EQ(draw(v, 3, 1).text, (std::vector<std::string>{"   "}));
}

}  // namespace
}  // namespace tui::components::diff_viewer
