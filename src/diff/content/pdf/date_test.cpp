/*
 * Runs parse_date over a table of strings and compares the debug_form of the result with the
 * expected text, so both functions are checked at once. No expected text means the string must be
 * refused.
 */
#include "diff/content/pdf/date.h"

#include <gtest/gtest.h>

namespace diff::content::pdf {
namespace {

TEST(PdfDate, ParsesWhatIsThereAndDefaultsTheRest) {
  struct Case {
    std::string text;
    std::optional<std::string> form;
  };
  const std::string full =
      "DateTime { year: 2024, month: 2, day: 29, hour: 13, minute: 5, second: 9, "
      "utc_offset_hour: -5, utc_offset_minute: 30 }";
  // The first three rows differ in prefix and apostrophes but share one result. Their 29 February
  // is valid as 2024 is a leap year, while the same day in 2023 is refused.
  for (const Case& c : {
           Case{"D:20240229130509-05'30'", full},
           Case{"D:20240229130509-05'30", full},
           Case{"20240229130509-0530", full},
           Case{"D:2024", "DateTime { year: 2024, month: 1, day: 1, hour: 0, minute: 0, "
                          "second: 0, utc_offset_hour: 0, utc_offset_minute: 0 }"},
           Case{"D:199912312359Z", "DateTime { year: 1999, month: 12, day: 31, hour: 23, "
                                   "minute: 59, second: 0, utc_offset_hour: 0, "
                                   "utc_offset_minute: 0 }"},
           Case{"D:20240101000000+01", "DateTime { year: 2024, month: 1, day: 1, hour: 0, "
                                       "minute: 0, second: 0, utc_offset_hour: 1, "
                                       "utc_offset_minute: 0 }"},
           Case{"D:20230229", std::nullopt},  // no such day
           Case{"D:20241301", std::nullopt},
           Case{"D:202401011", std::nullopt},
           Case{"D:20240101000000+1", std::nullopt},
           Case{"yesterday", std::nullopt},
           Case{"", std::nullopt},
       }) {
    const auto date = parse_date(c.text);
    // debug_form may run only on a parsed date, so a refused one becomes nullopt before the
    // comparison.
    EXPECT_EQ(date ? std::optional(debug_form(*date)) : std::nullopt, c.form) << c.text;
  }
}

}  // namespace
}  // namespace diff::content::pdf
