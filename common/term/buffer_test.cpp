/*
 * Text is written into small buffers and read back through rows() and at(), to check the returned
 * column, the symbols and the styles together. rows() gets nothing from covered cells, so a row
 * with wide characters has fewer symbols than columns, while a blank cell shows as a space. The
 * last test checks how two styles combine and then act on a cell.
 */
#include "common/term/buffer.h"

#include <gtest/gtest.h>

#include "common/term/text.h"

namespace term {
namespace {

using Rows = std::vector<std::string>;

TEST(Buffer, WritesTextAndStyle) {
  Buffer b(Rect{0, 0, 6, 2});
  const auto end = b.set_string(1, 0, "abc", Style{}.with_fg(Color::named(Named::Red)).with(Modifiers::kBold));
  EXPECT_EQ(end, 4);
  EXPECT_EQ(b.rows(), (Rows{" abc  ", "      "}));
  EXPECT_EQ(b.at(1, 0).fg, Color::named(Named::Red));
  EXPECT_TRUE(b.at(3, 0).modifiers.has(Modifiers::kBold));
  EXPECT_EQ(b.at(4, 0).fg, Color::reset());
}

TEST(Buffer, StopsAtTheEdgeAndTheLimit) {
  Buffer b(Rect{0, 0, 4, 1});
  EXPECT_EQ(b.set_string(2, 0, "xyz", {}), 4);
  EXPECT_EQ(b.rows(), Rows{"  xy"});
  // Limit 1 writes only column 0; column 1 keeps its blank and xy stays from the first call.
  EXPECT_EQ(b.set_stringn(0, 0, "abc", 1, {}), 1);
  EXPECT_EQ(b.rows(), Rows{"a xy"});
  // Outside the area nothing is written.
  EXPECT_EQ(b.set_string(0, 5, "q", {}), 0);
}

// Whatever a name holds, no byte that steers the terminal reaches a cell.
TEST(Buffer, ControlAndBidiCharactersBecomeReplacementCharacters) {
  struct Case {
    const char* text;
    Rows want;
  };
  // Rows are 5 cells, padded with spaces. The C1 literal is split because its hex escape would
  // take in the following 1 as one more digit.
  const Case cases[] = {
      {"a\x1b[Jb", {"a\uFFFD[Jb"}},
      {"x\u202Ey", {"x\uFFFDy  "}},
      {"\t\r\n", {"\uFFFD\uFFFD\uFFFD  "}},
      {"\xC2\x9B" "1", {"\uFFFD1   "}},  // C1 CSI
      {"\xFF" "z", {"\uFFFDz   "}},      // invalid UTF-8
  };
  for (const Case& c : cases) {
    Buffer b(Rect{0, 0, 5, 1});
    b.set_string(0, 0, c.text, {});
    EXPECT_EQ(b.rows(), c.want) << c.text;
  }
}

TEST(Buffer, WideCharactersTakeTwoCells) {
  Buffer b(Rect{0, 0, 5, 1});
  EXPECT_EQ(b.set_string(0, 0, "世界!", {}), 5);
  EXPECT_EQ(b.at(0, 0).symbol, "世");
  EXPECT_TRUE(b.at(1, 0).covered());
  EXPECT_EQ(b.rows(), Rows{"世界!"});
  // A wide character that does not fit whole is left out.
  Buffer narrow(Rect{0, 0, 3, 1});
  // The letter takes column 0 and the first wide character columns 1 and 2, so the second has no
  // room.
  EXPECT_EQ(narrow.set_string(0, 0, "a世界", {}), 3);
  EXPECT_EQ(narrow.rows(), Rows{"a世"});
}

TEST(Buffer, OverwritingHalfAWideCharacterBlanksTheOtherHalf) {
  Buffer b(Rect{0, 0, 4, 1});
  b.set_string(0, 0, "世界", {});
  b.set_string(1, 0, "x", {});  // right half of 世
  EXPECT_EQ(b.rows(), Rows{" x界"});
  // Column 3 was covered by the character that started at column 2, so it turns blank.
  b.set_string(2, 0, "y", {});  // left half of 界
  EXPECT_EQ(b.rows(), Rows{" xy "});
}

TEST(Buffer, ZeroWidthMarksJoinTheirBase) {
  Buffer b(Rect{0, 0, 3, 1});
  b.set_string(0, 0, "e\u0301f", {});
  EXPECT_EQ(b.at(0, 0).symbol, "e\u0301");
  EXPECT_EQ(b.at(1, 0).symbol, "f");
  // A flood of marks stays bounded.
  std::string flood = "a";
  for (int i = 0; i < 1000; ++i) flood += "\u0301";
  b.set_string(0, 0, flood, {});
  // One byte and 15 marks of 2 bytes make 31; a sixteenth mark would make 33 and is dropped.
  EXPECT_LE(b.at(0, 0).symbol.size(), 32u);
}

TEST(Buffer, LineSpansLayTheirStylesOverTheLines) {
  Buffer b(Rect{0, 0, 6, 1});
  Line line({Span("ab", fg(Color::named(Named::Green))), Span("cd")}, Style{}.with(Modifiers::kDim));
  // The first span uses 2 of the 3 columns, which leaves 1 for the second.
  b.set_line(0, 0, line, 3);
  EXPECT_EQ(b.rows(), Rows{"abc   "});
  EXPECT_EQ(b.at(0, 0).fg, Color::named(Named::Green));
  EXPECT_TRUE(b.at(0, 0).modifiers.has(Modifiers::kDim));
  EXPECT_EQ(b.at(2, 0).fg, Color::reset());
  EXPECT_TRUE(b.at(2, 0).modifiers.has(Modifiers::kDim));
  EXPECT_EQ(b.at(3, 0).symbol, " ");
}

TEST(Style, PatchedModifiersFollowTheLaterStyle) {
  const Style a = Style{}.with(Modifiers::kBold).without(Modifiers::kDim).with_fg(Color::indexed(3));
  const Style b = Style{}.with(Modifiers::kDim).without(Modifiers::kBold).with_bg(Color::rgb(1, 2, 3));
  const Style p = a.patched(b);
  EXPECT_EQ(p.fg, Color::indexed(3));
  EXPECT_EQ(p.bg, Color::rgb(1, 2, 3));
  EXPECT_EQ(p.add.bits, Modifiers::kDim);
  EXPECT_EQ(p.sub.bits, Modifiers::kBold);
  Cell c;
  c.modifiers.bits = Modifiers::kBold | Modifiers::kReversed;
  c.set_style(p);
  // Bold, reversed and dim together, less bold, leave dim and reversed.
  EXPECT_EQ(c.modifiers.bits, Modifiers::kDim | Modifiers::kReversed);
}

}  // namespace
}  // namespace term
