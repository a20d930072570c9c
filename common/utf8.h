// UTF-8 text helpers: validation, lossy decoding, character boundaries,
// Unicode white space (tests and trimming) and byte-order marks.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace common {

bool is_valid_utf8(std::string_view bytes);

// The Unicode White_Space property.
bool is_white_space(char32_t c);

// General category Lu (an upper-case letter).
bool is_upper_case_letter(char32_t c);

// Each maximal ill-formed subsequence becomes one U+FFFD, the usual
// substitution practice, so equal inputs always decode to equal text.
std::string lossy_utf8(std::string_view bytes);

// Each character's simple lower-case mapping; ill-formed bytes become U+FFFD.
std::string lower_case(std::string_view text);

// Strips characters with the Unicode White_Space property from both ends
// (or one). The input must be valid UTF-8.
std::string_view trim_white_space(std::string_view text);
std::string_view trim_white_space_end(std::string_view text);

// Whether `pos` starts a character of the valid UTF-8 `text` (or is its end).
inline bool is_char_boundary(std::string_view text, std::size_t pos) {
  if (pos == 0 || pos == text.size()) return true;
  if (pos > text.size()) return false;
  return (static_cast<unsigned char>(text[pos]) & 0xC0) != 0x80;
}

// True when `text` is valid UTF-8 and every character is White_Space
// (vacuously true when empty).
bool is_all_white_space(std::string_view text);

// True when `text` is valid UTF-8 and holds a character that is not
// White_Space.
bool is_non_blank(std::string_view text);

// `text` without its leading U+FEFF characters.
std::string_view skip_byte_order_marks(std::string_view text);

// `text` without its leading U+FEFF characters and the White_Space after them.
std::string_view skip_marks_and_white_space(std::string_view text);

}  // namespace common
