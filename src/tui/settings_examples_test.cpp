#include "tui/settings_examples.h"

#include <gtest/gtest.h>

namespace tui::settings_examples {
namespace {

constexpr std::uint8_t U = UNPAINTED;

std::vector<std::uint8_t> paint(std::string_view text, std::vector<LabelRange> ranges) {
  return labels(text, std::span<const LabelRange>(ranges));
}

TEST(Labels, EmptyTextAndUncolouredOperations) {
  EXPECT_TRUE(paint("", {{0, 0, 0, 0, 4}}).empty());
  // NotYetSet and Identical are never painted.
  EXPECT_EQ(paint("ab", {{0, 0, 0, 2, 0}, {0, 0, 0, 2, 1}}), (std::vector<std::uint8_t>{U, U}));
}

TEST(Labels, Positions) {
  // Line starts 0, 3, 6: row 2 is the empty last row, row 3 its end.
  const std::string_view text = "ab\ncd\n";
  struct Case {
    LabelRange range;
    std::vector<std::uint8_t> expected;
  };
  const Case cases[] = {
      {{0, 1, 1, 1, 3}, {U, 3, 3, 3, U, U}},
      {{0, 2, 0, 3, 4}, {U, U, U, U, U, U}},  // column past the line feed
      {{0, 0, 1, 2, 5}, {5, 5, 5, 5, 5, U}},  // up to the second line feed
      {{1, 0, 3, 0, 2}, {U, U, U, 2, 2, 2}},  // end of text as (L, 0)
      {{1, 0, 2, 0, 2}, {U, U, U, 2, 2, 2}},
      {{3, 0, 3, 0, 4}, {U, U, U, U, U, U}},  // one past the last line
      {{1, 0, 3, 1, 4}, {U, U, U, U, U, U}},  // (L, 1) does not convert
      {{1, 0, 4, 0, 4}, {U, U, U, U, U, U}},  // beyond L
      {{1, 2, 0, 1, 4}, {U, U, U, U, U, U}},  // end before start
      {{0, 0, 0, ~std::size_t{0}, 4}, {U, U, U, U, U, U}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(paint(text, {c.range}), c.expected)
        << c.range.start_row << "," << c.range.start_column << " " << c.range.end_row << ","
        << c.range.end_column;
  }
}

TEST(Labels, NoTrailingLineFeed) {
  // Line starts 0, 2; the last row ends at the text's end.
  EXPECT_EQ(paint("a\nbc", {{1, 0, 1, 2, 3}}), (std::vector<std::uint8_t>{U, U, 3, 3}));
  EXPECT_EQ(paint("a\nbc", {{1, 0, 1, 3, 3}}), (std::vector<std::uint8_t>{U, U, U, U}));
  EXPECT_EQ(paint("a\nbc", {{0, 0, 2, 0, 3}}), (std::vector<std::uint8_t>{3, 3, 3, 3}));
}

TEST(Labels, CharacterBoundaries) {
  const std::string_view text = "x\xc3\xa9y";  // x, e-acute (two bytes), y
  EXPECT_EQ(paint(text, {{0, 1, 0, 3, 4}}), (std::vector<std::uint8_t>{U, 4, 4, U}));
  EXPECT_EQ(paint(text, {{0, 2, 0, 3, 4}}), (std::vector<std::uint8_t>{U, U, U, U}));
  EXPECT_EQ(paint(text, {{0, 0, 0, 2, 4}}), (std::vector<std::uint8_t>{U, U, U, U}));
}

TEST(Labels, LaterRangesOverwrite) {
  EXPECT_EQ(paint("abcd", {{0, 0, 0, 4, 2}, {0, 1, 0, 3, 5}, {0, 2, 0, 4, 1}}),
            (std::vector<std::uint8_t>{2, 5, 5, 2}));
}

TEST(Labels, TakesADiffsRangeMatches) {
  using diff::text::render_options::RangeMatch;
  using diff::text::render_options::TextOperation;
  // Painted by source range; the destination plays no part.
  const std::vector<RangeMatch> ranges = {{{0, 0, 0, 1}, {0, 2, 0, 3}, TextOperation::Delete},
                                          {{0, 2, 0, 3}, {0, 0, 0, 0}, TextOperation::Move},
                                          {{1, 0, 1, 2}, {0, 0, 0, 0}, TextOperation::Identical}};
  EXPECT_EQ(labels("abc\nde", ranges), (std::vector<std::uint8_t>{5, U, 2, U, U, U}));
}

}  // namespace
}  // namespace tui::settings_examples
