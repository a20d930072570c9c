// A strict pull reader over one JSON text: values are read or skipped one
// at a time, and every error names the line and column where it stopped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/error.h"

namespace rg::de {

class JsonReader {
 public:
  explicit JsonReader(std::string_view text, std::size_t pos = 0) : text_(text), pos_(pos) {}

  std::size_t pos() const { return pos_; }
  // A reader of the same text from an earlier position, to read a value
  // that was skipped.
  JsonReader at(std::size_t pos) const { return JsonReader(text_, pos); }
  // The next byte after white space, 0 at the end.
  char peek() {
    while (pos_ < text_.size()) {
      char c = text_[pos_];
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return c;
      ++pos_;
    }
    return '\0';
  }
  bool at_end() { return peek() == 0 && pos_ >= text_.size(); }
  void advance() { ++pos_; }

  // An error with the position appended.
  common::Error error(std::string_view message) const;

  // Reads a string (the next value must be one) into a view that stays valid
  // until the next call; escapes are resolved into an internal buffer.
  common::Result<std::string_view> read_string();

  // Skips one value of any kind, checking its syntax.
  common::Result<void> skip_value();

  // Starts an object: the next value must be one ('{' is consumed).
  // Then next_key gives each member's name, or false at the closing '}'.
  common::Result<bool> next_key(bool first, std::string_view& key);

  // Starts an array ('[' consumed); next_element is true before each one.
  common::Result<bool> next_element(bool first);

  // The next value as a number of the unsigned 64-bit type, consuming it.
  common::Result<std::uint64_t> read_u64();

  // Consumes the next value and describes it for "invalid type" messages:
  // `string "x"`, `integer `1``, `map`, ...
  common::Result<std::string> describe_value();

  // "invalid type: {what}, expected {expecting}" for the value at hand.
  common::Error invalid_type(std::string_view expecting);

  // "null" consumed when it is next.
  common::Result<bool> take_null();

 private:
  struct NumberToken {
    std::string_view text;
    bool negative = false;
    bool integer = true;
  };
  common::Result<NumberToken> scan_number();
  common::Result<void> expect_literal(std::string_view word);
  common::Result<void> skip_value_at(int depth);

  std::string_view text_;
  std::size_t pos_;
  std::string scratch_;
};

}  // namespace rg::de
