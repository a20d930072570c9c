/*
 * Checks which COLUMNS values are accepted, which source wins when several know a width, and that
 * the environment is really read. The order is tested with lambdas in place of terminals, so its
 * results do not depend on where the tests run.
 */
#include "tui/headless/side_by_side/terminal_width.h"

#include <gtest/gtest.h>
#include <stdlib.h>

namespace tui::headless::side_by_side {
namespace {

TEST(TerminalWidth, ColumnsValues) {
  struct Case {
    std::string value;
    std::optional<std::size_t> width;
  } cases[] = {
      {"80", 80},         {" 120\t", 120},         {"+90", 90},   {"\xE2\x80\x83" "100", 100},
      {"0", std::nullopt}, {"+", std::nullopt},     {"", std::nullopt},
      {"-5", std::nullopt}, {"80x", std::nullopt},  {"8 0", std::nullopt},
      {"++1", std::nullopt}, {"99999999999999999999999", std::nullopt}, {"8\xFF", std::nullopt},
      {"10000", 10000},      {"10001", std::nullopt},  {"4294967295", std::nullopt},
  };
  // 10000 and 10001 stand on either side of kMaxWidth.
  for (const auto& c : cases) EXPECT_EQ(parse_columns(c.value), c.width) << c.value;
}

TEST(TerminalWidth, FirstSourceThatKnowsWins) {
  auto none = [] { return std::optional<std::size_t>(); };
  auto zero = [] { return std::optional<std::size_t>(0); };
  auto w = [](std::size_t n) { return [n] { return std::optional<std::size_t>(n); }; };
  EXPECT_EQ(pick_width(50, "70", w(90), w(110)), 50u);
  EXPECT_EQ(pick_width(0, "70", w(90), w(110)), 70u);
  EXPECT_EQ(pick_width(std::nullopt, "0", w(90), w(110)), 90u);
  // The first terminal answers with 0, so the second one is asked.
  EXPECT_EQ(pick_width(std::nullopt, nullptr, zero, w(110)), 110u);
  EXPECT_EQ(pick_width(std::nullopt, "junk", none, w(110)), 110u);
  EXPECT_EQ(pick_width(std::nullopt, nullptr, none, zero), std::nullopt);
  EXPECT_EQ(pick_width(std::nullopt, nullptr, none, none), std::nullopt);
}

TEST(TerminalWidth, ReadsColumnsFromTheEnvironment) {
  // The variable belongs to the whole process, so it is removed at the end lest later tests read
  // 133.
  setenv("COLUMNS", "133", 1);
  EXPECT_EQ(terminal_width(std::nullopt), 133u);
  // COLUMNS is still 133 here, so 61 shows that the argument comes first.
  EXPECT_EQ(terminal_width(61), 61u);
  unsetenv("COLUMNS");
}

}  // namespace
}  // namespace tui::headless::side_by_side
