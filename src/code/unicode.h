// The few UTF-8 and Unicode property checks the node model needs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace code::unicode {

struct Utf8Char {
  char32_t code_point;
  std::uint8_t length;  // 1-4 bytes
};

// The character starting at `pos`, or nothing when the bytes there are not
// well-formed UTF-8 (overlong forms, surrogates and values above 10FFFF
// included).
std::optional<Utf8Char> decode_at(std::string_view text, std::size_t pos);

bool is_valid_utf8(std::string_view text);

// Whether `pos` starts a character of the valid UTF-8 `text` (or is its end).
inline bool is_char_boundary(std::string_view text, std::size_t pos) {
  if (pos == 0 || pos == text.size()) return true;
  if (pos > text.size()) return false;
  return (static_cast<unsigned char>(text[pos]) & 0xC0) != 0x80;
}

// The Unicode White_Space property.
bool is_white_space(char32_t c);

// The Unicode Alphabetic property.
bool is_alphabetic(char32_t c);

// A number of any kind: decimal digits, letter and other numerals.
bool is_numeric(char32_t c);

// Alphabetic or numeric, in any script.
bool is_alphanumeric(char32_t c);

// The maximal runs of alphanumeric characters, in order; everything else,
// ill-formed bytes included, separates them.
std::vector<std::string_view> alphanumeric_runs(std::string_view text);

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

void append_utf8(std::string& out, char32_t c);

// `text` with every ill-formed sequence replaced by U+FFFD, for display.
std::string lossy_utf8(std::string_view text);

}  // namespace code::unicode
