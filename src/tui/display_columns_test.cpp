#include "tui/display_columns.h"

#include <gtest/gtest.h>

namespace tui::display_columns {
namespace {

TEST(DisplayColumns, ExpandTabsToStopsOfFour) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"a\tb", "a   b"},
      {"abcd\tx", "abcd    x"},
      {"\t", "    "},
      {"\xE4\xB8\xAD\tx", "\xE4\xB8\xAD  x"},  // wide character takes two columns
      {"e\xCC\x81\tx", "e\xCC\x81   x"},        // combining mark takes none
      {"\x1b\tx", "\x1b    x"},                // controls are copied, take none
  };
  for (const auto& c : cases) EXPECT_EQ(expand_tabs(c.in), c.out) << c.in;
}

TEST(DisplayColumns, PiecesOfOneLineShareTabStops) {
  std::string out;
  std::size_t column = 0;
  push_expanded(out, "ab", column);
  EXPECT_EQ(column, 2u);
  push_expanded(out, "\t", column);
  EXPECT_EQ(out, "ab  ");
  EXPECT_EQ(column, 4u);
  push_expanded(out, "", column);
  EXPECT_EQ(out, "ab  ");
  EXPECT_EQ(column, 4u);
  push_expanded(out, "\xE4\xB8\xAD", column);
  EXPECT_EQ(column, 6u);
}

TEST(DisplayColumns, ColumnOfAByteOffset) {
  const std::string line = "\xE4\xB8\xAD" "x\ty";
  struct Case {
    std::size_t offset, column;
  } cases[] = {
      {0, 0}, {1, 0}, {2, 0},  // inside the wide character
      {3, 2},                  // "x"
      {4, 3},                  // the tab
      {5, 4},                  // "y" after the tab stop
      {6, 5}, {100, 5},        // clamped to the end
  };
  for (const auto& c : cases) EXPECT_EQ(display_column(line, c.offset), c.column) << c.offset;
}

}  // namespace
}  // namespace tui::display_columns
