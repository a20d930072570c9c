/*
 * Checks the layout splitter and the widgets by drawing into small in-memory buffers and comparing
 * whole rows as strings, trailing blanks included. Styles do not show in those strings, so they
 * are checked on single cells through at(x, y). The list test draws twice with one ListState,
 * because render writes the scroll offset back into it. Wrapping is also tested directly through
 * wrap_line, without a buffer.
 */
#include <gtest/gtest.h>

#include "common/term/block.h"
#include "common/term/clear.h"
#include "common/term/layout.h"
#include "common/term/list.h"
#include "common/term/paragraph.h"
#include "common/term/table.h"

namespace term {
namespace {

using Rows = std::vector<std::string>;

TEST(Layout, SplitsByLengthMinAndPercentage) {
  struct Case {
    std::uint16_t total;
    std::vector<Constraint> constraints;
    std::vector<std::uint16_t> want;
  };
  using C = Constraint;
  // Each set of wanted sizes adds up to its total. A minimum takes what the lengths leave, 20 - 2
  // = 18, and wins when space runs out, so 1 splits into 1 and 0. Two equal minimums share 5 as 3
  // and 2, whereas two halves of 81 give 40 and 41. Of two lengths that do not fit, the first
  // takes all 3.
  const Case cases[] = {
      {20, {C::min(1), C::length(2)}, {18, 2}},
      {1, {C::min(1), C::length(2)}, {1, 0}},
      {10, {C::length(1), C::min(1)}, {1, 9}},
      {100, {C::percentage(30), C::percentage(70)}, {30, 70}},
      {81, {C::percentage(50), C::percentage(50)}, {40, 41}},
      {80, {C::length(10), C::min(1)}, {10, 70}},
      {5, {C::min(1), C::min(1)}, {3, 2}},
      {3, {C::length(4), C::length(4)}, {3, 0}},
  };
  for (const Case& c : cases) {
    const auto rects = split(Rect{2, 3, 50, c.total}, Direction::Vertical, c.constraints);
    std::vector<std::uint16_t> got;
    // Starts at the rectangle's own y; each part must then begin where the one before ended, with
    // no gap or overlap.
    std::uint16_t y = 3;
    for (const Rect& r : rects) {
      got.push_back(r.height);
      EXPECT_EQ(r.y, y);
      EXPECT_EQ(r.x, 2);
      y = static_cast<std::uint16_t>(y + r.height);
    }
    EXPECT_EQ(got, c.want) << c.total;
  }
  const auto cols = split(Rect{0, 0, 41, 1}, Direction::Horizontal, {C::length(20), C::length(1), C::min(0)});
  // The third column starts at 20 + 1 = 21 and takes the remaining 41 - 21 = 20 cells.
  EXPECT_EQ(cols[2], (Rect{21, 0, 20, 1}));
}

TEST(Block, PlainAndRoundedBordersWithTitle) {
  Buffer b(Rect{0, 0, 8, 3});
  Block::bordered().titled(" Hi ").render(b.area(), b);
  EXPECT_EQ(b.rows(), (Rows{"┌ Hi ──┐", "│      │", "└──────┘"}));
  EXPECT_EQ(Block::bordered().inner(b.area()), (Rect{1, 1, 6, 1}));
  Buffer r(Rect{0, 0, 4, 2});
  Block::bordered(BorderType::Rounded).titled("long title").render(r.area(), r);
  // Four columns leave two between the corners, so the title is cut to "lo".
  EXPECT_EQ(r.rows(), (Rows{"╭lo╮", "╰──╯"}));
}

TEST(Block, CentredTitle) {
  Buffer b(Rect{0, 0, 10, 1});
  Block blk;
  blk.borders = Borders::kTop;
  blk.title = Line("ab");
  blk.title_alignment = Alignment::Center;
  blk.render(b.area(), b);
  // With only a top border there are no corners, so the title is centred over all ten cells: (10 -
  // 2) / 2 = 4 on either side.
  EXPECT_EQ(b.rows(), Rows{"────ab────"});
}

TEST(Paragraph, CutAlignedAndScrolled) {
  Buffer b(Rect{0, 0, 6, 3});
  Paragraph p;
  p.text = Text::raw("left\ncentre line\nr");
  p.text.lines[1].alignment = Alignment::Center;
  p.text.lines[2].alignment = Alignment::Right;
  p.render(b.area(), b);
  // The centred line is wider than the six cells, so it is cut from its start as a left-aligned
  // one would be.
  EXPECT_EQ(b.rows(), (Rows{"left  ", "centre", "     r"}));

  Buffer s(Rect{0, 0, 4, 1});
  p.text = Text::raw("one\nabcdef");
  p.scroll_y = 1;
  p.scroll_x = 2;
  p.render(s.area(), s);
  // scroll_y skips the line "one" and scroll_x the cells "ab".
  EXPECT_EQ(s.rows(), Rows{"cdef"});
}

TEST(Paragraph, WrapsAtBlanksWithAndWithoutTrimming) {
  struct Case {
    const char* text;
    std::uint16_t width;
    bool trim;
    Rows want;
  };
  // A blank that still fits stays at the row's end, as in "the quick ", which is exactly 10 cells;
  // one that does not fit, as after "indented", is dropped even without trimming. A word wider
  // than the row is broken. Width 3 holds only one two-cell character.
  const Case cases[] = {
      {"the quick brown fox", 10, false, {"the quick ", "brown fox"}},
      {"abcdefghij", 4, false, {"abcd", "efgh", "ij"}},
      {"  indented text", 8, true, {"indented", "text"}},
      {"  indented text", 8, false, {"  ", "indented", "text"}},
      {"世界世界", 3, false, {"世", "界", "世", "界"}},
  };
  for (const Case& c : cases) {
    Rows got;
    for (const auto& row : wrap_line(Line(c.text), c.width, c.trim)) {
      std::string s;
      for (const Grapheme& g : row) s += g.symbol;
      got.push_back(s);
    }
    EXPECT_EQ(got, c.want) << c.text;
  }
}

TEST(Paragraph, BlockAndWrappedScroll) {
  Buffer b(Rect{0, 0, 7, 4});
  Paragraph p;
  p.text = Text::raw("aa bb cc dd");
  p.block = Block::bordered();
  p.wrap = Wrap{};
  p.scroll_y = 1;
  p.render(b.area(), b);
  // The border leaves 5 by 2 cells, where the text wraps into "aa bb" and "cc dd". scroll_y counts
  // wrapped rows, so the first of these is skipped.
  EXPECT_EQ(b.rows(), (Rows{"┌─────┐", "│cc dd│", "│     │", "└─────┘"}));
}

TEST(List, MarksTheSelectedRowAndKeepsItInView) {
  List list;
  for (const char* s : {"one", "two", "three", "four"}) list.items.push_back(ListItem{Line(s), {}});
  list.highlight_symbol = "-> ";
  list.highlight_style = Style{}.with(Modifiers::kReversed);
  ListState state{3, 0};
  Buffer b(Rect{0, 0, 8, 2});
  list.render(b.area(), b, state);
  // Index 3 has to be the last of two visible rows, which makes the first one 3 - 2 + 1 = 2.
  EXPECT_EQ(state.offset, 2u);
  EXPECT_EQ(b.rows(), (Rows{"   three", "-> four "}));
  EXPECT_TRUE(b.at(0, 1).modifiers.has(Modifiers::kReversed));
  EXPECT_FALSE(b.at(0, 0).modifiers.has(Modifiers::kReversed));
  state.selected = 0;
  b.reset();
  list.render(b.area(), b, state);
  // Index 0 lies above the stored offset of 2, so the view moves back up.
  EXPECT_EQ(b.rows(), (Rows{"-> one  ", "   two  "}));
}

TEST(Table, HeaderColumnsAndBottomMargins) {
  Table t;
  t.header = Row{{Line("[Key]"), Line("[Action]")}, Style{}.with(Modifiers::kBold), 1};
  t.rows.push_back(Row{{Line("q, esc"), Line("quit")}, {}, 1});
  t.rows.push_back(Row{{Line("MODE: ALL")}, {}, 0});
  t.widths = {Constraint::length(6), Constraint::length(8)};
  Buffer b(Rect{0, 0, 15, 5});
  t.render(b.area(), b);
  // The columns take 6 + 1 + 8 = 15 cells, the 1 being the gap between them. The bottom margins of
  // the header and of the first row give the two blank lines, and "MODE: ALL" is cut to its 6-cell
  // column.
  EXPECT_EQ(b.rows(), (Rows{"[Key]  [Action]", "               ", "q, esc quit    ", "               ",
                            "MODE:          "}));
  EXPECT_TRUE(b.at(0, 0).modifiers.has(Modifiers::kBold));
  EXPECT_FALSE(b.at(0, 2).modifiers.has(Modifiers::kBold));
}

TEST(Clear, BlanksTheAreaAndSplitWideCharacters) {
  Buffer b(Rect{0, 0, 6, 1});
  b.set_string(0, 0, "世界xy", Style{}.with_bg(Color::indexed(4)));
  // Cells 1 and 2 are the right half of the first wide character and the left half of the second.
  // Half a character cannot be shown, so both go entirely and cells 0 to 3 are blank.
  clear(Rect{1, 0, 2, 1}, b);
  EXPECT_EQ(b.rows(), Rows{"    xy"});
  EXPECT_EQ(b.at(1, 0).bg, Color::reset());
}

}  // namespace
}  // namespace term
