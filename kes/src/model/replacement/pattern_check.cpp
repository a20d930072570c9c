/*
 * Bridges the gap between the syntax of rg's default engine and PCRE2, which runs the pattern
 * here. One scan refuses constructs that the default engine lacks or that PCRE2 would read in
 * another way, and another rewrites POSIX classes as plain ASCII ranges. Two further scans settle
 * smart case, one for the rules of each engine. They walk the pattern from left to right without
 * building a syntax tree and share the small helpers for repetitions and hex escapes. Malformed
 * patterns are mostly let through, so that the engine can report them when it compiles.
 */
#include "model/replacement/pattern_check.h"

#include <cctype>

#include "common/utf8.h"
#include "common/utf8_decode.h"

namespace model::replacement {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The length of a counted repetition such as {2}, {2,} or {2,5} at `i`, or
// 0 when the brace is a literal.
std::size_t repetition_length(std::string_view p, std::size_t i) {
  std::size_t j = i + 1;
  std::size_t digits = 0;
  while (j < p.size() && is_digit(p[j])) ++j, ++digits;
  // At least one digit must come first, so `{,5}` and `{a}` are literal braces.
  if (digits == 0) return 0;
  if (j < p.size() && p[j] == ',') {
    ++j;
    while (j < p.size() && is_digit(p[j])) ++j;
  }
  // Both braces count: for `{2,5}` the closing brace is at i + 4, which gives 5.
  if (j < p.size() && p[j] == '}') return j + 1 - i;
  return 0;
}

// The value of a \x escape at `i` (pointing at the backslash) and its
// length, when it is one.
std::optional<std::pair<unsigned long, std::size_t>> hex_escape(std::string_view p, std::size_t i) {
  if (i + 1 >= p.size() || p[i + 1] != 'x') return std::nullopt;
  std::size_t j = i + 2;
  std::string digits;
  if (j < p.size() && p[j] == '{') {
    std::size_t close = p.find('}', j);
    if (close == std::string_view::npos) return std::nullopt;
    digits = p.substr(j + 1, close - j - 1);
    j = close + 1;
  } else {
    // Without braces at most two digits belong to the escape: `\x0A9` is the value 10 with length
    // 4, followed by a literal 9.
    while (j < p.size() && digits.size() < 2 && std::isxdigit(static_cast<unsigned char>(p[j]))) {
      digits += p[j++];
    }
  }
  // Eight hex digits reach at most 0xFFFFFFFF, which fits an unsigned long, so stoul below cannot
  // overflow.
  if (digits.empty() || digits.size() > 8) return std::nullopt;
  // The braced form takes whatever stands before the closing brace, so it has to be checked here:
  // `\x{zz}` is no hex escape.
  for (char c : digits) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
  }
  return std::pair{std::stoul(digits, nullptr, 16), j - i};
}

// A class whose one member is the line feed can match nothing once line
// feeds are out of reach.
bool only_line_feed(std::string_view body) {
  return body == "\\n" || body == "\n" || body == "\\x0A" || body == "\\x0a" || body == "\\x{A}" ||
         body == "\\x{a}" || body == "\\x{0A}" || body == "\\x{0a}";
}

}  // namespace

// Gives the reason for a refusal, or none when the pattern may go on to PCRE2. The order of the
// branches matters: escapes, quoted text and classes are consumed whole, so a bracket or
// quantifier sign inside them is not taken for syntax.
std::optional<std::string> default_engine_refusal(std::string_view p, bool multiline) {
  const std::string line_feed = "the literal '\"\\n\"' is not allowed in a regex";
  // Any x among a group's flags before a '-': rg's (?x) leaves white space
  // in classes out too, PCRE2's only outside them.
  bool extended = false;
  // A first pass, since the flag matters to the class check below. Where the flag applies is not
  // tracked: an x found in any group counts for the whole pattern. `(?i-x)` does not count, as the
  // letters end at the minus.
  for (std::size_t at = p.find("(?"); at != std::string_view::npos; at = p.find("(?", at + 2)) {
    for (std::size_t k = at + 2; k < p.size() && std::isalpha(static_cast<unsigned char>(p[k]));
         ++k) {
      if (p[k] == 'x') extended = true;
    }
  }
  // True right after a quantifier that could still take a suffix. In `a++` the second plus finds
  // it set and is refused; in `a+?` the question mark clears it.
  bool after_quantifier = false;
  std::size_t i = 0;
  while (i < p.size()) {
    char c = p[i];
    if (c == '\\') {
      if (i + 1 >= p.size()) return std::nullopt;  // the engine reports it
      char e = p[i + 1];
      after_quantifier = false;
      if (e >= '1' && e <= '9') return "backreferences are not supported";
      if (e == 'g' || e == 'k') return "backreferences are not supported";
      // PCRE2 accepts this escape and moves the start of the reported match to it.
      if (e == 'K') return "\\K is not supported";
      if (!multiline && e == 'n') return line_feed;
      // Catches the line feed in its numeric spellings, such as `\x0A` and `\x{a}`, which both
      // have the value 10.
      if (auto hex = hex_escape(p, i)) {
        if (!multiline && hex->first == 0x0A) return line_feed;
        i += hex->second;
        continue;
      }
      // Text between \Q and \E is literal, so it is skipped except for the search for a line feed.
      // Without an \E the rest of the pattern is quoted and nothing remains to check.
      if (e == 'Q') {
        std::size_t end = p.find("\\E", i + 2);
        std::string_view quoted =
            p.substr(i + 2, end == std::string_view::npos ? end : end - i - 2);
        if (!multiline && quoted.find('\n') != std::string_view::npos) return line_feed;
        if (end == std::string_view::npos) return std::nullopt;
        i = end + 2;
        continue;
      }
      i += 2;
      continue;
    }
    if (c == '[') {
      after_quantifier = false;
      std::size_t j = i + 1;
      if (j < p.size() && p[j] == '^') ++j;
      std::size_t body_start = j;
      // A closing bracket in first place is a member of the class: `[]a]` holds `]` and `a`.
      if (j < p.size() && p[j] == ']') ++j;
      while (j < p.size() && p[j] != ']') {
        if (p[j] == '\\') {
          j += 2;
        } else if (p[j] == '[' && j + 1 < p.size() && p[j + 1] == ':') {
          std::size_t close = p.find(":]", j + 2);
          // Jumps past the closing ":]", whose bracket would otherwise end the class too early.
          j = close == std::string_view::npos ? j + 1 : close + 2;
        } else {
          // What PCRE2 would read as other characters of one class.
          if (p[j] == '[') return "nested character classes are not supported by kes's matcher";
          const std::string_view two = p.substr(j, 2);
          if (two == "&&" || two == "--" || two == "~~") {
            return "character class set operations (&&, --, ~~) are not supported by kes's matcher";
          }
          if (extended && (p[j] == ' ' || p[j] == '\t')) {
            return "white space inside a character class under (?x) is not supported by kes's "
                   "matcher";
          }
          ++j;
        }
      }
      if (!multiline && only_line_feed(p.substr(body_start, j - body_start))) return line_feed;
      // In an unclosed class j has run to the end of the pattern, so the scan stops here and the
      // engine reports the error.
      i = j + 1;
      continue;
    }
    if (c == '(') {
      after_quantifier = false;
      std::string_view rest = p.substr(i + 1);
      if (rest.starts_with("*")) return "backtracking control verbs are not supported";
      if (rest.starts_with("?")) {
        std::string_view g = rest.substr(1);
        if (g.starts_with("=") || g.starts_with("!") || g.starts_with("<=") ||
            g.starts_with("<!")) {
          return "look-around, including look-ahead and look-behind, is not supported";
        }
        if (g.starts_with(">")) return "atomic groups are not supported";
        if (g.starts_with("|")) return "branch reset groups are not supported";
        if (g.starts_with("(")) return "conditionals are not supported";
        if (g.starts_with("C")) return "callouts are not supported";
        if (g.starts_with("P=")) return "backreferences are not supported";
        // A sign needs a digit after it to be a relative group call: `(?-1)` is refused, while
        // `(?-i)` just turns a flag off.
        if (g.starts_with("R") || g.starts_with("&") || g.starts_with("P>") ||
            (!g.empty() && is_digit(g[0])) ||
            (g.size() > 1 && (g[0] == '+' || g[0] == '-') && is_digit(g[1]))) {
          return "recursion is not supported";
        }
      }
      // Steps over the parenthesis alone, so the contents of the group go through the same checks.
      ++i;
      continue;
    }
    if (c == '*' || c == '+' || c == '?') {
      if (after_quantifier && c == '+') return "possessive quantifiers are not supported";
      // A '?' after a quantifier makes it lazy; nothing may follow that.
      after_quantifier = !after_quantifier;
      ++i;
      continue;
    }
    if (c == '{') {
      // A counted repetition is a quantifier like the others, so the plus in `a{2}+` is refused as
      // possessive. A literal brace falls through and is treated as an ordinary character.
      if (std::size_t n = repetition_length(p, i)) {
        if (after_quantifier) {
          after_quantifier = false;
        } else {
          after_quantifier = true;
        }
        i += n;
        continue;
      }
    }
    if (!multiline && c == '\n') return line_feed;
    after_quantifier = false;
    ++i;
  }
  return std::nullopt;
}

// With PCRE2_UCP set, PCRE2 widens POSIX classes to Unicode properties, while the default engine
// keeps them to ASCII. Spelling out the ranges gives the ASCII meaning: `[[:digit:]_]` becomes
// `[0-9_]`.
std::string ascii_posix_classes(std::string_view p) {
  // The values are the inside of a class without its brackets, so they can stand next to other
  // members. In punct the closing bracket is covered by the range from `[` to the backtick and
  // need not be written.
  static constexpr std::pair<std::string_view, std::string_view> kClasses[] = {
      {"alnum", "0-9A-Za-z"},
      {"alpha", "A-Za-z"},
      {"ascii", "\\x00-\\x7F"},
      {"blank", "\\t\\x20"},
      {"cntrl", "\\x00-\\x1F\\x7F"},
      {"digit", "0-9"},
      {"graph", "!-~"},
      {"lower", "a-z"},
      {"print", "\\x20-~"},
      {"punct", "!-\\/:-@\\[-\\x60\\{-~"},
      {"space", "\\t\\n\\x0B\\f\\r\\x20"},
      {"upper", "A-Z"},
      {"word", "0-9A-Za-z_"},
      {"xdigit", "0-9A-Fa-f"},
  };
  std::string out;
  out.reserve(p.size());
  bool in_class = false;
  for (std::size_t i = 0; i < p.size();) {
    char c = p[i];
    if (c == '\\') {
      // Copies the backslash with the character after it, so `\[` does not open a class and `\]`
      // does not close one.
      out.append(p.substr(i, 2));
      i += 2;
      continue;
    }
    if (!in_class) {
      out += c;
      ++i;
      if (c == '[') {
        in_class = true;
        // Copies a leading `^` and a first `]` here, so that the bracket is not taken for the end
        // of the class.
        if (i < p.size() && p[i] == '^') out += p[i++];
        if (i < p.size() && p[i] == ']') out += p[i++];
      }
      continue;
    }
    if (c == ']') {
      in_class = false;
      out += c;
      ++i;
      continue;
    }
    // Reached only inside a class. In a bare `[:digit:]` the bracket itself opens the class, so
    // its text is copied as it stands.
    if (c == '[' && i + 1 < p.size() && p[i + 1] == ':') {
      std::size_t close = p.find(":]", i + 2);
      if (close != std::string_view::npos) {
        std::string_view name = p.substr(i + 2, close - i - 2);
        bool replaced = false;
        for (const auto& [n, ranges] : kClasses) {
          if (n == name) {
            out.append(ranges);
            replaced = true;
          }
        }
        // A name that is not in the table is copied unchanged.
        if (!replaced) out.append(p.substr(i, close + 2 - i));
        i = close + 2;
        continue;
      }
    }
    out += c;
    ++i;
  }
  return out;
}

// Ignores case when the pattern has at least one literal and none in upper case: `foo` gives true,
// `Foo` false, and `\w+` false too, as it has no literal.
bool default_smart_case_insensitive(std::string_view p) {
  bool any_literal = false;
  std::size_t i = 0;
  while (i < p.size()) {
    char c = p[i];
    if (c == '\\') {
      if (i + 1 >= p.size()) break;
      char e = p[i + 1];
      if (!std::isalnum(static_cast<unsigned char>(e))) {
        any_literal = true;  // an escaped symbol is that symbol
        i += 2;
        continue;
      }
      if (auto hex = hex_escape(p, i)) {
        i += hex->second;
        continue;
      }
      i += 2;
      // The property name is skipped, so the L in `\p{Lu}` or `\pL` does not count as an
      // upper-case literal.
      if ((e == 'p' || e == 'P') && i < p.size()) {
        if (p[i] == '{') {
          std::size_t close = p.find('}', i);
          i = close == std::string_view::npos ? p.size() : close + 1;
        } else {
          ++i;
        }
      }
      continue;
    }
    if (c == '(' && i + 1 < p.size() && p[i + 1] == '?') {
      // Group names and flags are no literals.
      std::size_t j = i + 2;
      // `(?<` opens a group name unless `=` or `!` follows, which make it a look-behind. Upper
      // case in a name such as `(?<Year>` must not affect the result.
      bool named =
          (j < p.size() && p[j] == '<' && j + 1 < p.size() && p[j + 1] != '=' && p[j + 1] != '!') ||
          (j + 1 < p.size() && p[j] == 'P' && p[j + 1] == '<');
      if (named) {
        std::size_t close = p.find('>', j);
        i = close == std::string_view::npos ? p.size() : close + 1;
        continue;
      }
      while (j < p.size() && (std::isalpha(static_cast<unsigned char>(p[j])) || p[j] == '-')) ++j;
      i = j;
      continue;
    }
    if (c == '[' && i + 1 < p.size() && p[i + 1] == ':') {
      std::size_t close = p.find(":]", i + 2);
      if (close != std::string_view::npos) {
        i = close + 2;
        continue;
      }
    }
    if (c == '{') {
      // The digits of a repetition are not literals, so `\w{2}` still has none.
      if (std::size_t n = repetition_length(p, i)) {
        i += n;
        continue;
      }
    }
    if (std::string_view(".^$|()*+?[]").find(c) != std::string_view::npos) {
      ++i;
      continue;
    }
    common::Decoded d = common::decode_utf8(p, i);
    any_literal = true;
    // Bytes that do not decode count as a literal but have no case.
    if (d.valid && common::is_upper_case_letter(d.code_point)) return false;
    i += d.length;
  }
  return any_literal;
}

// Simpler than the rule for the default engine: no literal is required, so `\w+` gives true. Only
// the one character after a backslash is skipped, so the L in `\p{Lu}` does count and gives false.
bool pcre2_smart_case_insensitive(std::string_view p) {
  for (std::size_t i = 0; i < p.size();) {
    if (p[i] == '\\') {
      // The letter after a backslash names an escape, not itself.
      i += 1;
      // Skips a whole character, which may take several bytes, so the scan does not go on in the
      // middle of one. A backslash at the very end just ends the loop.
      if (i < p.size()) i += common::decode_utf8(p, i).length;
      continue;
    }
    common::Decoded d = common::decode_utf8(p, i);
    if (d.valid && common::is_upper_case_letter(d.code_point)) return false;
    i += d.length;
  }
  return true;
}

}  // namespace model::replacement
