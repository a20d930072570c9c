#include "tui/components/text_pair_view/plain_diff.h"

#include <gtest/gtest.h>

#include <string>

#include <fmt/format.h>

namespace tui::components::text_pair_view {
namespace {

TEST(PlainDiff, NumbersEveryLineAndMarksTheUnmatchedOnes) {
  EXPECT_EQ(plain_diff("a\nb", "a\nc"),
            "=== before ===\n"
            "     1   a\n"
            "     2 \x1b[31m~ b\x1b[0m\n"
            "=== after ===\n"
            "     1   a\n"
            "     2 \x1b[32m~ c\x1b[0m\n");
}

TEST(PlainDiff, AFinalNewlineGivesAnEmptyLastLineAndControlsAreMadeSafe) {
  EXPECT_EQ(plain_diff("x\x1b\n", "x\x1b\n\n"),
            "=== before ===\n"
            "     1   x \n"
            "     2   \n"
            "=== after ===\n"
            "     1   x \n"
            "     2   \n"
            "     3 \x1b[32m~ \x1b[0m\n");
}

TEST(PlainDiff, PastTheEditBudgetNoLineIsMatched) {
  // One shared first line, then 5,001 different lines per side: 10,002
  // edits, over the budget.
  std::string before = "same\n", after = "same\n";
  for (int i = 0; i < 5001; ++i) {
    before += fmt::format("b{}\n", i);
    after += fmt::format("a{}\n", i);
  }
  const std::string out = plain_diff(before, after);
  EXPECT_NE(out.find("     1 \x1b[31m~ same\x1b[0m\n"), std::string::npos);
  EXPECT_NE(out.find("     1 \x1b[32m~ same\x1b[0m\n"), std::string::npos);
  EXPECT_EQ(out.find("   same"), std::string::npos);
}

}  // namespace
}  // namespace tui::components::text_pair_view
