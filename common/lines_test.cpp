#include "common/lines.h"

#include <gtest/gtest.h>

namespace common {
namespace {

using Lines = std::vector<std::string_view>;

TEST(SplitLines, Cases) {
  struct Case {
    std::string_view text;
    Lines lines;
  } cases[] = {
      {"a\r\nb", {"a", "b"}},
      {"a\n", {"a", ""}},
      {"", {""}},
      {"a\r\r\nb", {"a\r", "b"}},  // only one carriage return goes
      {"\n\n", {"", "", ""}},
      {"a\rb", {"a\rb"}},  // a lone carriage return is content
  };
  for (const auto& c : cases) EXPECT_EQ(split_lines(c.text), c.lines) << c.text;
}

}  // namespace
}  // namespace common
