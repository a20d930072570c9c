/*
 * Reads JSON in place, moving one position through the text without building a tree. Callers pull
 * values one at a time, stepping through objects and arrays with next_key and next_element and
 * reading or skipping the value in between. Strings come back as views, into the text or into a
 * scratch buffer shared by all string reads. Errors take their line and column from the current
 * position, so the code often steps past an offending byte before reporting it.
 */
#include "rg/de/json_reader.h"

#include <fmt/format.h>

#include <charconv>
#include <cstring>

#include "common/utf8_decode.h"

namespace rg::de {
namespace {

// Nesting deeper than this is refused rather than recursed into.
constexpr int kMaxDepth = 128;

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Whether any of the 8 bytes is '"', '\\' or below 0x20: the bytes that end
// a plain run inside a string.
bool has_special(std::uint64_t w) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHighs = 0x8080808080808080u;
  // The high bit of a zero byte comes out set. A borrow can wrongly mark a byte only above one
  // that is truly zero, so the yes or no for the whole word is exact, though not which byte it
  // was.
  const auto has_zero = [](std::uint64_t v) { return (v - kOnes) & ~v & kHighs; };
  // The same trick with 0x20: 0x1F - 0x20 wraps to 0xFF and is marked, 0x41 - 0x20 is 0x21 and is
  // not. `~w` drops bytes from 0x80 up, so UTF-8 sequences do not stop the run.
  const std::uint64_t below_space = (w - kOnes * 0x20) & ~w & kHighs;
  return (has_zero(w ^ (kOnes * '"')) | has_zero(w ^ (kOnes * '\\')) | below_space) != 0;
}

}  // namespace

// Counts from the start of the text on each call, which costs time only on failure. The column is
// the number of bytes consumed on the line: for `{x`, next_key steps past the x and the error says
// column 2.
common::Error JsonReader::error(std::string_view message) const {
  std::size_t line = 1, column = 0;
  std::size_t end = std::min(pos_, text_.size());
  for (std::size_t i = 0; i < end; ++i) {
    if (text_[i] == '\n') {
      ++line;
      column = 0;
    } else {
      ++column;
    }
  }
  return common::Error(fmt::format("{} at line {} column {}", message, line, column));
}

// Leaves the position after the closing quote. Without escapes the result points into the text;
// otherwise it points into `scratch_`, which a later read_string may overwrite, so a caller that
// needs the string longer must copy it first.
common::Result<std::string_view> JsonReader::read_string() {
  if (peek() != '"') return common::fail(error("expected string"));
  ++pos_;
  std::size_t start = pos_;
  // The common case: no escapes, a view into the text.
  const char* data = text_.data();
  const std::size_t size = text_.size();
  // Eight bytes at a time while none can end the run.
  while (pos_ + 8 <= size) {
    // memcpy lets the eight bytes be loaded at any alignment.
    std::uint64_t w;
    std::memcpy(&w, data + pos_, 8);
    if (has_special(w)) break;
    pos_ += 8;
  }
  while (pos_ < size) {
    unsigned char c = static_cast<unsigned char>(data[pos_]);
    // Most ordinary bytes, those of UTF-8 sequences included, pass on this one test.
    if (c > '\\' || (c > '"' && c < '\\')) {
      ++pos_;
      continue;
    }
    if (c == '"') {
      ++pos_;
      return text_.substr(start, pos_ - 1 - start);
    }
    if (c == '\\') break;
    if (c < 0x20) {
      ++pos_;
      return common::fail(
          error("control character (\\u0000-\\u001F) found while parsing a string"));
    }
    // Only a space or '!' gets this far: both lie below '"' but are no control characters.
    ++pos_;
  }
  // Reached at a backslash or at the end of the text. The plain run so far moves to the buffer,
  // and from here on characters are added one by one.
  scratch_.assign(text_.substr(start, pos_ - start));
  while (true) {
    if (pos_ >= text_.size()) return common::fail(error("EOF while parsing a string"));
    char c = text_[pos_++];
    if (c == '"') return std::string_view(scratch_);
    // Checked again because the fast scan stopped at the first backslash and saw nothing beyond
    // it.
    if (static_cast<unsigned char>(c) < 0x20) {
      return common::fail(
          error("control character (\\u0000-\\u001F) found while parsing a string"));
    }
    if (c != '\\') {
      scratch_ += c;
      continue;
    }
    if (pos_ >= text_.size()) return common::fail(error("EOF while parsing a string"));
    char e = text_[pos_++];
    switch (e) {
      case '"':
        scratch_ += '"';
        break;
      case '\\':
        scratch_ += '\\';
        break;
      case '/':
        scratch_ += '/';
        break;
      case 'b':
        scratch_ += '\b';
        break;
      case 'f':
        scratch_ += '\f';
        break;
      case 'n':
        scratch_ += '\n';
        break;
      case 'r':
        scratch_ += '\r';
        break;
      case 't':
        scratch_ += '\t';
        break;
      case 'u': {
        auto hex4 = [&]() -> common::Result<std::uint32_t> {
          // Too few characters left: the position goes to the end, so the error points there.
          if (pos_ + 4 > text_.size()) {
            pos_ = text_.size();
            return common::fail(error("EOF while parsing a string"));
          }
          std::uint32_t v = 0;
          for (int i = 0; i < 4; ++i) {
            int d = hex_digit(text_[pos_]);
            ++pos_;
            if (d < 0) return common::fail(error("invalid escape"));
            v = v << 4 | static_cast<std::uint32_t>(d);
          }
          return v;
        };
        auto first = hex4();
        if (!first) return common::fail(std::move(first.error()));
        std::uint32_t cp = *first;
        // The second half of a surrogate pair cannot come first.
        if (cp >= 0xDC00 && cp <= 0xDFFF) {
          return common::fail(error("lone leading surrogate in hex escape"));
        }
        if (cp >= 0xD800 && cp <= 0xDBFF) {
          if (pos_ + 2 > text_.size() || text_[pos_] != '\\' || text_[pos_ + 1] != 'u') {
            return common::fail(error("unexpected end of hex escape"));
          }
          pos_ += 2;
          auto second = hex4();
          if (!second) return common::fail(std::move(second.error()));
          if (*second < 0xDC00 || *second > 0xDFFF) {
            return common::fail(error("lone leading surrogate in hex escape"));
          }
          cp = 0x10000 + ((cp - 0xD800) << 10) + (*second - 0xDC00);
        }
        common::append_utf8(scratch_, static_cast<char32_t>(cp));
        break;
      }
      default:
        return common::fail(error("invalid escape"));
    }
  }
}

// Stops at the first byte that differs and does not look past the word: after `truex` the x is
// left for whatever reads next.
common::Result<void> JsonReader::expect_literal(std::string_view word) {
  for (char w : word) {
    if (pos_ >= text_.size()) return common::fail(error("EOF while parsing a value"));
    if (text_[pos_] != w) {
      ++pos_;
      return common::fail(error("expected ident"));
    }
    ++pos_;
  }
  return {};
}

// Checks the number's grammar and marks its kind without converting it, so range is left to the
// caller. A fraction or an exponent makes it no integer, even in `1.0` or `1e2`.
common::Result<JsonReader::NumberToken> JsonReader::scan_number() {
  NumberToken t;
  std::size_t start = pos_;
  if (pos_ < text_.size() && text_[pos_] == '-') {
    t.negative = true;
    ++pos_;
  }
  auto digit = [&] { return pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9'; };
  if (!digit()) {
    if (pos_ < text_.size()) ++pos_;
    return common::fail(
        error(pos_ >= text_.size() ? "EOF while parsing a value" : "invalid number"));
  }
  if (text_[pos_] == '0') {
    ++pos_;
    // A leading zero must stand alone: `0` and `0.5` pass, `01` does not.
    if (digit()) return common::fail(error("invalid number"));
  } else {
    while (digit()) ++pos_;
  }
  if (pos_ < text_.size() && text_[pos_] == '.') {
    t.integer = false;
    ++pos_;
    if (!digit()) return common::fail(error("invalid number"));
    while (digit()) ++pos_;
  }
  if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
    t.integer = false;
    ++pos_;
    if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
    if (!digit()) return common::fail(error("invalid number"));
    while (digit()) ++pos_;
  }
  t.text = text_.substr(start, pos_ - start);
  return t;
}

common::Result<void> JsonReader::skip_value() { return skip_value_at(0); }

// Checks the syntax of what it skips. `depth` counts the containers around this value: 128 nested
// arrays pass, and the 129th, at depth 128, is refused before it is entered.
common::Result<void> JsonReader::skip_value_at(int depth) {
  char c = peek();
  switch (c) {
    case '"': {
      auto s = read_string();
      if (!s) return common::fail(std::move(s.error()));
      return {};
    }
    case '{': {
      if (depth >= kMaxDepth) return common::fail(error("recursion limit exceeded"));
      std::string_view key;
      // next_key consumes the braces, commas and colons, so the loop has only the values to skip.
      for (bool first = true;; first = false) {
        auto more = next_key(first, key);
        if (!more) return common::fail(std::move(more.error()));
        if (!*more) return {};
        auto v = skip_value_at(depth + 1);
        if (!v) return v;
      }
    }
    case '[': {
      if (depth >= kMaxDepth) return common::fail(error("recursion limit exceeded"));
      for (bool first = true;; first = false) {
        auto more = next_element(first);
        if (!more) return common::fail(std::move(more.error()));
        if (!*more) return {};
        auto v = skip_value_at(depth + 1);
        if (!v) return v;
      }
    }
    case 't':
      return expect_literal("true");
    case 'f':
      return expect_literal("false");
    case 'n':
      return expect_literal("null");
    case '\0':
      // The character alone cannot tell the end of the text from a NUL byte in it; the position
      // does, and a NUL byte goes on to be refused below.
      if (pos_ >= text_.size()) return common::fail(error("EOF while parsing a value"));
      [[fallthrough]];
    default:
      if (c == '-' || (c >= '0' && c <= '9')) {
        auto n = scan_number();
        if (!n) return common::fail(std::move(n.error()));
        return {};
      }
      ++pos_;
      return common::fail(error("expected value"));
  }
}

// Call with `first` true once, then false until it returns false, which means the closing brace
// was consumed. After true the position is past the colon, and the caller must consume the value
// before calling again. `key` may point into `scratch_`, so use or copy it before reading a value.
common::Result<bool> JsonReader::next_key(bool first, std::string_view& key) {
  if (first) {
    if (peek() != '{') return common::fail(error("expected object"));
    ++pos_;
    char c = peek();
    if (c == '}') {
      ++pos_;
      return false;
    }
  } else {
    char c = peek();
    if (c == '}') {
      ++pos_;
      return false;
    }
    if (c != ',') {
      if (pos_ >= text_.size()) return common::fail(error("EOF while parsing an object"));
      ++pos_;
      return common::fail(error("expected `,` or `}`"));
    }
    ++pos_;
  }
  char c = peek();
  if (c != '"') {
    if (pos_ >= text_.size()) return common::fail(error("EOF while parsing an object"));
    ++pos_;
    // A brace right after the opening one has already returned, so one found here can only follow
    // a comma.
    return common::fail(error(c == '}' ? "trailing comma" : "key must be a string"));
  }
  auto k = read_string();
  if (!k) return common::fail(std::move(k.error()));
  key = *k;
  if (peek() != ':') {
    if (pos_ >= text_.size()) return common::fail(error("EOF while parsing an object"));
    ++pos_;
    return common::fail(error("expected `:`"));
  }
  ++pos_;
  return true;
}

// Follows the same protocol as next_key, but after true the element itself is still unread and
// unchecked: for `[,` this returns true and the error comes from reading the value.
common::Result<bool> JsonReader::next_element(bool first) {
  if (first) {
    if (peek() != '[') return common::fail(error("expected array"));
    ++pos_;
    if (peek() == ']') {
      ++pos_;
      return false;
    }
    return true;
  }
  char c = peek();
  if (c == ']') {
    ++pos_;
    return false;
  }
  if (c != ',') {
    if (pos_ >= text_.size()) return common::fail(error("EOF while parsing a list"));
    ++pos_;
    return common::fail(error("expected `,` or `]`"));
  }
  ++pos_;
  // Looked for here because the caller would otherwise try to read the bracket as a value.
  if (peek() == ']') {
    ++pos_;
    return common::fail(error("trailing comma"));
  }
  return true;
}

// Accepts plain non-negative integers that fit 64 bits; `1.0`, `1e2` and `-0` are refused. On
// refusal the value is read a second time to describe it in the error.
common::Result<std::uint64_t> JsonReader::read_u64() {
  char c = peek();
  if (c == '-' || (c >= '0' && c <= '9')) {
    std::size_t start = pos_;
    auto t = scan_number();
    if (!t) return common::fail(std::move(t.error()));
    if (t->integer && !t->negative) {
      std::uint64_t v = 0;
      auto [end, ec] = std::from_chars(t->text.data(), t->text.data() + t->text.size(), v);
      // from_chars reports a number too large, such as 18446744073709551616, which then takes the
      // error path.
      if (ec == std::errc() && end == t->text.data() + t->text.size()) return v;
    }
    // Back to the number's first byte, so that describe_value sees all of it.
    pos_ = start;
  }
  auto what = describe_value();
  if (!what) return common::fail(std::move(what.error()));
  // A negative integer has the right type but lies out of range.
  std::string_view head = what->starts_with("integer `-") ? "invalid value" : "invalid type";
  // For -5 this reads "invalid value: integer `-5`, expected u64".
  return common::fail(error(fmt::format("{}: {}, expected u64", head, *what)));
}

// False leaves the value unread for the caller. An 'n' commits to `null`, so anything else
// starting with it is an error and not false.
common::Result<bool> JsonReader::take_null() {
  if (peek() != 'n') return false;
  auto r = expect_literal("null");
  if (!r) return common::fail(std::move(r.error()));
  return true;
}

// Consumes the value as it describes it, so an error built afterwards is placed at the value's
// end. Malformed input yields its own syntax error instead of a description.
common::Result<std::string> JsonReader::describe_value() {
  char c = peek();
  switch (c) {
    case '"': {
      auto s = read_string();
      if (!s) return common::fail(std::move(s.error()));
      std::string out = "string \"";
      for (char ch : *s) {
        if (ch == '"' || ch == '\\') out += '\\';
        out += ch;
      }
      return out + "\"";
    }
    case '{':
    case '[': {
      auto v = skip_value();
      if (!v) return common::fail(std::move(v.error()));
      return std::string(c == '{' ? "map" : "sequence");
    }
    case 't':
    case 'f': {
      auto v = skip_value();
      if (!v) return common::fail(std::move(v.error()));
      return fmt::format("boolean `{}`", c == 't' ? "true" : "false");
    }
    case 'n': {
      auto v = skip_value();
      if (!v) return common::fail(std::move(v.error()));
      return std::string("null");
    }
    default: {
      if (c == '-' || (c >= '0' && c <= '9')) {
        auto t = scan_number();
        if (!t) return common::fail(std::move(t.error()));
        std::uint64_t u;
        std::int64_t i;
        const char* b = t->text.data();
        const char* e = b + t->text.size();
        // An integer beyond 64 bits is called floating point: 18446744073709551616 above,
        // -9223372036854775809 below.
        bool fits = t->integer && (t->negative ? std::from_chars(b, e, i).ec == std::errc()
                                               : std::from_chars(b, e, u).ec == std::errc());
        return fmt::format("{} `{}`", fits ? "integer" : "floating point", t->text);
      }
      // No JSON value starts with this character, so skip_value supplies the error.
      auto v = skip_value();
      if (!v) return common::fail(std::move(v.error()));
      return std::string("value");
    }
  }
}

// Must be called with the value still unread. If that value is malformed, its syntax error is
// returned in place of the type mismatch.
common::Error JsonReader::invalid_type(std::string_view expecting) {
  auto what = describe_value();
  if (!what) return std::move(what.error());
  return error(fmt::format("invalid type: {}, expected {}", *what, expecting));
}

}  // namespace rg::de
