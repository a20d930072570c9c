/*
 * Parses PDF date strings from left to right with one cursor, which number moves past the digits
 * it accepts, and prints the result as text. The year comes first, then up to five two-digit
 * fields, then a Z or a signed offset; leftover text makes the whole date invalid.
 */
#include "diff/content/pdf/date.h"

#include <fmt/format.h>

namespace diff::content::pdf {

namespace {

// Reads `digits` decimal digits at `at`, moving past them.
std::optional<unsigned> number(std::string_view text, std::size_t& at, std::size_t digits) {
  // The cursor never passes the end of the text, so this subtraction cannot wrap. On failure the
  // cursor stays where it was.
  if (text.size() - at < digits) return std::nullopt;
  unsigned value = 0;
  for (std::size_t i = 0; i < digits; ++i) {
    const char c = text[at + i];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  at += digits;
  return value;
}

bool leap(unsigned year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Needs a month from 1 to 12, as it indexes the table with month - 1.
unsigned days_in(unsigned year, unsigned month) {
  static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && leap(year) ? 29 : kDays[month - 1];
}

}  // namespace

std::optional<DateTime> parse_date(std::string_view text) {
  std::size_t at = text.starts_with("D:") ? 2 : 0;
  auto year = number(text, at, 4);
  if (!year) return std::nullopt;
  DateTime date;
  date.year = static_cast<std::uint16_t>(*year);
  // Each later field is optional, but only while all after it are too.
  unsigned fields[5] = {1, 1, 0, 0, 0};
  const unsigned limits[5] = {12, 31, 23, 59, 59};
  for (int i = 0; i < 5 && at < text.size(); ++i) {
    // A sign may follow any complete field, so "199912312359Z" leaves the seconds at 0. A lone
    // digit fails instead: "202401011" has just "1" where the hour needs two.
    if (text[at] == 'Z' || text[at] == '+' || text[at] == '-') break;
    auto value = number(text, at, 2);
    if (!value || *value > limits[i]) return std::nullopt;
    fields[i] = *value;
  }
  // The limits above cap the month at 12, and the test for zero must come before days_in, which
  // would otherwise index outside its table.
  if (fields[0] == 0 || fields[1] == 0 || fields[1] > days_in(*year, fields[0])) return std::nullopt;
  date.month = static_cast<std::uint8_t>(fields[0]);
  date.day = static_cast<std::uint8_t>(fields[1]);
  date.hour = static_cast<std::uint8_t>(fields[2]);
  date.minute = static_cast<std::uint8_t>(fields[3]);
  date.second = static_cast<std::uint8_t>(fields[4]);
  if (at == text.size()) return date;
  const char sign = text[at++];
  if (sign == 'Z') {
    // Some writers follow the Z with a zero offset; it says nothing more.
    for (char c : text.substr(at)) {
      if (c != '0' && c != '\'') return std::nullopt;
    }
    return date;
  }
  if (sign != '+' && sign != '-') return std::nullopt;
  auto hours = number(text, at, 2);
  if (!hours || *hours > 23) return std::nullopt;
  unsigned minutes = 0;
  // Both apostrophes are optional, so 05'30', 05'30 and 0530 read alike, and a bare 01 keeps zero
  // minutes.
  if (at < text.size() && text[at] == '\'') ++at;
  if (at < text.size()) {
    auto value = number(text, at, 2);
    if (!value || *value > 59) return std::nullopt;
    minutes = *value;
    if (at < text.size() && text[at] == '\'') ++at;
  }
  if (at != text.size()) return std::nullopt;
  date.utc_offset_hour = static_cast<std::int8_t>(sign == '-' ? -static_cast<int>(*hours) : *hours);
  date.utc_offset_minute = static_cast<std::uint8_t>(minutes);
  return date;
}

std::string debug_form(const DateTime& d) {
  return fmt::format(
      "DateTime {{ year: {}, month: {}, day: {}, hour: {}, minute: {}, second: {}, "
      "utc_offset_hour: {}, utc_offset_minute: {} }}",
      d.year, d.month, d.day, d.hour, d.minute, d.second, d.utc_offset_hour, d.utc_offset_minute);
}

}  // namespace diff::content::pdf
