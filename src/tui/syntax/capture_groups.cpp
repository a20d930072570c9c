/*
 * Turns plain groups past a given number into non-capturing ones. A first pass records where each
 * plain group opens and the highest group number referred to, stepping over escapes and bracketed
 * classes whole so that parentheses in them are not counted. A second pass copies the pattern,
 * putting ?: behind the opening parenthesis of the groups past that number. When the first pass
 * meets syntax it does not follow, the pattern comes back as it was.
 */
#include "tui/syntax/capture_groups.h"

#include <optional>
#include <vector>

#include "tui/syntax/pattern_class.h"

namespace tui::syntax {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The number in a reference such as \3, \k<3> or \g<3>; none for a name or
// a relative number.
std::optional<int> number_in(std::string_view text) {
  // At most six digits, 999999, keeps the sum below within an int. Without the check for empty
  // text, \k<> would read as group 0.
  if (text.empty() || text.size() > 6) return std::nullopt;
  int n = 0;
  for (char c : text) {
    if (!is_digit(c)) return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n;
}

}  // namespace

std::string with_groups_up_to(std::string_view pattern, int keep) {
  const std::string unchanged(pattern);
  // Plain groups by their place, and the highest group referred to.
  std::vector<std::size_t> groups;
  int highest = keep;
  for (std::size_t i = 0; i < pattern.size();) {
    const char c = pattern[i];
    if (c == '\\') {
      if (i + 1 >= pattern.size()) return unchanged;
      const char n = pattern[i + 1];
      if (is_digit(n) && n != '0') {
        std::size_t j = i + 1;
        while (j < pattern.size() && is_digit(pattern[j])) ++j;
        const auto number = number_in(pattern.substr(i + 1, j - i - 1));
        if (!number) return unchanged;
        highest = std::max(highest, *number);
        i = j;
        continue;
      }
      if (n == 'k' || n == 'g') {
        if (i + 2 >= pattern.size()) return unchanged;
        const char open = pattern[i + 2];
        const char close = open == '<' ? '>' : open == '\'' ? '\'' : '\0';
        if (close == '\0') return unchanged;
        const std::size_t end = pattern.find(close, i + 3);
        if (end == std::string_view::npos) return unchanged;
        const auto number = number_in(pattern.substr(i + 3, end - i - 3));
        if (!number) return unchanged;
        highest = std::max(highest, *number);
        i = end + 1;
        continue;
      }
      // Other escapes, \0 among them, are skipped as two characters, which keeps \( from counting
      // as a group.
      i += 2;
      continue;
    }
    if (c == '[') {
      const auto end = class_end(pattern, i);
      if (!end) return unchanged;
      i = *end;
      continue;
    }
    if (c == '(') {
      if (i + 1 < pattern.size() && pattern[i + 1] == '?') {
        const char k = i + 2 < pattern.size() ? pattern[i + 2] : '\0';
        const bool lookbehind = k == '<' && i + 3 < pattern.size() && (pattern[i + 3] == '=' || pattern[i + 3] == '!');
        // Named groups, conditions, options (which may switch on free
        // spacing) and comments are left alone.
        if (!(k == ':' || k == '=' || k == '!' || k == '>' || k == '~' || lookbehind)) return unchanged;
      } else {
        groups.push_back(i);
      }
      ++i;
      continue;
    }
    ++i;
  }
  if (static_cast<std::size_t>(highest) >= groups.size()) return unchanged;
  std::string out;
  out.reserve(pattern.size() + 2 * (groups.size() - static_cast<std::size_t>(highest)));
  std::size_t from = 0;
  // Group n is at groups[n - 1], so groups[highest] is the first that may stop capturing. For
  // (a)(b)\2(c) with keep 0, highest is 2 and only (c) changes.
  for (std::size_t g = static_cast<std::size_t>(highest); g < groups.size(); ++g) {
    out.append(pattern, from, groups[g] + 1 - from);
    out += "?:";
    from = groups[g] + 1;
  }
  out.append(pattern, from);
  return out;
}

}  // namespace tui::syntax
