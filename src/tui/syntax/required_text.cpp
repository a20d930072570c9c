#include "tui/syntax/required_text.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace tui::syntax {

namespace {

using AnyOf = std::vector<std::string>;

// Past these the look costs more than it saves.
constexpr std::size_t kMaxStrings = 24;
constexpr std::size_t kMaxEntries = 4;
constexpr std::size_t kMaxClassMembers = 8;
constexpr int kMaxDepth = 200;

std::size_t shortest(const AnyOf& any) {
  std::size_t n = std::string::npos;
  for (const std::string& s : any) n = std::min(n, s.size());
  return n;
}

// Whether `a` rules out more lines than `b`: longer strings are rarer.
bool better(const AnyOf& a, const AnyOf& b) {
  const std::size_t sa = shortest(a);
  const std::size_t sb = shortest(b);
  if (sa != sb) return sa > sb;
  return a.size() < b.size();
}

bool is_ascii_punct(unsigned char c) {
  return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') || (c >= '{' && c <= '~');
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A recursive-descent reading of the pattern that keeps only what every
// match must contain. Whatever it does not know makes it give up.
class Reader {
 public:
  explicit Reader(std::string_view pattern) : p_(pattern) {}

  std::optional<RequiredText> read() {
    RequiredText out = alternation();
    if (failed_ || i_ != p_.size()) return std::nullopt;
    return out;
  }

 private:
  struct Atom {
    enum class Kind { Literal, Group, Opaque };
    Kind kind = Kind::Opaque;
    std::string text;       // Literal: one character
    RequiredText required;  // Group
    bool ambiguous = false;  // a group with alternatives or quantifiers inside
    bool atomic = false;
  };
  struct Repeat {
    bool none = true;          // no quantifier
    bool at_least_one = true;  // the atom occurs at least once
    bool loops = false;        // it may occur more than once
    bool possessive = false;
  };

  bool at_end() const { return i_ >= p_.size(); }
  bool next_is(char c, std::size_t ahead = 0) const { return i_ + ahead < p_.size() && p_[i_ + ahead] == c; }
  void fail() {
    failed_ = true;
    i_ = p_.size();
  }

  RequiredText alternation() {
    RequiredText first = sequence();
    if (failed_ || !next_is('|')) return first;
    // One of the alternatives matches: each must give something, and any
    // of what they give will do.
    AnyOf merged;
    bool known = true;
    const auto merge = [&](const RequiredText& alt) {
      if (!known) return;
      if (alt.empty()) {
        known = false;
        return;
      }
      const AnyOf* best = &alt.front();
      for (const AnyOf& any : alt)
        if (better(any, *best)) best = &any;
      for (const std::string& s : *best)
        if (std::find(merged.begin(), merged.end(), s) == merged.end()) merged.push_back(s);
      if (merged.size() > kMaxStrings) known = false;
    };
    merge(first);
    while (!failed_ && next_is('|')) {
      ++i_;
      ++choices_;
      merge(sequence());
    }
    if (failed_ || !known) return {};
    return {std::move(merged)};
  }

  RequiredText sequence() {
    RequiredText out;
    std::string run;  // adjacent characters each occurring once
    const auto flush = [&] {
      if (!run.empty()) out.push_back({std::move(run)});
      run.clear();
    };
    // Skipping a search that would have hit the backtracking limit would
    // hide that failure. A match attempt on a line lacking a requirement
    // stops where it fails to find it, so only what comes before any loop
    // that may backtrack without bound counts.
    bool past_risk = false;
    while (!at_end() && !next_is('|') && !next_is(')')) {
      const int choices_before = choices_;
      const int risks_before = risks_;
      Atom a = atom();
      const Repeat r = repeat();
      if (failed_) return {};
      // Nothing backtracks into a possessive repeat.
      if (r.possessive) choices_ = choices_before;
      // A loop over a body that can match the same text in several ways
      // backtracks exponentially.
      if (r.loops && !r.possessive && a.ambiguous && !a.atomic) ++risks_;
      if (past_risk) continue;
      if (risks_ > risks_before) past_risk = true;
      if (a.kind == Atom::Kind::Literal) {
        if (r.none) {
          run += a.text;
          continue;
        }
        if (r.at_least_one) run += a.text;
        flush();
        continue;
      }
      flush();
      if (a.kind == Atom::Kind::Group && r.at_least_one)
        for (AnyOf& any : a.required) out.push_back(std::move(any));
    }
    flush();
    return out;
  }

  Atom atom() {
    switch (p_[i_]) {
      case '(':
        return group();
      case '[':
        return char_class();
      case '\\':
        return escape();
      case '.':
      case '^':
      case '$':
        ++i_;
        return {};
      case '*':
      case '+':
      case '?':
        fail();
        return {};
      case '{':
        if (interval(i_)) {
          fail();
          return {};
        }
        ++i_;
        return literal("{");
      default:
        return character();
    }
  }

  static Atom literal(std::string text) {
    Atom a;
    a.kind = Atom::Kind::Literal;
    a.text = std::move(text);
    return a;
  }

  // The bytes of one UTF-8 character at the reading place.
  std::optional<std::string_view> take_character() {
    const auto lead = static_cast<unsigned char>(p_[i_]);
    std::size_t n = 1;
    if (lead >= 0xF0 && lead <= 0xF7) n = 4;
    else if (lead >= 0xE0) n = 3;
    else if (lead >= 0xC0) n = 2;
    else if (lead >= 0x80) n = 0;
    if (n == 0 || i_ + n > p_.size()) return std::nullopt;
    for (std::size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(p_[i_ + k]) & 0xC0) != 0x80) return std::nullopt;
    const std::string_view out = p_.substr(i_, n);
    i_ += n;
    return out;
  }

  Atom character() {
    const auto c = take_character();
    if (!c) {
      fail();
      return {};
    }
    return literal(std::string(*c));
  }

  // Moves past `close`, from the reading place on; false when it is absent.
  bool skip_past(char close) {
    const std::size_t at = p_.find(close, i_);
    if (at == std::string_view::npos) return false;
    i_ = at + 1;
    return true;
  }

  Atom escape() {
    if (i_ + 1 >= p_.size()) {
      fail();
      return {};
    }
    const auto n = static_cast<unsigned char>(p_[i_ + 1]);
    if (n >= 0x80) {
      ++i_;
      return character();
    }
    if (is_ascii_punct(n) || n == ' ') {
      i_ += 2;
      return literal(std::string(1, static_cast<char>(n)));
    }
    i_ += 2;
    switch (n) {
      case 't': case 'n': case 'r': case 'f': case 'v': case 'a': case 'e':
      case 'w': case 'W': case 's': case 'S': case 'd': case 'D': case 'h': case 'H':
      case 'b': case 'B': case 'A': case 'z': case 'Z': case 'G': case 'K': case 'R':
      case 'X': case 'N': case 'O': case 'y': case 'Y':
        return {};
      case 'p':
      case 'P':
      case 'o':
        if (next_is('{') && skip_past('}')) return {};
        break;
      case 'x':
        if (next_is('{')) {
          if (skip_past('}')) return {};
          break;
        }
        for (int k = 0; k < 2 && !at_end() && std::isxdigit(static_cast<unsigned char>(p_[i_])); ++k) ++i_;
        return {};
      case 'u':
        for (int k = 0; k < 4 && !at_end() && std::isxdigit(static_cast<unsigned char>(p_[i_])); ++k) ++i_;
        return {};
      case 'k':
      case 'g':
        if (next_is('<') && skip_past('>')) return {};
        if (next_is('\'')) {
          ++i_;
          if (skip_past('\'')) return {};
        }
        break;
      default:
        if (is_digit(static_cast<char>(n))) {
          while (!at_end() && is_digit(p_[i_])) ++i_;
          return {};
        }
        break;
    }
    fail();
    return {};
  }

  Atom group() {
    ++i_;
    enum class Role { Plain, Hidden };
    Role role = Role::Plain;
    bool atomic = false;
    const int choices_before = choices_;
    if (next_is('?')) {
      ++i_;
      atomic = next_is('>');
      if (next_is(':') || next_is('>') || next_is('=')) {
        // A lookahead's text lies at or after the match's start, so it
        // counts like the match's own.
        ++i_;
      } else if (next_is('!') || next_is('~')) {
        ++i_;
        role = Role::Hidden;
      } else if (next_is('<') && (next_is('=', 1) || next_is('!', 1))) {
        i_ += 2;
        role = Role::Hidden;
      } else if (next_is('<')) {
        if (!skip_past('>')) {
          fail();
          return {};
        }
      } else if (next_is('\'')) {
        ++i_;
        if (!skip_past('\'')) {
          fail();
          return {};
        }
      } else {
        // Options, comments, conditions: not followed.
        fail();
        return {};
      }
    }
    if (++depth_ > kMaxDepth) {
      fail();
      return {};
    }
    RequiredText inner = alternation();
    --depth_;
    if (failed_ || !next_is(')')) {
      fail();
      return {};
    }
    ++i_;
    Atom a;
    a.ambiguous = choices_ > choices_before;
    a.atomic = atomic;
    // Nor into an atomic group.
    if (atomic) choices_ = choices_before;
    if (role == Role::Hidden) return a;
    a.kind = Atom::Kind::Group;
    a.required = std::move(inner);
    return a;
  }

  // A bracketed class; its members when it is a short list of characters.
  Atom char_class() {
    ++i_;
    bool negated = false;
    if (next_is('^')) {
      negated = true;
      ++i_;
    }
    bool simple = true;
    AnyOf members;
    for (bool first = true;; first = false) {
      if (at_end()) {
        fail();
        return {};
      }
      const char c = p_[i_];
      if (c == ']' && !first) {
        ++i_;
        break;
      }
      if (c == '[') {
        simple = false;
        if (next_is(':', 1)) {
          std::size_t j = i_ + 2;
          if (j < p_.size() && p_[j] == '^') ++j;
          while (j < p_.size() && p_[j] >= 'a' && p_[j] <= 'z') ++j;
          if (j + 1 >= p_.size() || p_[j] != ':' || p_[j + 1] != ']') {
            fail();
            return {};
          }
          i_ = j + 2;
        } else {
          char_class();
          if (failed_) return {};
        }
        continue;
      }
      if (c == '\\') {
        if (i_ + 1 >= p_.size()) {
          fail();
          return {};
        }
        const auto n = static_cast<unsigned char>(p_[i_ + 1]);
        if (is_ascii_punct(n) || n == ' ') {
          members.emplace_back(1, static_cast<char>(n));
          i_ += 2;
          continue;
        }
        simple = false;
        if (n >= 0x80) {
          ++i_;
          if (!take_character()) {
            fail();
            return {};
          }
          continue;
        }
        i_ += 2;
        if ((n == 'p' || n == 'P' || n == 'x' || n == 'o') && next_is('{') && !skip_past('}')) {
          fail();
          return {};
        }
        continue;
      }
      if (c == '&' && next_is('&', 1)) {
        simple = false;
        i_ += 2;
        continue;
      }
      if (c == '-' && !first && !next_is(']', 1)) {
        simple = false;  // a range
        ++i_;
        continue;
      }
      const auto one = take_character();
      if (!one) {
        fail();
        return {};
      }
      members.emplace_back(*one);
    }
    Atom a;
    if (negated || !simple || members.empty() || members.size() > kMaxClassMembers) return a;
    std::sort(members.begin(), members.end());
    members.erase(std::unique(members.begin(), members.end()), members.end());
    if (members.size() == 1) return literal(members.front());
    a.kind = Atom::Kind::Group;
    a.required = {std::move(members)};
    return a;
  }

  // The least count of a valid {n}, {n,}, {,m} or {n,m} at `at`, moving
  // past it when `consume`; none when the brace is a plain character.
  std::optional<long> interval(std::size_t at, bool consume = false) {
    std::size_t j = at + 1;
    long low = 0;
    bool digits = false;
    while (j < p_.size() && is_digit(p_[j])) {
      low = std::min(low * 10 + (p_[j] - '0'), 1'000'000L);
      digits = true;
      ++j;
    }
    if (j < p_.size() && p_[j] == ',') {
      ++j;
      while (j < p_.size() && is_digit(p_[j])) {
        digits = true;
        ++j;
      }
    }
    if (!digits || j >= p_.size() || p_[j] != '}') return std::nullopt;
    if (consume) i_ = j + 1;
    return low;
  }

  Repeat repeat() {
    Repeat r;
    while (!at_end()) {
      const char c = p_[i_];
      long low;
      bool braces = false;
      if (c == '?' || c == '*') {
        low = 0;
        ++i_;
      } else if (c == '+') {
        low = 1;
        ++i_;
      } else if (c == '{') {
        const auto n = interval(i_, true);
        if (!n) break;
        low = *n;
        braces = true;
      } else {
        break;
      }
      r.none = false;
      ++choices_;
      if (low == 0) r.at_least_one = false;
      if (c != '?') r.loops = true;
      if (next_is('?')) {
        // After braces it can mean "optional" rather than "lazy".
        ++i_;
        if (braces) r.at_least_one = false;
      } else if (next_is('+') && !braces) {
        ++i_;
        r.possessive = true;
      }
    }
    return r;
  }

  std::string_view p_;
  std::size_t i_ = 0;
  bool failed_ = false;
  int depth_ = 0;
  int choices_ = 0;  // alternations and quantifiers read so far that can be backtracked into
  int risks_ = 0;  // loops read so far that may backtrack without bound
};

}  // namespace

RequiredText required_text(std::string_view pattern) {
  auto read = Reader(pattern).read();
  if (!read) return {};
  RequiredText out = std::move(*read);
  std::stable_sort(out.begin(), out.end(), better);
  out.erase(std::unique(out.begin(), out.end()), out.end());
  if (out.size() > kMaxEntries) out.resize(kMaxEntries);
  return out;
}

bool may_match(const RequiredText& required, std::string_view text, std::size_t start) {
  if (start > text.size()) return true;
  const std::string_view rest = text.substr(start);
  for (const AnyOf& any : required) {
    const bool found =
        std::any_of(any.begin(), any.end(), [&](const std::string& s) { return rest.find(s) != std::string_view::npos; });
    if (!found) return false;
  }
  return true;
}

}  // namespace tui::syntax
