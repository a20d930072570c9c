#include "common/printable.h"

#include <fmt/format.h>

#include "common/control_chars.h"
#include "common/utf8_decode.h"

namespace common {

bool needs_escape(char32_t c) {
  return is_control(c) || c == 0x061C || c == 0x200B || c == 0x200E || c == 0x200F || c == 0x2028 || c == 0x2029 ||
         (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF ||
         (c >= 0xE0000 && c <= 0xE007F);
}

namespace {

bool clean(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    const auto b = static_cast<unsigned char>(text[pos]);
    if (b >= 0x20 && b < 0x7F) {
      ++pos;
      continue;
    }
    const Decoded d = decode_utf8(text, pos);
    if (!d.valid || needs_escape(d.code_point)) return false;
    pos += d.length;
  }
  return true;
}

}  // namespace

CowString printable(std::string_view text) {
  if (clean(text)) return CowString(text);
  std::string out;
  out.reserve(text.size() + 8);
  for (std::size_t pos = 0; pos < text.size();) {
    const Decoded d = decode_utf8(text, pos);
    const char32_t c = d.code_point;
    if (!d.valid) {
      append_utf8(out, kReplacementCharacter);
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c < 0x20 || c == 0x7F) {
      fmt::format_to(std::back_inserter(out), "\\x{:02x}", static_cast<unsigned>(c));
    } else if (needs_escape(c)) {
      fmt::format_to(std::back_inserter(out), "\\u{{{:x}}}", static_cast<unsigned>(c));
    } else {
      out.append(text.substr(pos, d.length));
    }
    pos += d.length;
  }
  return CowString(std::move(out));
}

}  // namespace common
