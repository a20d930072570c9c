/*
 * Answers character questions about UTF-8 text, leaving decoding to the common library and the
 * alphabetic and numeric properties to ICU. The scans share one pattern: decode the character at a
 * byte position, test it and move on by its length, each with its own rule for ill-formed bytes.
 * Returned string views point into the caller's text, which must outlive them.
 */
#include "code/unicode.h"

#include <unicode/uchar.h>

#include "common/utf8.h"
#include "common/utf8_decode.h"

namespace code::unicode {

std::optional<Utf8Char> decode_at(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) return std::nullopt;
  common::Decoded d = common::decode_utf8(text, pos);
  if (!d.valid) return std::nullopt;
  return Utf8Char{d.code_point, d.length};
}

bool is_valid_utf8(std::string_view text) { return common::is_valid_utf8(text); }

bool is_white_space(char32_t c) { return common::is_white_space(c); }

bool is_alphabetic(char32_t c) {
  return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC) != 0;
}

bool is_numeric(char32_t c) {
  const auto type = u_charType(static_cast<UChar32>(c));
  return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

bool is_alphanumeric(char32_t c) {
  // Settles ASCII without the ICU lookups.
  if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  return is_alphabetic(c) || is_numeric(c);
}

std::vector<std::string_view> alphanumeric_runs(std::string_view text) {
  std::vector<std::string_view> runs;
  std::size_t start = 0;
  bool in_run = false;
  for (std::size_t pos = 0; pos < text.size();) {
    const auto c = decode_at(text, pos);
    const bool word = c && is_alphanumeric(c->code_point);
    if (word && !in_run) start = pos;
    if (!word && in_run) runs.push_back(text.substr(start, pos - start));
    in_run = word;
    // An ill-formed byte ends the run and is passed singly, which keeps the loop moving: the bytes
    // a, 1, FF, b give the runs "a1" and "b".
    pos += c ? c->length : 1;
  }
  // A run that reaches the end of the text has no separator after it to close it.
  if (in_run) runs.push_back(text.substr(start));
  return runs;
}

namespace {

// -1: invalid UTF-8; 0: every character is White_Space; 1: some is not.
int classify(std::string_view text) {
  int result = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    auto b = static_cast<unsigned char>(text[pos]);
    if (b < 0x80) {
      // No early return once the answer is 1: an ill-formed byte later on must still turn it into
      // -1.
      if (!(b == ' ' || (b >= 0x09 && b <= 0x0D))) result = 1;
      ++pos;
      continue;
    }
    auto c = decode_at(text, pos);
    if (!c) return -1;
    if (!is_white_space(c->code_point)) result = 1;
    pos += c->length;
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
  text = skip_byte_order_marks(text);
  std::size_t pos = 0;
  while (pos < text.size()) {
    auto c = decode_at(text, pos);
    // Ill-formed bytes stop the skip and stay in the result, as does a U+FEFF that follows white
    // space, since it is not White_Space itself.
    if (!c || !is_white_space(c->code_point)) break;
    pos += c->length;
  }
  return text.substr(pos);
}

void append_utf8(std::string& out, char32_t c) { common::append_utf8(out, c); }

std::string lossy_utf8(std::string_view text) { return common::lossy_utf8(text); }

}  // namespace code::unicode
