#include "diff/text_range.h"

#include <gtest/gtest.h>

namespace diff::text_range {
namespace {

TEST(SourceText, LineStarts) {
  EXPECT_EQ(SourceText("a\nb\n").line_starts, (std::vector<std::size_t>{0, 2, 4}));
  EXPECT_EQ(SourceText("").line_starts, (std::vector<std::size_t>{0}));
  EXPECT_EQ(SourceText("ab").line_starts, (std::vector<std::size_t>{0}));
  EXPECT_EQ(SourceText("\r\n\n").line_starts, (std::vector<std::size_t>{0, 2, 3}));
}

TEST(SourceText, Offsets) {
  SourceText s("ab\n\xC3\xA9x");
  EXPECT_EQ(s.offset_of(0, 0), 0u);
  EXPECT_EQ(s.offset_of(0, 2), 2u);  // at the line feed
  EXPECT_EQ(s.offset_of(0, 3), std::nullopt);  // past it
  EXPECT_EQ(s.offset_of(1, 1), std::nullopt);  // inside the two-byte character
  EXPECT_EQ(s.offset_of(1, 3), 6u);  // end of the last line
  EXPECT_EQ(s.offset_of(1, 4), std::nullopt);
  EXPECT_EQ(s.offset_of(2, 0), 6u);  // (line count, 0) is the end
  EXPECT_EQ(s.offset_of(2, 1), std::nullopt);
  EXPECT_EQ(s.offset_of(3, 0), std::nullopt);
}

TEST(TextRange, CanExtendWithWhitespace) {
  struct Case {
    const char* text;
    TextRange a, b;
    bool expected;
  };
  const Case cases[] = {
      {"ab  cd", {0, 0, 0, 2}, {0, 4, 0, 6}, true},      // two spaces between
      {"ab  cd", {0, 4, 0, 6}, {0, 0, 0, 2}, true},      // either order
      {"abx cd", {0, 0, 0, 2}, {0, 4, 0, 6}, false},     // a letter between
      {"abcdef", {0, 0, 0, 4}, {0, 2, 0, 6}, false},     // overlap
      {"abcdef", {0, 2, 0, 6}, {0, 0, 0, 4}, false},
      {"abcdef", {0, 0, 0, 3}, {0, 3, 0, 6}, true},      // touching
      {"abcdef", {0, 3, 0, 6}, {0, 0, 0, 3}, true},
      {"ab\n\t\ncd", {0, 0, 0, 2}, {2, 0, 2, 2}, true},  // across lines
      {"ab\n x\ncd", {0, 0, 0, 2}, {2, 0, 2, 2}, false},
      {"ab\xC2\xA0" "cd", {0, 0, 0, 2}, {0, 4, 0, 6}, true},  // no-break space
      {"ab  cd", {0, 0, 0, 2}, {0, 9, 0, 10}, false},     // past the line
      {"ab  cd", {0, 0, 0, 2}, {5, 0, 5, 1}, false},      // past the last line
      {"ab  ", {0, 0, 0, 2}, {1, 0, 1, 0}, true},         // up to the end of the text
      {"ab", {0, 0, 0, 1}, {0, 1, 0, 0}, true},           // gap of no bytes
  };
  for (const Case& c : cases) {
    SourceText s(c.text);
    EXPECT_EQ(TextRange::can_extend_with_whitespace(c.a, c.b, s), c.expected)
        << testing::PrintToString(std::string(c.text)) << " " << c.a.start_column << ".." << c.a.end_column
        << " / " << c.b.start_line << ":" << c.b.start_column;
  }
}

TEST(TextRange, OrdersByLineThenColumn) {
  EXPECT_LT((TextRange{0, 9, 0, 10}), (TextRange{1, 0, 1, 1}));
  EXPECT_LT((TextRange{1, 0, 1, 1}), (TextRange{1, 2, 1, 3}));
}

}  // namespace
}  // namespace diff::text_range
