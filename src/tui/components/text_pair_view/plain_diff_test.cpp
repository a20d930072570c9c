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

// A text of N lines ending in a line feed has N lines; a line feed added or
// taken away at the end changes its last line.
TEST(PlainDiff, TheTextAfterTheLastLineFeedIsNoLineAndControlsAreMadeSafe) {
  struct Case {
    std::string before, after, shown;
  };
  const Case cases[] = {
      {"x\x1b\n", "x\x1b\n\n",
       "=== before ===\n"
       "     1   x \n"
       "=== after ===\n"
       "     1   x \n"
       "     2 \x1b[32m~ \x1b[0m\n"},
      {"a\nb", "a\nb\n",
       "=== before ===\n"
       "     1   a\n"
       "     2 \x1b[31m~ b\x1b[0m\n"
       "=== after ===\n"
       "     1   a\n"
       "     2 \x1b[32m~ b\x1b[0m\n"},
      {"", "a\r\n",
       "=== before ===\n"
       "=== after ===\n"
       "     1 \x1b[32m~ a\r\x1b[0m\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(plain_diff(c.before, c.after), c.shown) << c.before << " / " << c.after;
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
