#include "tui/components/text_pair_view/sgr_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tui::components::text_pair_view {
namespace {

TEST(SgrLine, SequencesSetAndResetTheStyle) {
  struct Case {
    std::string line;
    PieceLine pieces;
  };
  const std::vector<Case> cases = {
      {"plain", {{"plain"}}},
      {"", {}},
      {"a\x1b[31mred\x1b[0mb", {{"a"}, {"red", Colour::Red}, {"b"}}},
      {"\x1b[1;33mwarn\x1b[mx", {{"warn", Colour::Yellow, true}, {"x"}}},
      {"\x1b[32m\x1b[1mg\x1b[;90mgray", {{"g", Colour::Green, true}, {"gray", Colour::DarkGray}}},
      // Unknown parameters change nothing; the 1 beside them still counts.
      {"\x1b[4;38;5;1mu", {{"u", Colour::None, true}}},
      // An ESC that starts no complete sequence is dropped, the rest kept.
      {"a\x1b[3xb", {{"a"}, {"[3xb"}}},
      {"a\x1b]0;t\x07", {{"a"}, {"]0;t\x07"}}},
      {"end\x1b[31", {{"end"}, {"[31"}}},
      {"\x1b", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_sgr_line(c.line), c.pieces) << c.line;
}

TEST(ShortenLongLine, CutsLongPlainPiecesKeepingTheirEnds) {
  const std::string head(120, 'h'), middle(4760, 'm'), tail(120, 't');
  PieceLine line = {{head + middle + tail}, {"red", Colour::Red}};
  shorten_long_line(line);
  EXPECT_EQ(line, (PieceLine{{head}, {" … 4760 characters … ", Colour::DarkGray}, {tail}, {"red", Colour::Red}}));

  // The last piece keeps no tail.
  line = {{head + middle + tail}};
  shorten_long_line(line);
  EXPECT_EQ(line, (PieceLine{{head}, {" … 4880 characters … ", Colour::DarkGray}}));
}

TEST(ShortenLongLine, LeavesShortLinesColouredPiecesAndShortPiecesAlone) {
  // 959 characters in all: not a long line.
  PieceLine line = {{std::string(959, 'x')}};
  const PieceLine short_line = line;
  shorten_long_line(line);
  EXPECT_EQ(line, short_line);

  // Coloured pieces are never cut; a middle piece of 280 is short enough,
  // a last one of 161 is not. Characters, not bytes: "é" is two bytes.
  std::string accents;
  for (int i = 0; i < 161; ++i) accents += "é";
  line = {{std::string(600, 'r'), Colour::Green}, {std::string(280, 'p')}, {accents}};
  shorten_long_line(line);
  ASSERT_EQ(line.size(), 4u);
  EXPECT_EQ(line[0].text.size(), 600u);
  EXPECT_EQ(line[1].text.size(), 280u);
  EXPECT_EQ(line[2].text.size(), 240u);  // 120 two-byte characters
  EXPECT_EQ(line[3].text, " … 41 characters … ");
}

}  // namespace
}  // namespace tui::components::text_pair_view
