#include "common/printable.h"

#include <gtest/gtest.h>

namespace common {
namespace {

TEST(Printable, CleanTextIsReturnedWithoutCopying) {
  const std::string text = "plain text with spaces, \xE4\xB8\xAD and \xC3\xA9";
  const CowString out = printable(text);
  EXPECT_TRUE(out.is_borrowed());
  EXPECT_EQ(out.view().data(), text.data());
}

TEST(Printable, EscapesControlAndBidiCharacters) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"a\x1b[31m", "a\\x1b[31m"},
      {"tab\there", "tab\\there"},
      {"line\nfeed\r", "line\\nfeed\\r"},
      {std::string("nul\0", 4), "nul\\x00"},
      {"del\x7f", "del\\x7f"},
      {"\xC2\x85", "\\u{85}"},                // NEL, a C1 control
      {"\xC2\x9B" "2J", "\\u{9b}2J"},         // CSI
      {"\xE2\x80\xAE" "cba", "\\u{202e}cba"},  // right-to-left override
      {"\xE2\x80\x8E\xE2\x80\x8F", "\\u{200e}\\u{200f}"},
      {"\xE2\x81\xA6x\xE2\x81\xA9", "\\u{2066}x\\u{2069}"},
      {"\x9B" "2J", "\xEF\xBF\xBD" "2J"},  // invalid byte: U+FFFD, not raw CSI
      {"\xD8\x9C" "a", "\\u{61c}a"},         // Arabic letter mark
      {"a\xE2\x80\xA8" "b\xE2\x80\xA9", "a\\u{2028}b\\u{2029}"},  // line, paragraph separators
      {"\xEF\xBB\xBF" "name", "\\u{feff}name"},
      {"a\xE2\x80\x8B" "b", "a\\u{200b}b"},  // zero width space
      {"x\xF3\xA0\x80\x80\xF3\xA0\x81\xBF", "x\\u{e0000}\\u{e007f}"},  // tag characters
  };
  for (const auto& c : cases) {
    const CowString out = printable(c.in);
    EXPECT_FALSE(out.is_borrowed()) << c.out;
    EXPECT_EQ(out.view(), c.out);
  }
}

TEST(Printable, LeavesNeighboursOfEscapableRangesAlone) {
  // U+200D (zero width joiner) and U+2065, U+206A sit next to the escaped
  // ranges but are not bidirectional controls.
  // U+061B, U+2027, U+FEFE and U+E0080 likewise stand next to escaped ones.
  for (std::string s : {"\xE2\x80\x8D", "\xE2\x81\xA5", "\xE2\x81\xAA", "\xC2\xA0", "\xD8\x9B",
                        "\xE2\x80\xA7", "\xEF\xBB\xBE", "\xF3\xA0\x82\x80"}) {
    EXPECT_TRUE(printable(s).is_borrowed());
  }
}

TEST(Printable, NamesDifferingOnlyInAControlStayDifferent) {
  // Each differs from "ab" by one invisible or control character.
  const std::string names[] = {"ab", "a\x01" "b", "a\x02" "b", "a\xD8\x9C" "b", "a\xE2\x80\xA8" "b",
                               "a\xEF\xBB\xBF" "b", "a\xF3\xA0\x80\x81" "b", "a\xE2\x80\xAE" "b",
                               "a\xE2\x80\x8B" "b"};
  for (const auto& x : names) {
    for (const auto& y : names) {
      if (&x != &y) {
        EXPECT_NE(printable(x).view(), printable(y).view()) << x << " " << y;
      }
    }
  }
}

}  // namespace
}  // namespace common
