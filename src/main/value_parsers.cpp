/*
 * Turns option text into numbers or into the error texts users see. parse_float checks the syntax
 * itself and leaves only the conversion to the C library; parse_positive_rate adds the range check
 * and wraps either failure with invalid_value. Each parser must use up the whole text, so blanks
 * or trailing characters are errors.
 */
#include "main/value_parsers.h"

#include <fmt/format.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>

#include "common/ascii.h"
#include "common/printable.h"
#include "common/utf8.h"

namespace veltrane {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Digits, an optional point with digits on at least one side, and an
// optional exponent with digits.
bool decimal_syntax(std::string_view s) {
  // Digits on both sides of the point share one count, so "5." and ".5" pass while "." fails.
  std::size_t i = 0, mantissa_digits = 0;
  while (i < s.size() && is_digit(s[i])) ++i, ++mantissa_digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && is_digit(s[i])) ++i, ++mantissa_digits;
  }
  if (mantissa_digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t exponent_digits = 0;
    while (i < s.size() && is_digit(s[i])) ++i, ++exponent_digits;
    if (exponent_digits == 0) return false;
  }
  // Anything left over fails: "0x10" stops at the x.
  return i == s.size();
}

}  // namespace

std::expected<std::size_t, std::string> parse_unsigned(std::string_view text) {
  if (text.empty()) return std::unexpected("cannot parse integer from empty string");
  std::string_view digits = text;
  if (digits.front() == '+') digits.remove_prefix(1);
  if (digits.empty()) return std::unexpected("invalid digit found in string");
  std::size_t value = 0;
  // Overflow is only noted, so that a bad digit further on is still reported as an invalid digit.
  bool overflow = false;
  for (char c : digits) {
    if (!is_digit(c)) return std::unexpected("invalid digit found in string");
    const auto d = static_cast<std::size_t>(c - '0');
    // Tests value * 10 + d > SIZE_MAX without overflowing. With 64 bits and value
    // 1844674407370955161, d = 5 gives the limit 1844674407370955161 and fits; d = 6 lowers the
    // limit by one and overflows.
    if (value > (SIZE_MAX - d) / 10) overflow = true;
    if (!overflow) value = value * 10 + d;
  }
  if (overflow) return std::unexpected("number too large to fit in target type");
  return value;
}

std::expected<double, std::string> parse_float(std::string_view text) {
  if (text.empty()) return std::unexpected("cannot parse float from empty string");
  std::string_view body = text;
  bool negative = false;
  // Only one sign is removed; "--1" leaves "-1", which decimal_syntax rejects.
  if (body.front() == '+' || body.front() == '-') {
    negative = body.front() == '-';
    body.remove_prefix(1);
  }
  if (common::ascii_iequals(body, "inf") || common::ascii_iequals(body, "infinity")) {
    return negative ? -HUGE_VAL : HUGE_VAL;
  }
  if (common::ascii_iequals(body, "nan")) return std::nan("");
  // Needed before strtod_l, which by itself would also take leading blanks, hexadecimal and
  // "nan(1)", and stop quietly at trailing text.
  if (!decimal_syntax(body)) return std::unexpected("invalid float literal");
  // strtod in the C locale: "." is the decimal point whatever the user's
  // locale, and out-of-range values round to infinity or towards zero.
  static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t{});
  // strtod_l needs a terminating zero, which a string_view does not promise.
  const std::string copy(body);
  const double value = strtod_l(copy.c_str(), nullptr, c_locale);
  return negative ? -value : value;
}

std::string invalid_value(std::optional<std::string_view> option, std::string_view raw,
                          std::string_view reason) {
  return fmt::format("invalid value '{}' for '{}': {}", common::printable(raw),
                     option.value_or("..."), reason);
}

std::expected<double, std::string> parse_positive_rate(std::optional<std::string_view> option,
                                                       std::string_view raw) {
  // Checked first, so the message for invalid UTF-8 neither quotes the value nor names the option.
  if (!common::is_valid_utf8(raw)) {
    return std::unexpected("invalid UTF-8 was detected in one or more arguments");
  }
  const auto value = parse_float(raw);
  if (!value) return std::unexpected(invalid_value(option, raw, value.error()));
  // The negated comparison also catches NaN, which compares false with everything. "1e-400" has
  // rounded to zero by now and fails here too, and "1e400" fails as infinite.
  if (!(*value > 0.0) || !std::isfinite(*value)) {
    return std::unexpected(invalid_value(option, raw, "must be a positive number"));
  }
  return *value;
}

}  // namespace veltrane
