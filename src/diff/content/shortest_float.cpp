#include "diff/content/shortest_float.h"

#include <charconv>

namespace diff::content {

std::string shortest_float(float value) {
  // Fixed form of a float needs at most 39 integer digits and 45 fraction
  // digits, so this never runs out.
  char buffer[128];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  if (ec != std::errc()) return "nan";
  return std::string(buffer, end);
}

}  // namespace diff::content
