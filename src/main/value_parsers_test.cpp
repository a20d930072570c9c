/*
 * Pins down which texts the parsers accept, the values they give and the exact wording of their
 * errors. Integers are tried on both sides of the overflow limit, floats on the edges of the
 * syntax, and rates on the edges of the allowed range.
 */
#include "main/value_parsers.h"

#include <cmath>

#include <gtest/gtest.h>

namespace veltrane {
namespace {

TEST(ParseUnsigned, AcceptsDecimalWords) {
  EXPECT_EQ(parse_unsigned("0"), 0u);
  EXPECT_EQ(parse_unsigned("+7"), 7u);
  // The largest 64-bit value; one more appears among the errors below.
  EXPECT_EQ(parse_unsigned("18446744073709551615"), SIZE_MAX);
}

TEST(ParseUnsigned, ErrorTexts) {
  struct Case {
    std::string_view text, error;
  } cases[] = {
      {"", "cannot parse integer from empty string"},
      {"-1", "invalid digit found in string"},
      {"three", "invalid digit found in string"},
      {"+", "invalid digit found in string"},
      {" 3", "invalid digit found in string"},
      {"18446744073709551616", "number too large to fit in target type"},
      {"99999999999999999999999", "number too large to fit in target type"},
  };
  for (const auto& c : cases) {
    const auto n = parse_unsigned(c.text);
    ASSERT_FALSE(n) << c.text;
    EXPECT_EQ(n.error(), c.error) << c.text;
  }
}

// Values are compared exactly, without a tolerance. "1e400" is valid syntax and becomes infinity;
// it is parse_positive_rate that turns infinities away.
TEST(ParseFloat, Syntax) {
  struct Case {
    std::string_view text;
    double value;
  } ok[] = {
      {"4", 4},     {"0.5", 0.5}, {".5", 0.5},     {"5.", 5},    {"+2.5e1", 25},
      {"1E-2", 0.01}, {"-3", -3},  {"1e400", HUGE_VAL}, {"INF", HUGE_VAL}, {"-infinity", -HUGE_VAL},
  };
  for (const auto& c : ok) {
    const auto v = parse_float(c.text);
    ASSERT_TRUE(v) << c.text;
    EXPECT_EQ(*v, c.value) << c.text;
  }
  // NaN is unequal even to itself, so it cannot be a row of the table above.
  EXPECT_TRUE(std::isnan(*parse_float("NaN")));
  // Covers a missing mantissa or exponent, hexadecimal, a decimal comma, blanks at either end, a
  // NaN payload and a double sign.
  for (std::string_view bad : {".", "e5", "1e", "1e+", "0x10", "1,5", " 1", "1 ", "nan(1)", "--1"}) {
    const auto v = parse_float(bad);
    ASSERT_FALSE(v) << bad;
    EXPECT_EQ(v.error(), "invalid float literal") << bad;
  }
  EXPECT_EQ(parse_float("").error(), "cannot parse float from empty string");
}

TEST(ParsePositiveRate, AcceptsFinitePositiveNumbers) {
  EXPECT_EQ(parse_positive_rate("--tui-tick-rate <FLOAT>", "0.5"), 0.5);
  // 1e-320 lies below the smallest normal double, about 2.2e-308, but is still above zero and so a
  // valid rate.
  const auto subnormal = parse_positive_rate("--tui-tick-rate <FLOAT>", "1e-320");
  ASSERT_TRUE(subnormal);
  EXPECT_GT(*subnormal, 0.0);
  EXPECT_LT(*subnormal, 1e-300);
  // The largest finite double is still accepted.
  EXPECT_EQ(parse_positive_rate(std::nullopt, "1.7976931348623157e308"), 1.7976931348623157e308);
}

// The first six rows parse as numbers and fail the range check, "1e-400" because it rounds to
// zero; the last two fail in parse_float, whose reason ends the message.
TEST(ParsePositiveRate, Rejections) {
  struct Case {
    std::string_view raw, message;
  } cases[] = {
      {"0", "invalid value '0' for '--tui-frame-rate <FLOAT>': must be a positive number"},
      {"-0", "invalid value '-0' for '--tui-frame-rate <FLOAT>': must be a positive number"},
      {"-1", "invalid value '-1' for '--tui-frame-rate <FLOAT>': must be a positive number"},
      {"inf", "invalid value 'inf' for '--tui-frame-rate <FLOAT>': must be a positive number"},
      {"nan", "invalid value 'nan' for '--tui-frame-rate <FLOAT>': must be a positive number"},
      {"1e-400", "invalid value '1e-400' for '--tui-frame-rate <FLOAT>': must be a positive number"},
      {"abc", "invalid value 'abc' for '--tui-frame-rate <FLOAT>': invalid float literal"},
      {"", "invalid value '' for '--tui-frame-rate <FLOAT>': cannot parse float from empty string"},
  };
  for (const auto& c : cases) {
    const auto r = parse_positive_rate("--tui-frame-rate <FLOAT>", c.raw);
    ASSERT_FALSE(r) << c.raw;
    EXPECT_EQ(r.error(), c.message);
  }
  // Without an option name the message says "..." instead.
  EXPECT_EQ(parse_positive_rate(std::nullopt, "0").error(),
            "invalid value '0' for '...': must be a positive number");
  // Invalid UTF-8 gets a message of its own, without the usual "invalid value" frame.
  EXPECT_EQ(parse_positive_rate(std::nullopt, "\xFF").error(),
            "invalid UTF-8 was detected in one or more arguments");
}

}  // namespace
}  // namespace veltrane
