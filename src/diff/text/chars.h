// Characters of UTF-8 text as the text diffs see them. A byte that does not
// start a valid sequence counts as one character of its own, so any byte
// string is walked without failing.
#pragma once

#include <cstddef>
#include <string_view>

namespace diff::text {

struct DecodedChar {
  char32_t code;        // U+FFFD for an invalid byte
  std::size_t length;   // bytes, at least 1
};

// The character starting at byte `pos` (< text.size()).
DecodedChar decode_char(std::string_view text, std::size_t pos);

// Unicode White_Space.
bool is_whitespace(char32_t c);

// Letters and digits in the Unicode sense (Alphabetic or Numeric).
bool is_alphanumeric(char32_t c);
// The same and "_".
bool is_word_char(char32_t c);

// `text` without its trailing White_Space characters.
std::string_view trim_end_whitespace(std::string_view text);

// Without leading and trailing White_Space characters.
std::string_view trim_whitespace(std::string_view text);

bool contains_whitespace(std::string_view text);
// The bytes from `start` to `end`, both limited to the text, so a range
// from a tree that does not fit its text reads as what is there.
std::string_view clamped_slice(std::string_view text, std::size_t start, std::size_t end);

// Bytes of the longest run of equal whole characters at the start (end) of
// both texts.
std::size_t common_prefix_byte_len(std::string_view a, std::string_view b);
std::size_t common_suffix_byte_len(std::string_view a, std::string_view b);

}  // namespace diff::text
