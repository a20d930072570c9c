/*
 * Finds where a bracketed class ends by scanning its text and recursing into nested classes.
 */
#include "tui/syntax/pattern_class.h"

namespace tui::syntax {

std::optional<std::size_t> class_end(std::string_view p, std::size_t at) {
  std::size_t i = at + 1;
  if (i < p.size() && p[i] == '^') ++i;
  // A ] in first place is a literal, so "[]a]" ends at 4.
  for (bool first = true; i < p.size(); first = false) {
    const char c = p[i];
    if (c == ']' && !first) return i + 1;
    if (c == '\\') {
      // Skips the escaped character too, so \] closes nothing.
      i += 2;
      continue;
    }
    if (c == '[') {
      if (i + 1 < p.size() && p[i + 1] == ':') {
        const std::size_t close = p.find(":]", i + 2);
        if (close == std::string_view::npos) return std::nullopt;
        i = close + 2;
        continue;
      }
      const auto inner = class_end(p, i);
      if (!inner) return std::nullopt;
      i = *inner;
      continue;
    }
    ++i;
  }
  return std::nullopt;
}

}  // namespace tui::syntax
