#include "tui/syntax/required_text.h"

#include <algorithm>
#include <bitset>
#include <cctype>
#include <cstdint>
#include <optional>

namespace tui::syntax {

namespace {

using Need = Requirements::Need;
using Needs = std::vector<Need>;

// Past these the look costs more than it saves.
constexpr std::size_t kMaxStrings = 24;
constexpr std::size_t kMaxEntries = 4;
constexpr std::size_t kMaxClassMembers = 8;
constexpr std::size_t kMaxLoops = 64;
// Showing more loops idle costs more than the searches it saves.
constexpr std::size_t kMaxLoopsPerNeed = 8;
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

// Bytes a match may begin with (the lead byte of a character).
using Bytes = std::bitset<256>;

Bytes all_bytes() { return Bytes().set(); }

Bytes byte_range(unsigned char low, unsigned char high) {
  Bytes b;
  for (unsigned c = low; c <= high; ++c) b.set(c);
  return b;
}

// Every lead byte past ASCII: what a class of the whole of Unicode may add.
Bytes non_ascii() { return byte_range(0x80, 0xFF); }

Bytes ascii_word() { return byte_range('0', '9') | byte_range('A', 'Z') | byte_range('a', 'z') | Bytes().set('_'); }

Bytes ascii_space() { return byte_range('\t', '\r') | Bytes().set(' '); }

// The bytes a one-character escape such as \w may begin with; none for
// one it does not know.
std::optional<Bytes> escape_bytes(char n) {
  switch (n) {
    case 'w': return ascii_word() | non_ascii();
    case 'W': return ~ascii_word();
    case 's': return ascii_space() | non_ascii();
    case 'S': return ~ascii_space();
    case 'd': return byte_range('0', '9') | non_ascii();
    case 'D': return ~byte_range('0', '9');
    case 'h': return byte_range('0', '9') | byte_range('A', 'F') | byte_range('a', 'f') | non_ascii();
    case 't': return Bytes().set('\t');
    case 'n': return Bytes().set('\n');
    case 'r': return Bytes().set('\r');
    case 'f': return Bytes().set('\f');
    case 'v': return Bytes().set('\v');
    case 'a': return Bytes().set('\a');
    case 'e': return Bytes().set(0x1B);
    default: return std::nullopt;
  }
}

// How a piece of pattern starts: the bytes its first character may take,
// and whether it may match without taking any.
struct Shape {
  Bytes first = all_bytes();
  bool empty = true;
};

Shape zero_width() { return {Bytes(), true}; }

Shape one_of(Bytes b) { return {b, false}; }

// A recursive-descent reading of the pattern that keeps only what every
// match must contain. Whatever it does not know makes it give up.
class Reader {
 public:
  explicit Reader(std::string_view pattern) : p_(pattern), calls_(pattern.find("\\g") != std::string_view::npos) {}

  std::optional<Needs> read() {
    Shape shape;
    Needs out = alternation(shape);
    if (failed_ || i_ != p_.size()) return std::nullopt;
    return out;
  }

  // Per loop read, what shows it idle; empty for a loop that cannot be.
  const std::vector<Needs>& loops() const { return loops_; }

 private:
  struct Atom {
    enum class Kind { Literal, Group, Opaque };
    Kind kind = Kind::Opaque;
    std::string text;  // Literal: one character
    Needs required;    // Group
    bool ambiguous = false;  // a group with alternatives or quantifiers inside
    bool atomic = false;
    Shape shape;
  };
  struct Repeat {
    bool none = true;          // no quantifier
    bool at_least_one = true;  // the atom occurs at least once
    bool loops = false;        // it may occur more than once
    bool possessive = false;
    int choices = 0;           // ways it leaves to backtrack into
  };

  bool at_end() const { return i_ >= p_.size(); }
  bool next_is(char c, std::size_t ahead = 0) const { return i_ + ahead < p_.size() && p_[i_ + ahead] == c; }
  void fail() {
    failed_ = true;
    i_ = p_.size();
  }

  Needs alternation(Shape& shape) {
    Needs first = sequence(shape);
    if (failed_ || !next_is('|')) return first;
    // One of the alternatives matches: each must give something, and any
    // of what they give will do.
    Need merged;
    bool known = true;
    const auto merge = [&](const Needs& alt) {
      if (!known) return;
      if (alt.empty()) {
        known = false;
        return;
      }
      // What holds whatever the text is worth more.
      const Need* best = nullptr;
      for (const Need& n : alt)
        if (n.loops.empty() && (best == nullptr || better(n.any_of, best->any_of))) best = &n;
      if (best == nullptr)
        for (const Need& n : alt)
          if (best == nullptr || better(n.any_of, best->any_of)) best = &n;
      for (const std::string& s : best->any_of)
        if (std::find(merged.any_of.begin(), merged.any_of.end(), s) == merged.any_of.end()) merged.any_of.push_back(s);
      for (const std::size_t l : best->loops)
        if (std::find(merged.loops.begin(), merged.loops.end(), l) == merged.loops.end()) merged.loops.push_back(l);
      if (merged.any_of.size() > kMaxStrings) known = false;
    };
    merge(first);
    // Alternatives that each take a character, none the same first one,
    // leave only one way on at any place: no choice to backtrack into.
    bool disjoint = !shape.empty;
    int alternatives = 1;
    while (!failed_ && next_is('|')) {
      ++i_;
      ++alternatives;
      Shape next;
      merge(sequence(next));
      if (next.empty || (next.first & shape.first).any()) disjoint = false;
      shape.first |= next.first;
      shape.empty = shape.empty || next.empty;
    }
    if (!disjoint) choices_ += alternatives - 1;
    if (failed_ || !known) return {};
    return {std::move(merged)};
  }

  Needs sequence(Shape& shape) {
    shape = zero_width();
    Needs out;
    std::string run;  // adjacent characters each occurring once
    std::vector<std::size_t> passed;  // loops read past, which what follows needs idle
    bool blind = false;  // past a loop nothing shows idle
    const auto flush = [&] {
      if (!run.empty()) out.push_back({{std::move(run)}, passed});
      run.clear();
    };
    frames_.push_back({&out, &run, &passed});
    struct Pop {
      std::vector<Frame>& frames;
      ~Pop() { frames.pop_back(); }
    } pop{frames_};
    // A quantifier whose atom cannot start like the atom after it leaves
    // one way on at each place (go on or stop): no choice. Undecided until
    // that atom is read; the end of the sequence leaves it a choice.
    bool undecided = false;
    Bytes undecided_first;
    while (!at_end() && !next_is('|') && !next_is(')')) {
      const int choices_before = choices_;
      const std::size_t loops_before = loops_.size();
      Atom a = atom();
      const Repeat r = repeat();
      if (failed_) return {};
      if (shape.empty) {
        shape.first |= a.shape.first;
        shape.empty = a.shape.empty || !r.at_least_one;
      }
      // Nothing backtracks into a possessive repeat.
      if (r.possessive) choices_ = choices_before;
      if (undecided) {
        undecided = false;
        if (a.shape.empty || !r.at_least_one || (a.shape.first & undecided_first).any()) ++choices_;
      }
      if (!r.possessive && r.choices > 0) {
        if (r.choices == 1 && !a.shape.empty) {
          undecided = true;
          undecided_first = a.shape.first;
        } else {
          choices_ += r.choices;
        }
      }
      // A loop over a body that can match the same text in several ways
      // backtracks exponentially. A match attempt on a text lacking a
      // requirement stops where it fails to find it, so what comes after
      // such a loop counts only where the loop cannot run.
      if (r.loops && !r.possessive && a.ambiguous && !a.atomic) loops_.push_back(idle_when(a));
      if (!blind) {
        if (a.kind == Atom::Kind::Literal) {
          if (r.none) {
            run += a.text;
          } else {
            if (r.at_least_one) run += a.text;
            flush();
          }
        } else {
          flush();
          if (a.kind == Atom::Kind::Group && r.at_least_one)
            for (Need& n : a.required) {
              n.loops.insert(n.loops.end(), passed.begin(), passed.end());
              out.push_back(std::move(n));
            }
        }
      }
      for (std::size_t k = loops_before; k < loops_.size(); ++k) {
        if (loops_[k].empty() || k >= kMaxLoops) blind = true;
        else passed.push_back(k);
      }
    }
    if (undecided) ++choices_;
    flush();
    return out;
  }

  // What a text must hold for the loop over `body` to run: a text lacking
  // any of it cannot reach the loop or get through the body once.
  Needs idle_when(const Atom& body) const {
    // A lookbehind reads text before the search's start.
    if (behind_ > 0) return {};
    Needs out = body.required;
    // A call of the group around the loop reaches it without what comes
    // before the group.
    const std::size_t from = calls_ && !groups_.empty() ? groups_.back() : 0;
    for (std::size_t k = from; k < frames_.size(); ++k) {
      const Frame& f = frames_[k];
      out.insert(out.end(), f.out->begin(), f.out->end());
      if (!f.run->empty()) out.push_back({{*f.run}, *f.passed});
    }
    // What holds whatever the text first, then the rarest.
    std::stable_sort(out.begin(), out.end(), [](const Need& a, const Need& b) {
      if (a.loops.empty() != b.loops.empty()) return a.loops.empty();
      return better(a.any_of, b.any_of);
    });
    if (out.size() > kMaxEntries) out.resize(kMaxEntries);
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
      case '.': {
        ++i_;
        Atom a;
        a.shape = one_of(~Bytes().set('\n'));
        return a;
      }
      case '^':
      case '$': {
        ++i_;
        Atom a;
        a.shape = zero_width();
        return a;
      }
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
    a.shape = one_of(Bytes().set(static_cast<unsigned char>(text.front())));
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
    Atom one_character;
    one_character.shape = one_of(all_bytes());
    Atom anchor;
    anchor.shape = zero_width();
    switch (n) {
      case 't': case 'n': case 'r': case 'f': case 'v': case 'a': case 'e':
      case 'w': case 'W': case 's': case 'S': case 'd': case 'D': case 'h':
        one_character.shape = one_of(*escape_bytes(static_cast<char>(n)));
        return one_character;
      case 'H': case 'R': case 'X': case 'N': case 'O':
        return one_character;
      case 'b': case 'B': case 'A': case 'z': case 'Z': case 'G': case 'K': case 'y': case 'Y':
        return anchor;
      case 'p':
      case 'P':
      case 'o':
        if (next_is('{') && skip_past('}')) return one_character;
        break;
      case 'x':
        if (next_is('{')) {
          if (skip_past('}')) return one_character;
          break;
        }
        for (int k = 0; k < 2 && !at_end() && std::isxdigit(static_cast<unsigned char>(p_[i_])); ++k) ++i_;
        return one_character;
      case 'u':
        for (int k = 0; k < 4 && !at_end() && std::isxdigit(static_cast<unsigned char>(p_[i_])); ++k) ++i_;
        return one_character;
      case 'k':
      case 'g': {
        // A call of a group can match in as many ways as the group.
        Atom a;
        if (n == 'g') {
          a.ambiguous = true;
          ++choices_;
        }
        if (next_is('<') && skip_past('>')) return a;
        if (next_is('\'')) {
          ++i_;
          if (skip_past('\'')) return a;
        }
        break;
      }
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
    bool behind = false;
    bool look = false;  // takes no characters
    bool capturing = !next_is('?');
    const int choices_before = choices_;
    if (next_is('?')) {
      ++i_;
      atomic = next_is('>');
      if (next_is(':') || next_is('>') || next_is('=')) {
        // A lookahead's text lies at or after the match's start, so it
        // counts like the match's own.
        look = next_is('=');
        ++i_;
      } else if (next_is('!') || next_is('~')) {
        look = next_is('!');
        ++i_;
        role = Role::Hidden;
      } else if (next_is('<') && (next_is('=', 1) || next_is('!', 1))) {
        i_ += 2;
        role = Role::Hidden;
        behind = true;
        look = true;
      } else if (next_is('<')) {
        capturing = true;
        if (!skip_past('>')) {
          fail();
          return {};
        }
      } else if (next_is('\'')) {
        capturing = true;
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
    if (behind) ++behind_;
    if (capturing) groups_.push_back(frames_.size());
    Shape shape;
    Needs inner = alternation(shape);
    if (capturing) groups_.pop_back();
    if (behind) --behind_;
    --depth_;
    if (failed_ || !next_is(')')) {
      fail();
      return {};
    }
    ++i_;
    Atom a;
    a.ambiguous = choices_ > choices_before;
    a.atomic = atomic;
    a.shape = look ? zero_width() : shape;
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
    Bytes bytes;
    bool unknown = false;  // holds what `bytes` cannot tell
    int last = -1;         // the last single ASCII member, which a range may start at
    int range_from = -1;   // a range's first member, while its last is still to come
    bool in_range = false;
    const auto add = [&](int c) {
      if (in_range) {
        in_range = false;
        if (range_from >= 0 && c >= range_from && c < 0x80)
          bytes |= byte_range(static_cast<unsigned char>(range_from), static_cast<unsigned char>(c));
        else
          unknown = true;
        last = -1;
        return;
      }
      if (c < 0) {
        unknown = true;
      } else if (c >= 0x80) {
        bytes |= non_ascii();
      } else {
        bytes.set(static_cast<std::size_t>(c));
      }
      last = c >= 0 && c < 0x80 ? c : -1;
    };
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
        add(-1);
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
          add(n);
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
          add(n);
          continue;
        }
        i_ += 2;
        if (const auto b = escape_bytes(static_cast<char>(n)); b && !in_range) {
          bytes |= *b;
          last = -1;
        } else {
          add(-1);
        }
        if ((n == 'p' || n == 'P' || n == 'x' || n == 'o') && next_is('{') && !skip_past('}')) {
          fail();
          return {};
        }
        continue;
      }
      if (c == '&' && next_is('&', 1)) {
        simple = false;
        unknown = true;
        i_ += 2;
        continue;
      }
      if (c == '-' && !first && !next_is(']', 1)) {
        simple = false;  // a range
        range_from = last;
        in_range = true;
        ++i_;
        continue;
      }
      const auto one = take_character();
      if (!one) {
        fail();
        return {};
      }
      members.emplace_back(*one);
      add(static_cast<unsigned char>(one->front()));
    }
    Atom a;
    if (unknown) a.shape = one_of(all_bytes());
    else if (negated) a.shape = one_of(~bytes | non_ascii());
    else a.shape = one_of(bytes);
    if (negated || !simple || members.empty() || members.size() > kMaxClassMembers) return a;
    std::sort(members.begin(), members.end());
    members.erase(std::unique(members.begin(), members.end()), members.end());
    if (members.size() == 1) {
      Atom l = literal(members.front());
      l.shape = a.shape;
      return l;
    }
    a.kind = Atom::Kind::Group;
    a.required = {{std::move(members), {}}};
    return a;
  }

  // The least count of a valid {n}, {n,}, {,m} or {n,m} at `at`, moving
  // past it when `consume`; none when the brace is a plain character.
  // `exact` tells a fixed count {n}.
  std::optional<long> interval(std::size_t at, bool consume = false, bool* exact = nullptr) {
    std::size_t j = at + 1;
    long low = 0;
    bool digits = false;
    while (j < p_.size() && is_digit(p_[j])) {
      low = std::min(low * 10 + (p_[j] - '0'), 1'000'000L);
      digits = true;
      ++j;
    }
    if (exact != nullptr) *exact = true;
    if (j < p_.size() && p_[j] == ',') {
      if (exact != nullptr) *exact = false;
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
      bool exact = false;
      if (c == '?' || c == '*') {
        low = 0;
        ++i_;
      } else if (c == '+') {
        low = 1;
        ++i_;
      } else if (c == '{') {
        const auto n = interval(i_, true, &exact);
        if (!n) break;
        low = *n;
        braces = true;
      } else {
        break;
      }
      r.none = false;
      // A fixed count leaves nothing to choose.
      bool choice = !exact;
      if (low == 0) r.at_least_one = false;
      if (c != '?') r.loops = true;
      if (next_is('?')) {
        // After braces it can mean "optional" rather than "lazy".
        ++i_;
        if (braces) r.at_least_one = false;
        choice = true;
      } else if (next_is('+') && !braces) {
        ++i_;
        r.possessive = true;
      }
      if (choice) ++r.choices;
    }
    return r;
  }

  std::string_view p_;
  std::size_t i_ = 0;
  bool failed_ = false;
  int depth_ = 0;
  int choices_ = 0;  // alternations and quantifiers read so far that can be backtracked into
  int behind_ = 0;   // lookbehinds being read
  bool calls_;       // whether the pattern may call a group
  std::vector<std::size_t> groups_;  // per capture group being read, the frames outside it
  // Loops read so far that may backtrack without bound.
  std::vector<Needs> loops_;
  // The sequences being read, outermost first: what each has so far lies
  // on the way to the place being read.
  struct Frame {
    const Needs* out;
    const std::string* run;
    const std::vector<std::size_t>* passed;
  };
  std::vector<Frame> frames_;
};

void tidy(RequiredText& r) {
  std::stable_sort(r.begin(), r.end(), better);
  r.erase(std::unique(r.begin(), r.end()), r.end());
  if (r.size() > kMaxEntries) r.resize(kMaxEntries);
}

// Whether `text`, from `start` on, holds one of `any`.
bool present(const AnyOf& any, std::string_view text, std::size_t start, const TextIndex* index) {
  return std::any_of(any.begin(), any.end(), [&](const std::string& s) {
    if (index != nullptr) {
      const int last = index->last[static_cast<unsigned char>(s.front())];
      if (last < 0 || static_cast<std::size_t>(last) < start) return false;
      if (s.size() == 1) return true;
    }
    return text.find(s, start) != std::string_view::npos;
  });
}

}  // namespace

Requirements requirements(std::string_view pattern) {
  Reader reader(pattern);
  auto read = reader.read();
  if (!read) return {};
  Requirements out;
  Needs later;
  for (Need& n : *read) {
    if (n.loops.empty()) out.always.push_back(std::move(n.any_of));
    else later.push_back(std::move(n));
  }
  tidy(out.always);
  // The loops a need depends on, through the needs that show them idle.
  const auto depends_on = [&](const Need& need) {
    std::vector<bool> seen(reader.loops().size());
    std::vector<std::size_t> todo = need.loops;
    std::size_t count = 0;
    while (!todo.empty() && count <= kMaxLoopsPerNeed) {
      const std::size_t k = todo.back();
      todo.pop_back();
      if (seen[k]) continue;
      seen[k] = true;
      ++count;
      for (const Need& n : reader.loops()[k]) todo.insert(todo.end(), n.loops.begin(), n.loops.end());
    }
    return count;
  };
  std::erase_if(later, [&](const Need& n) {
    return std::find(out.always.begin(), out.always.end(), n.any_of) != out.always.end() ||
           depends_on(n) > kMaxLoopsPerNeed;
  });
  std::stable_sort(later.begin(), later.end(), [](const Need& a, const Need& b) { return better(a.any_of, b.any_of); });
  if (later.size() > kMaxEntries) later.resize(kMaxEntries);
  // Keep only the loops named, directly or by another loop, numbered afresh.
  std::vector<std::size_t> renumbered(reader.loops().size(), SIZE_MAX);
  std::vector<std::size_t> kept;  // old numbers by new
  const auto keep = [&](std::vector<std::size_t>& loops) {
    for (std::size_t& k : loops) {
      if (renumbered[k] == SIZE_MAX) {
        renumbered[k] = kept.size();
        kept.push_back(k);
      }
      k = renumbered[k];
    }
  };
  for (Need& n : later) keep(n.loops);
  for (std::size_t i = 0; i < kept.size(); ++i) {
    Needs needs = reader.loops()[kept[i]];
    for (Need& n : needs) keep(n.loops);
    out.loops.push_back(std::move(needs));
  }
  out.later = std::move(later);
  return out;
}

RequiredText required_text(std::string_view pattern) { return requirements(pattern).always; }

TextIndex::TextIndex(std::string_view text) {
  last.fill(-1);
  for (std::size_t i = 0; i < text.size(); ++i) last[static_cast<unsigned char>(text[i])] = static_cast<int>(i);
  last_non_ascii = *std::max_element(last.begin() + 0x80, last.end());
}

bool may_match(const Requirements& required, std::string_view text, std::size_t start, const TextIndex* index) {
  if (start > text.size()) return true;
  for (const AnyOf& any : required.always)
    if (!present(any, text, start, index)) return false;
  if (required.later.empty()) return true;
  // Whether each loop is idle, worked out once; a loop's guards name only
  // loops read before it, so this ends.
  std::uint64_t known = 0;
  std::uint64_t idle = 0;
  const auto lacks = [&](const Need& n, const auto& is_idle) {
    return !present(n.any_of, text, start, index) &&
           std::all_of(n.loops.begin(), n.loops.end(), [&](std::size_t k) { return is_idle(k, is_idle); });
  };
  const auto is_idle = [&](std::size_t loop, const auto& self) -> bool {
    const std::uint64_t bit = std::uint64_t{1} << loop;
    if ((known & bit) == 0) {
      known |= bit;
      const Needs& needs = required.loops[loop];
      if (std::any_of(needs.begin(), needs.end(), [&](const Need& n) { return lacks(n, self); })) idle |= bit;
    }
    return (idle & bit) != 0;
  };
  return std::none_of(required.later.begin(), required.later.end(), [&](const Need& n) { return lacks(n, is_idle); });
}

}  // namespace tui::syntax
