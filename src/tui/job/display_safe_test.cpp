/*
 * Runs display_safe over a table of input and expected strings, checking each result for its exact
 * text and an unchanged byte count.
 */
#include "tui/job/display_safe.h"

#include <gtest/gtest.h>

namespace tui::job {
namespace {

TEST(DisplaySafe, ReplacesWithoutMovingBytes) {
  // Literals such as "vt\x0b" "bell" are split because b is a hex digit and would be read as part
  // of the escape.
  struct Case {
    std::string_view in, out;
  } cases[] = {
      {"plain\ttext\r\nnext\n", "plain\ttext\r\nnext\n"},
      {"lone\rcr", "lone cr"},
      {"end\r", "end "},
      {"\r\r\n", " \r\n"},
      {"vt\x0b" "bell\x07" "nul", "vt bell nul"},
      {std::string_view("a\0b", 3), "a b"},
      {"esc\x1b[31m", "esc [31m"},
      {"del\x7f", "del "},
      {"c1 \xc2\x85 \xc2\x80 \xc2\x9f", "c1 \xc2\xbf \xc2\xbf \xc2\xbf"},
      {"keep \xc2\xa0 \xc2\xbf", "keep \xc2\xa0 \xc2\xbf"},  // U+00A0 and U+00BF are text
      {"rlo \xe2\x80\xae x", "rlo \xef\xbf\xbd x"},
      {"alm \xd8\x9c x \xd8\x9d", "alm \xc2\xbf x \xd8\x9d"},  // U+061C goes, U+061D stays
      {"\xe2\x80\x8e\xe2\x80\x8f\xe2\x80\xaa\xe2\x81\xa6\xe2\x81\xa9",
       "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
      {"zwj \xe2\x80\x8d dash \xe2\x80\x94 \xe2\x81\xa5",  // U+200D, U+2014, U+2065 stay
       "zwj \xe2\x80\x8d dash \xe2\x80\x94 \xe2\x81\xa5"},
      {"", ""},
  };
  for (const Case& c : cases) {
    const std::string got = display_safe(c.in);
    EXPECT_EQ(got, c.out) << c.in;
    // This also guards the table: an expected string of the wrong length fails here even when it
    // equals the output.
    EXPECT_EQ(got.size(), c.in.size());
  }
}

}  // namespace
}  // namespace tui::job
