/*
 * Validates, repairs, classifies, trims and lower-cases UTF-8 text. The loops step through it with
 * decode_utf8, which gives a code point, a length and a validity flag for each position. The
 * trimming and skipping functions return views into the caller's bytes, so the result must not
 * outlive them, while lossy_utf8 and lower_case build new strings.
 */
#include "common/utf8.h"

#include <utf8proc.h>

#include <cstdint>
#include <cstring>

#include "common/utf8_decode.h"

namespace common {

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

bool is_upper_case_letter(char32_t c) {
  if (c < 0x80) return c >= 'A' && c <= 'Z';
  return utf8proc_category(static_cast<utf8proc_int32_t>(c)) == UTF8PROC_CATEGORY_LU;
}

bool is_valid_utf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    // ASCII runs dominate most text: 32, then eight bytes at a time.
    if (i + 32 <= bytes.size()) {
      std::uint64_t words[4];
      // memcpy allows a read from any address, aligned or not.
      std::memcpy(words, bytes.data() + i, 32);
      // The mask picks the top bit of each byte, which is clear only in ASCII. One set bit among
      // the 32 sends the block on to the narrower steps below.
      if (((words[0] | words[1] | words[2] | words[3]) & 0x8080808080808080ull) == 0) {
        i += 32;
        continue;
      }
    }
    if (i + 8 <= bytes.size()) {
      std::uint64_t word;
      std::memcpy(&word, bytes.data() + i, 8);
      if ((word & 0x8080808080808080ull) == 0) {
        i += 8;
        continue;
      }
    }
    // A failed block test only says that some byte ahead is not ASCII; the one at i still may be.
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      ++i;
      continue;
    }
    Decoded d = decode_utf8(bytes, i);
    if (!d.valid) return false;
    i += d.length;
  }
  return true;
}

std::string lossy_utf8(std::string_view bytes) {
  std::string out;
  // Only a first guess: a single bad byte grows to the three bytes of U+FFFD.
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    Decoded d = decode_utf8(bytes, i);
    if (d.valid) {
      out.append(bytes.substr(i, d.length));
    } else {
      append_utf8(out, kReplacementCharacter);
    }
    i += d.length;
  }
  return out;
}

std::string_view trim_white_space_end(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0) {
    // Goes back over continuation bytes to the lead byte: U+3000 is E3 80 80, so from the last 80
    // to E3.
    std::size_t start = end - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    Decoded d = decode_utf8(text, start);
    // The length check stops at stray continuation bytes, where the character found ends before
    // `end`.
    if (!d.valid || start + d.length != end || !is_white_space(d.code_point)) break;
    end = start;
  }
  return text.substr(0, end);
}

std::string_view trim_white_space(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    Decoded d = decode_utf8(text, i);
    if (!d.valid || !is_white_space(d.code_point)) break;
    i += d.length;
  }
  return trim_white_space_end(text.substr(i));
}

namespace {

// -1: invalid UTF-8; 0: every character is White_Space; 1: some is not.
int classify(std::string_view text) {
  // Finding a visible character does not end the loop, since a later bad byte must still give -1:
  // "a" followed by FF is neither blank nor non-blank. Empty text stays at 0.
  int result = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    auto b = static_cast<unsigned char>(text[pos]);
    if (b < 0x80) {
      if (!(b == ' ' || (b >= 0x09 && b <= 0x0D))) result = 1;
      ++pos;
      continue;
    }
    Decoded d = decode_utf8(text, pos);
    if (!d.valid) return -1;
    if (!is_white_space(d.code_point)) result = 1;
    pos += d.length;
  }
  return result;
}

}  // namespace

bool is_all_white_space(std::string_view text) { return classify(text) == 0; }

bool is_non_blank(std::string_view text) { return classify(text) == 1; }

std::string_view skip_byte_order_marks(std::string_view text) {
  constexpr std::string_view kMark = "\xEF\xBB\xBF";
  while (text.starts_with(kMark)) text.remove_prefix(kMark.size());
  return text;
}

std::string_view skip_marks_and_white_space(std::string_view text) {
  // Marks are removed only before the white space. In mark, space, mark, "a" the second mark
  // stays, as it is not White_Space.
  text = skip_byte_order_marks(text);
  std::size_t pos = 0;
  while (pos < text.size()) {
    Decoded d = decode_utf8(text, pos);
    if (!d.valid || !is_white_space(d.code_point)) break;
    pos += d.length;
  }
  return text.substr(pos);
}

std::string lower_case(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const Decoded d = decode_utf8(text, pos);
    // The mapping can change the byte length: U+023A takes two bytes, its lower-case form U+2C65
    // three.
    append_utf8(out, static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(d.code_point))));
    pos += d.length;
  }
  return out;
}

}  // namespace common
