/*
 * Checks the text helpers on small tables: upper-case letters, validity, lossy conversion and
 * trimming.
 */
#include "common/utf8.h"

#include <cstdint>

#include <gtest/gtest.h>

namespace common {
namespace {

TEST(Utf8, UpperCaseLetters) {
  for (char32_t c : {U'A', U'Z', U'\u00C9', U'\u0394', U'\u0416'}) EXPECT_TRUE(is_upper_case_letter(c));
  // '@' and '[' are the ASCII neighbours of 'A' and 'Z', which catch an off-by-one range; U+01C5
  // is a titlecase letter, not an upper-case one.
  for (char32_t c : {U'a', U'@', U'[', U'1', U'\u00E9', U'\u03B4', U'\u01C5'}) {
    EXPECT_FALSE(is_upper_case_letter(c)) << static_cast<std::uint32_t>(c);
  }
}

TEST(Utf8, Validity) {
  struct Case { std::string_view bytes; bool valid; };
  for (Case c : {Case{"", true}, Case{"plain", true}, Case{"\xC3\xA9t\xC3\xA9", true},
                 Case{"\xF0\x9F\x98\x80", true}, Case{"\xFF", false}, Case{"\xC3", false},
                 Case{"\xC0\xAF", false},           // overlong
                 Case{"\xED\xA0\x80", false},       // surrogate
                 Case{"\xF4\x90\x80\x80", false}}) {  // above U+10FFFF
    EXPECT_EQ(is_valid_utf8(c.bytes), c.valid) << c.bytes;
  }
}

TEST(Utf8, LossyReplacesMaximalSubparts) {
  struct Case { std::string_view bytes; std::string_view text; };
  // The literals are split because a hex escape swallows every hex digit after it, so the b would
  // join \xFF. C0 AF gives two replacements: C0 cannot start a character, and AF is then a stray
  // continuation.
  for (Case c : {Case{"a\xFF" "b", "a\uFFFD" "b"},
                 // A truncated three-byte sequence is one replacement, not two.
                 Case{"\xE2\x82" "x", "\uFFFDx"},
                 Case{"\xF0\x9F\x98", "\uFFFD"},
                 Case{"\xC0\xAF", "\uFFFD\uFFFD"},
                 Case{"ok \xC3\xA9", "ok \xC3\xA9"}}) {
    EXPECT_EQ(lossy_utf8(c.bytes), c.text);
  }
}

TEST(Utf8, TrimsUnicodeWhiteSpace) {
  EXPECT_EQ(trim_white_space(" \t\r\n y \n"), "y");
  // These spaces take two or three bytes each, so trimming has to work by whole characters.
  EXPECT_EQ(trim_white_space("\u3000\u00A0a b\u2029"), "a b");
  EXPECT_EQ(trim_white_space("\u200Bx"), "\u200Bx");  // zero-width space is not white space
  EXPECT_EQ(trim_white_space(" \n "), "");
  // The end-only variant must leave the leading spaces.
  EXPECT_EQ(trim_white_space_end("  v  \n"), "  v");
}

}  // namespace
}  // namespace common
