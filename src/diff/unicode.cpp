/*
 * Classifies code points through ICU and cuts UTF-8 text into runs of letters and numbers.
 */
#include "diff/unicode.h"

#include <unicode/uchar.h>

#include "common/utf8_decode.h"

namespace diff::unicode {

bool is_alphabetic(char32_t c) {
  return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC) != 0;
}

bool is_numeric(char32_t c) {
  const auto type = u_charType(static_cast<UChar32>(c));
  return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

bool is_alphanumeric(char32_t c) {
  // ASCII has no other letters or digits, so the ICU lookups can be skipped.
  if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  return is_alphabetic(c) || is_numeric(c);
}

std::vector<std::string_view> alphanumeric_runs(std::string_view text) {
  std::vector<std::string_view> runs;
  std::size_t start = 0;
  bool in_run = false;
  for (std::size_t pos = 0; pos < text.size();) {
    const common::Decoded c = common::decode_utf8(text, pos);
    const bool word = c.valid && is_alphanumeric(c.code_point);
    if (word && !in_run) start = pos;
    // The run ends before the current character: in "ab c" the space at 2 closes 0 to 2.
    if (!word && in_run) runs.push_back(text.substr(start, pos - start));
    in_run = word;
    pos += c.length;
  }
  // A run that reaches the end of the text meets no separator to close it.
  if (in_run) runs.push_back(text.substr(start));
  return runs;
}

}  // namespace diff::unicode
