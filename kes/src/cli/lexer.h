// Splits a command line into short options, long options and plain values,
// one item at a time, the way rg's own parser reads it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/error.h"

namespace cli {

struct LexItem {
  enum class Kind { Short, Long, Value };
  Kind kind = Kind::Value;
  char32_t letter = 0;  // a short option's
  std::string text{};   // a long option's name without dashes, or a value's bytes (not yet UTF-8)
};

class Lexer {
 public:
  // `args` excludes the program name.
  explicit Lexer(std::vector<std::string> args);

  // The next item, none at the end, or an error when the previous option
  // was given a value it did not take ("--flag=x", "-f=x").
  common::Result<std::optional<LexItem>> next();

  // The value of the option just read: its pending =value, the rest of its
  // short cluster (a leading "=" dropped), else the next argument.
  common::Result<std::string> value();

  // A pending =value or letters left in the current short cluster.
  bool has_attached_value() const;

  // The error next() would give for a value attached to the option just
  // read ("--help=x", "-h=x"), for an option that acts before next().
  common::Result<void> refuse_attached_value();

  // The option just read, with its dashes, as messages show it.
  std::string current_option() const;

 private:
  std::vector<std::string> args_;
  std::size_t next_arg_ = 0;
  bool only_values_ = false;            // after "--"
  std::optional<std::string> pending_;  // =value of the last long option
  std::string cluster_;                 // the short cluster being read
  std::size_t cluster_pos_ = 0;         // 0 when no cluster is open
  std::string last_option_;
};

// An argument as messages show it: quoted like a string literal, with
// control characters and invalid UTF-8 escaped.
std::string quote(std::string_view bytes);

// The value as UTF-8 text, or "argument is invalid unicode: ...".
common::Result<std::string> utf8_value(std::string bytes);

}  // namespace cli
