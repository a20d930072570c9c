// Internal failures: a broken invariant throws a Panic. It is deliberately
// not a std::exception, so that ordinary `catch (const std::exception&)`
// handlers never swallow it; only contained regions and thread entries
// catch it.
#pragma once

#include <source_location>
#include <string>

namespace common {

class Panic {
 public:
  Panic(std::string message, std::source_location where);

  const std::string& message() const { return message_; }
  const std::source_location& where() const { return where_; }
  // "message (at file:line)".
  std::string describe() const;

 private:
  std::string message_;
  std::source_location where_;
};

[[noreturn]] void panic(std::string message,
                        std::source_location where = std::source_location::current());

// Panics with `message` unless `condition` holds.
inline void check(bool condition, const char* message,
                  std::source_location where = std::source_location::current()) {
  if (!condition) panic(message, where);
}

}  // namespace common
