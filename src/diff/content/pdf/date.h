// Dates of a PDF's document information, "D:YYYYMMDDHHmmSSOHH'mm'".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace diff::content::pdf {

struct DateTime {
  std::uint16_t year = 0;
  std::uint8_t month = 1;
  std::uint8_t day = 1;
  std::uint8_t hour = 0;
  std::uint8_t minute = 0;
  std::uint8_t second = 0;
  std::int8_t utc_offset_hour = 0;
  std::uint8_t utc_offset_minute = 0;
  friend bool operator==(const DateTime&, const DateTime&) = default;
};

// Everything after the year may be left off; nothing for text that is not
// such a date or names a day or time that cannot be.
std::optional<DateTime> parse_date(std::string_view text);

// "DateTime { year: 2024, month: 1, ... }", each field by name.
std::string debug_form(const DateTime& date);

}  // namespace diff::content::pdf
