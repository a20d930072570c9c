/*
 * Walks UTF-8 text character by character for trimming, whitespace tests and comparing two texts.
 * decode_char is the common step: the forward loops advance by the length it returns, which is at
 * least 1, so they end on any input. The trimming and slicing functions return views into the
 * caller's text, which must outlive them.
 */
#include "diff/text/chars.h"

#include <unicode/uchar.h>

#include <algorithm>

#include "common/utf8.h"
#include "common/utf8_decode.h"

namespace diff::text {
namespace {

// Bytes of the form 10xxxxxx continue a UTF-8 character and never start one.
bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

DecodedChar decode_char(std::string_view text, std::size_t pos) {
  if (pos < text.size()) {
    const common::Decoded ch = common::decode_utf8(text, pos);
    if (ch.valid) return {ch.code_point, ch.length};
  }
  return {0xFFFD, 1};
}

bool is_whitespace(char32_t c) { return common::is_white_space(c); }

bool is_word_char(char32_t c) {
  if (c < 0x80) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  }
  const auto u = static_cast<UChar32>(c);
  if (u_hasBinaryProperty(u, UCHAR_ALPHABETIC)) return true;
  const auto type = u_charType(u);
  // Digits and other numerals outside the Alphabetic property still count, such as U+00BD, the
  // one-half sign.
  return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

std::string_view trim_end_whitespace(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0) {
    const auto last = static_cast<unsigned char>(text[end - 1]);
    if (last < 0x80) {
      if (last != ' ' && (last < 0x09 || last > 0x0D)) break;
      --end;
      continue;
    }
    // Step back to the start of the last character; whitespace is at most
    // three bytes long.
    std::size_t start = end - 1;
    // Stops after three bytes at most. On a longer character start still points at a continuation
    // byte, decodes with length 1 and fails the length test below, which is right since no such
    // character is whitespace.
    while (start > 0 && end - start < 3 && is_continuation(static_cast<unsigned char>(text[start]))) {
      --start;
    }
    const DecodedChar ch = decode_char(text, start);
    if (start + ch.length != end) {
      // The last byte belongs to no valid sequence ending here.
      break;
    }
    if (!is_whitespace(ch.code)) break;
    end = start;
  }
  return text.substr(0, end);
}

std::string_view trim_whitespace(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size()) {
    const DecodedChar ch = decode_char(text, start);
    if (!is_whitespace(ch.code)) break;
    start += ch.length;
  }
  return trim_end_whitespace(text.substr(start));
}

bool contains_whitespace(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    const DecodedChar ch = decode_char(text, pos);
    if (is_whitespace(ch.code)) return true;
    pos += ch.length;
  }
  return false;
}

std::string_view clamped_slice(std::string_view text, std::size_t start, std::size_t end) {
  start = std::min(start, text.size());
  // start has to be limited first, as it is the lower bound here and std::clamp needs bounds in
  // order. A crossed range such as 2 to 1 becomes 2 to 2 and gives an empty slice.
  end = std::clamp(end, start, text.size());
  return text.substr(start, end - start);
}

std::size_t common_prefix_byte_len(std::string_view a, std::string_view b) {
  const std::size_t limit = std::min(a.size(), b.size());
  std::size_t p = 0;
  while (p < limit && a[p] == b[p]) ++p;
  // Equal bytes that end inside a character are no equal character.
  auto splits = [&](std::size_t at) {
    // Both texts are tested, since one may end at this point while the other goes on inside a
    // character. For C3 A9 against C3 A8 one byte is equal, but A9 continues a character, so the
    // prefix falls back to 0.
    return (at < a.size() && is_continuation(static_cast<unsigned char>(a[at]))) ||
           (at < b.size() && is_continuation(static_cast<unsigned char>(b[at])));
  };
  while (p > 0 && splits(p)) --p;
  return p;
}

std::size_t common_suffix_byte_len(std::string_view a, std::string_view b) {
  const std::size_t limit = std::min(a.size(), b.size());
  std::size_t s = 0;
  while (s < limit && a[a.size() - 1 - s] == b[b.size() - 1 - s]) ++s;
  while (s > 0 && is_continuation(static_cast<unsigned char>(a[a.size() - s]))) --s;
  // Testing a alone is enough above, because the last s bytes are the same in both texts. C3 A9
  // and C2 A9 share A9, a continuation byte, so the suffix shrinks from 1 to 0.
  return s;
}

}  // namespace diff::text
