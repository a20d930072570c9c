// Internal failures: a broken invariant throws a Panic. It is deliberately
// not a std::exception, so that ordinary `catch (const std::exception&)`
// handlers never swallow it; only contained regions and thread entries
// catch it.
#pragma once

#include <functional>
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

// Called with every Panic that `panic` raises, on the raising thread and
// before the stack unwinds, so that a report can still name the thread.
using PanicHook = std::function<void(const Panic&)>;

// Installs `hook` for the whole process; returns the hook it replaces. A
// process starts with `report_panic`; an empty hook reports nothing.
PanicHook set_panic_hook(PanicHook hook);

// The usual report: the thread, the message, the place, and a line feed.
std::string panic_report(const Panic& panic);
// The report on standard error.
void report_panic(const Panic& panic);

[[noreturn]] void panic(std::string message,
                        std::source_location where = std::source_location::current());

// Panics with `message` unless `condition` holds.
inline void check(bool condition, const char* message,
                  std::source_location where = std::source_location::current()) {
  if (!condition) panic(message, where);
}

}  // namespace common
