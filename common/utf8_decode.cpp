/*
 * Decodes one UTF-8 character at a time and encodes scalar values back to bytes. The lead byte
 * fixes the length, the first payload bits and the range of the second byte; the loop then adds
 * six bits per further byte. A failure still reports at least one byte, so a reader that advances
 * by the length moves on.
 */
#include "common/utf8_decode.h"

namespace common {

namespace {

bool continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

}  // namespace

Decoded decode_utf8(std::string_view text, std::size_t pos) {
  const auto b0 = static_cast<unsigned char>(text[pos]);
  if (b0 < 0x80) return {b0, 1, true};
  // The allowed range of the second byte excludes overlong forms,
  // surrogates and values above U+10FFFF.
  std::size_t length;
  unsigned char low = 0x80, high = 0xBF;
  char32_t value;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
    value = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    value = b0 & 0x0F;
    // E0 followed by less than A0 would encode a value under 0x800, which fits in two bytes.
    if (b0 == 0xE0) low = 0xA0;
    if (b0 == 0xED) high = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    value = b0 & 0x07;
    if (b0 == 0xF0) low = 0x90;
    if (b0 == 0xF4) high = 0x8F;
  } else {
    return {kReplacementCharacter, 1, false};
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (pos + i >= text.size()) return {kReplacementCharacter, static_cast<std::uint8_t>(i), false};
    const auto b = static_cast<unsigned char>(text[pos + i]);
    const bool ok = i == 1 ? (b >= low && b <= high) : continuation(b);
    // The offending byte is not counted, so the caller decodes it afresh as a possible lead.
    if (!ok) return {kReplacementCharacter, static_cast<std::uint8_t>(i), false};
    value = (value << 6) | (b & 0x3F);
  }
  return {value, static_cast<std::uint8_t>(length), true};
}

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    // For U+00E9 this gives C3 (0xC0 | 3), then A9 (0x80 | 0x29).
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace common
