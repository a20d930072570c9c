/*
 * Checks when a line patch is started for the rows: at the exact line limit, and with each other
 * condition unmet in turn.
 */
#include "tui/headless/run.h"

#include <gtest/gtest.h>

namespace tui::headless {
namespace {

TEST(HeadlessRun, LinePatchForTheRowsOfVeryLargeInputs) {
  // The first and third rows differ by one line: 2'000'001 is enough, 2'000'000 is not.
  struct Case {
    std::uint64_t lines;
    LayoutRequest layout;
    bool annotation_patch;
    bool wanted;
  } cases[] = {
      {2'000'001, {Layout::SideBySide, 160}, false, true},
      {2'000'001, {Layout::Auto, 160}, false, true},
      {2'000'000, {Layout::SideBySide, 160}, false, false},
      {2'000'001, {Layout::SideBySide, std::nullopt}, false, false},
      {2'000'001, {Layout::Stacked, 160}, false, false},
      {5'000'000, {Layout::SideBySide, 160}, true, false},  // the annotation's patch serves
  };
  for (const auto& c : cases) {
    EXPECT_EQ(wants_rows_patch(c.lines, c.layout, c.annotation_patch), c.wanted) << c.lines;
  }
}

}  // namespace
}  // namespace tui::headless
