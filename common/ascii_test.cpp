#include "common/ascii.h"

#include <gtest/gtest.h>

namespace common {
namespace {

TEST(Ascii, LowerFoldsOnlyAsciiLetters) {
  struct Case { std::string_view in, out; };
  for (Case c : {Case{"", ""}, Case{"MiXeD.Rs", "mixed.rs"}, Case{"@[`{", "@[`{"},
                 // Non-ASCII bytes, upper-case letters included, pass through.
                 Case{"\xC3\x89t\xC3\xA9", "\xC3\x89t\xC3\xA9"}}) {
    EXPECT_EQ(ascii_lower(c.in), c.out) << c.in;
  }
}

TEST(Ascii, IequalsFoldsBothSides) {
  EXPECT_TRUE(ascii_iequals("InF", "iNf"));
  EXPECT_TRUE(ascii_iequals("", ""));
  EXPECT_FALSE(ascii_iequals("inf", "infinity"));
  EXPECT_FALSE(ascii_iequals("@", "`"));  // neighbours of the letter ranges
  EXPECT_FALSE(ascii_iequals("\xC3\x89", "\xC3\xA9"));
}

}  // namespace
}  // namespace common
