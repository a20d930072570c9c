#include "common/lines.h"

#include <gtest/gtest.h>

namespace common {
namespace {

using Lines = std::vector<std::string_view>;

TEST(SplitLines, EachVariantOnTheSameTexts) {
  struct Case {
    std::string_view text;
    Lines lines, keeping_cr, terminated, with_feeds;
  } cases[] = {
      {"", {""}, {""}, {}, {}},
      {"a", {"a"}, {"a"}, {"a"}, {"a"}},
      {"a\n", {"a", ""}, {"a", ""}, {"a"}, {"a\n"}},
      {"\n\n", {"", "", ""}, {"", "", ""}, {"", ""}, {"\n", "\n"}},
      {"a\r\nb", {"a", "b"}, {"a\r", "b"}, {"a", "b"}, {"a\r\n", "b"}},
      {"a\r\r\nb", {"a\r", "b"}, {"a\r\r", "b"}, {"a\r", "b"}, {"a\r\r\n", "b"}},  // only one carriage return goes
      {"a\rb", {"a\rb"}, {"a\rb"}, {"a\rb"}, {"a\rb"}},  // a lone carriage return is content
      {"a\rb\n", {"a\rb", ""}, {"a\rb", ""}, {"a\rb"}, {"a\rb\n"}},
      {"a\n\r", {"a", ""}, {"a", "\r"}, {"a", "\r"}, {"a\n", "\r"}},  // unless it ends the last line
  };
  for (const auto& c : cases) {
    EXPECT_EQ(split_lines(c.text), c.lines) << c.text;
    EXPECT_EQ(split_lines_keeping_cr(c.text), c.keeping_cr) << c.text;
    EXPECT_EQ(split_terminated_lines(c.text), c.terminated) << c.text;
    EXPECT_EQ(split_lines_with_feeds(c.text), c.with_feeds) << c.text;
  }
}

}  // namespace
}  // namespace common
