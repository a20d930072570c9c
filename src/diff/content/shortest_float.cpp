#include "diff/content/shortest_float.h"

#include <charconv>
#include <cstdlib>

namespace diff::content {

std::string shortest_float(float value) {
  // The shortest digits come from the exponent form; laid out in full they
  // keep those digits and pad with zeros, never spelling out more.
  char buffer[64];
  auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  if (ec != std::errc()) return "nan";
  const std::string text(buffer, end);
  if (text == "inf" || text == "-inf" || text == "nan" || text == "-nan") return text;
  std::string out;
  std::size_t at = 0;
  if (text[0] == '-') {
    out.push_back('-');
    at = 1;
  }
  const std::size_t e = text.find('e');
  std::string digits;
  for (std::size_t i = at; i < e; ++i) {
    if (text[i] != '.') digits.push_back(text[i]);
  }
  const int exponent = std::atoi(text.c_str() + e + 1);
  // The point stands after digit exponent + 1.
  const int point = exponent + 1;
  if (point <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-point), '0');
    out += digits;
  } else if (static_cast<std::size_t>(point) >= digits.size()) {
    out += digits;
    out.append(static_cast<std::size_t>(point) - digits.size(), '0');
  } else {
    out += digits.substr(0, static_cast<std::size_t>(point));
    out.push_back('.');
    out += digits.substr(static_cast<std::size_t>(point));
  }
  return out;
}

}  // namespace diff::content
