// UTF-8 decoding that never fails: an invalid sequence is reported with the
// length of its maximal subpart, so a lossy reader replaces it with exactly
// one U+FFFD, as the Unicode standard recommends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace common {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

struct Decoded {
  char32_t code_point;  // U+FFFD when !valid
  std::uint8_t length;  // bytes consumed, at least 1
  bool valid;
};

// Decodes the character starting at text[pos]; pos must be inside text.
Decoded decode_utf8(std::string_view text, std::size_t pos);

// Appends the UTF-8 form of `c` (a scalar value).
void append_utf8(std::string& out, char32_t c);

}  // namespace common
