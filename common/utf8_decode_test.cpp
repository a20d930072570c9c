/*
 * Checks decode_utf8 on tables of well-formed and malformed strings, then feeds it what
 * append_utf8 writes. Decoding starts at position 0 throughout, so the length shows where a reader
 * would resume.
 */
#include "common/utf8_decode.h"

#include <gtest/gtest.h>

namespace common {
namespace {

TEST(Utf8Decode, DecodesValidSequences) {
  struct Case {
    std::string text;
    char32_t code_point;
    int length;
  } cases[] = {
      {"a", U'a', 1},          {"\xC3\xA9", 0xE9, 2},          {"\xE4\xB8\xAD", 0x4E2D, 3},
      {"\xF0\x9F\x98\x80", 0x1F600, 4}, {"\xF4\x8F\xBF\xBF", 0x10FFFF, 4},
  };
  for (const auto& c : cases) {
    const Decoded d = decode_utf8(c.text, 0);
    EXPECT_TRUE(d.valid) << c.text;
    EXPECT_EQ(d.code_point, c.code_point) << c.text;
    EXPECT_EQ(d.length, c.length) << c.text;
  }
}

TEST(Utf8Decode, InvalidSequencesReportTheirMaximalSubpart) {
  struct Case {
    std::string text;
    int length;
  } cases[] = {
      {"\xFF", 1},                 // never valid
      {"\x80", 1},                 // stray continuation
      {"\xC0\xAF", 1},             // overlong lead
      {"\xE0\x80\x80", 1},         // overlong three-byte form
      {"\xED\xA0\x80", 1},         // surrogate
      {"\xF4\x90\x80\x80", 1},     // above U+10FFFF
      {"\xE4\xB8", 2},             // truncated at the end
      {"\xF0\x9F\x98x", 3},        // truncated by an ASCII byte
  };
  // The length counts the bytes accepted before the failure: in E0 80 80 the second byte is
  // already out of range, giving 1, while E4 B8 runs out after two good bytes.
  for (const auto& c : cases) {
    const Decoded d = decode_utf8(c.text, 0);
    EXPECT_FALSE(d.valid);
    EXPECT_EQ(d.code_point, kReplacementCharacter);
    EXPECT_EQ(d.length, c.length);
  }
}

TEST(Utf8Decode, AppendRoundTrips) {
  // 0x7FF is the last two-byte value. U+FFFD must come back valid, which is why callers test valid
  // and not the code point.
  for (char32_t c : {U'a', char32_t{0x7FF}, char32_t{0xFFFD}, char32_t{0x10FFFF}}) {
    std::string s;
    append_utf8(s, c);
    const Decoded d = decode_utf8(s, 0);
    EXPECT_TRUE(d.valid);
    EXPECT_EQ(d.code_point, c);
    EXPECT_EQ(d.length, s.size());
  }
}

}  // namespace
}  // namespace common
