/*
 * Covers character classes, decoding of broken UTF-8, trimming, slicing and common affixes.
 * Non-ASCII input is written as raw byte escapes where byte lengths matter.
 */
#include "diff/text/chars.h"

#include <gtest/gtest.h>

namespace diff::text {
namespace {

TEST(Chars, WhitespaceAndWordCharacters) {
  for (char32_t c : {U'\t', U'\n', U'\r', U' ', U'\u0085', U'\u00a0', U'\u1680', U'\u2000', U'\u200a',
                     U'\u2028', U'\u202f', U'\u205f', U'\u3000'}) {
    EXPECT_TRUE(is_whitespace(c)) << static_cast<unsigned>(c);
  }
  // These look like blanks or have no width, yet lack the White_Space property.
  for (char32_t c : {U'a', U'\u200b', U'\ufeff', U'\u180e'}) EXPECT_FALSE(is_whitespace(c));
  // Past the ASCII ones come letters and numerals of several kinds, among them an Arabic-Indic
  // digit, a Roman numeral and a fraction.
  for (char32_t c : {U'a', U'Z', U'7', U'_', U'\u00e9', U'\u0663', U'\u2167', U'\u00bd', U'\u4e2d'}) {
    EXPECT_TRUE(is_word_char(c)) << static_cast<unsigned>(c);
  }
  for (char32_t c : {U'-', U' ', U'$', U'\u00a0', U'\u2014'}) EXPECT_FALSE(is_word_char(c));
}

TEST(Chars, InvalidBytesAreSingleCharacters) {
  // C3 is followed by a parenthesis instead of a continuation byte, and E2 82 is cut off before
  // its third byte, so each of them decodes as a single invalid byte.
  const std::string_view text = "\xff\xc3(\xe2\x82";
  EXPECT_EQ(decode_char(text, 0).length, 1u);
  EXPECT_EQ(decode_char(text, 1).length, 1u);
  EXPECT_EQ(decode_char(text, 3).code, U'\ufffd');
  EXPECT_EQ(trim_end_whitespace("a\xe2\x82"), "a\xe2\x82");
}

TEST(Chars, Trimming) {
  EXPECT_EQ(trim_end_whitespace("ab \t\r"), "ab");
  // Trims two characters of different width: U+00A0 with two bytes, then U+3000 with three.
  EXPECT_EQ(trim_end_whitespace("ab\xe3\x80\x80\xc2\xa0"), "ab");
  EXPECT_EQ(trim_end_whitespace("   "), "");
  EXPECT_EQ(trim_whitespace("\xc2\x85 x y \n"), "x y");
}

TEST(Chars, ClampedSlices) {
  // Ends past the text, or crossed, shrink to what is there.
  EXPECT_EQ(clamped_slice("abcdef", 2, 4), "cd");
  EXPECT_EQ(clamped_slice("abc", 1, 10), "bc");
  EXPECT_EQ(clamped_slice("abc", 5, 9), "");
  EXPECT_EQ(clamped_slice("abc", 2, 1), "");
}

TEST(Chars, AffixesCountWholeCharacters) {
  struct Case {
    std::string_view a, b;
    std::size_t prefix, suffix;
  } cases[] = {
      {"abc", "abd", 2, 0},
      {"", "x", 0, 0},
      {"same", "same", 4, 4},
      {"\xc3\xa9x", "\xc3\xa8x", 0, 1},       // é / è share a lead byte
      {"x\xc3\xa9", "y\xc2\xa9", 0, 0},       // ... and a last byte
      {"\xe4\xb8\xadz", "\xe4\xb8\xadq", 3, 0},
  };
  for (const auto& c : cases) {
    // The expected values are bytes, not characters: the shared three-byte character in the last
    // case counts as 3.
    EXPECT_EQ(common_prefix_byte_len(c.a, c.b), c.prefix) << c.a << " / " << c.b;
    EXPECT_EQ(common_suffix_byte_len(c.a, c.b), c.suffix) << c.a << " / " << c.b;
  }
}

}  // namespace
}  // namespace diff::text
