// Logging to a file, switched on by an environment variable. While off, a
// log statement costs one relaxed load and evaluates none of its arguments.
//
// Filter: comma-separated directives, each a level ("error", "warn",
// "info", "debug", "trace", "off") for everything, or "target=level" for
// records whose target (the source file's path in the tree, such as
// "src/tui/input.cpp") starts with that target; the longest matching
// target wins. Directives that do not parse are skipped.
#pragma once

#include <fmt/format.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

#include "common/error.h"

namespace common::log {

enum class Level : std::uint8_t { Off, Error, Warn, Info, Debug, Trace };

std::string_view level_name(Level level);
std::optional<Level> parse_level(std::string_view text);

struct Directive {
  std::string target;  // empty: every record
  Level level;
};

class Filter {
 public:
  static Filter parse(std::string_view text);
  bool enabled(Level level, std::string_view target) const;
  // The most verbose level any directive lets through.
  Level max_level() const;
  const std::vector<Directive>& directives() const { return directives_; }

 private:
  std::vector<Directive> directives_;
};

struct Record {
  Level level;
  std::string_view target;  // the source path in the tree
  unsigned line;
  std::string_view message;
};

// One record as one line: UTC timestamp, level, place, message.
std::string format_line(const Record& record);

// The file's directory: XDG_STATE_HOME, else HOME/.local/state, else TMPDIR,
// else the Android temporary directory; then `app`.
std::string log_directory(std::string_view app);

using Formatter = std::function<std::string(const Record&)>;

// When `variable` is set and not empty: creates the log directory (and its
// parents) and truncates `app`/log.txt in it, then logs records the
// variable's filter lets through, formatted by `format`, one write per
// record, to the file held open for the rest of the process. Fails when the
// directory or the file cannot be made, or a logger is already installed.
Result<void> initialize(const char* variable, std::string_view app, Formatter format = format_line);

namespace detail {
inline std::atomic<Level> max_level{Level::Off};
bool enabled(Level level, std::string_view target);
void write(Level level, std::string_view file, unsigned line, std::string message);
std::string_view target_of(std::string_view file);
}  // namespace detail

}  // namespace common::log

// LOGF_INFO("opened {}", path) and the like.
#define LOGF_AT(level, ...)                                                                             \
  do {                                                                                                  \
    if (::common::log::detail::max_level.load(std::memory_order_relaxed) >= (level) &&                 \
        ::common::log::detail::enabled((level), ::common::log::detail::target_of(__FILE__)))           \
      ::common::log::detail::write((level), __FILE__, __LINE__, ::fmt::format(__VA_ARGS__));           \
  } while (false)
#define LOGF_ERROR(...) LOGF_AT(::common::log::Level::Error, __VA_ARGS__)
#define LOGF_WARN(...) LOGF_AT(::common::log::Level::Warn, __VA_ARGS__)
#define LOGF_INFO(...) LOGF_AT(::common::log::Level::Info, __VA_ARGS__)
#define LOGF_DEBUG(...) LOGF_AT(::common::log::Level::Debug, __VA_ARGS__)
#define LOGF_TRACE(...) LOGF_AT(::common::log::Level::Trace, __VA_ARGS__)
