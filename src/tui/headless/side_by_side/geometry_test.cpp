/*
 * Checks the column split just below and at the narrow limits, and the digit count where it
 * changes.
 */
#include "tui/headless/side_by_side/geometry.h"

#include <gtest/gtest.h>

namespace tui::headless::side_by_side {
namespace {

TEST(SideBySideGeometry, WidthsAndTheNarrowRules) {
  struct Case {
    std::size_t width, before_lines, after_lines;
    bool automatic;
    // Empty values mean the width must be refused. With 9 and 1000 lines at width 100, both halves
    // are 49, and gutters of 1 and 4 digits, plus 4 columns each, leave 44 and 41.
    std::optional<std::size_t> left_code, right_code;
  } cases[] = {
      {100, 9, 9, false, 44, 44},   // halves 49 and 49
      {100, 9, 9, true, 44, 44},
      {101, 9, 9, false, 44, 45},   // the odd column goes right
      {50, 5, 5, false, {}, {}},    // halves 24: code 19
      {52, 5, 5, false, 20, 20},
      {90, 5, 5, true, {}, {}},     // code 39 is too narrow when automatic
      {92, 5, 5, true, 40, 40},
      {100, 9, 1000, false, 44, 41},  // a wider gutter takes code columns
      {2, 0, 0, false, {}, {}},
      {0, 0, 0, false, {}, {}},
  };
  for (const auto& c : cases) {
    const auto g = geometry(c.width, c.before_lines, c.after_lines, c.automatic);
    ASSERT_EQ(g.has_value(), c.left_code.has_value()) << c.width;
    if (!g) continue;
    EXPECT_EQ(g->left_code, *c.left_code) << c.width;
    EXPECT_EQ(g->right_code, *c.right_code) << c.width;
    // Nothing of the width may be lost in rounding the halves.
    EXPECT_EQ(g->left_half + g->right_half + 2, c.width);
  }
}

TEST(SideBySideGeometry, GutterDigits) {
  EXPECT_EQ(gutter_digits(0), 1u);
  EXPECT_EQ(gutter_digits(9), 1u);
  EXPECT_EQ(gutter_digits(10), 2u);
  EXPECT_EQ(gutter_digits(12345), 5u);
}

}  // namespace
}  // namespace tui::headless::side_by_side
