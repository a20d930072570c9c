// kes's log: one file per run in the log directory, records filtered by
// target ("kes", "kes::replace", ...) as the KES_LOG variable says. While
// off, a log statement evaluates none of its arguments.
#pragma once

#include <fmt/format.h>

#include <optional>
#include <string>
#include <string_view>

#include "common/error.h"
#include "common/log.h"

namespace logger {

using Level = common::log::Level;

inline constexpr const char* kVariable = "KES_LOG";

// The temp directory (TMPDIR, else the Android one) joined with ".kestrum".
std::string log_directory();

// How the filter variable reads: unset or not UTF-8 leaves logging off.
struct Spec {
  common::log::Filter filter;
  std::optional<std::string> message_pattern;
};
// Comma-separated "level", "target" or "target=level", then optionally "/"
// and a regular expression the message must contain a match of.
common::Result<Spec> parse_spec(std::string_view text);

// Creates `dir` with its parents and opens this run's file there.
common::Result<void> start(const Spec& spec, const std::string& dir);

// "[time] LEVEL [file:line] message", local time to the microsecond.
std::string format_record(Level level, std::string_view file, unsigned line,
                          std::string_view message);

bool active();
bool enabled(Level level, std::string_view target);
void write(Level level, std::string_view file, unsigned line, std::string_view message);

}  // namespace logger

#define KES_LOG_AT(level, target, ...)                                             \
  do {                                                                             \
    if (::logger::active() && ::logger::enabled((level), (target)))                \
      ::logger::write((level), __FILE__, __LINE__, ::fmt::format(__VA_ARGS__));    \
  } while (false)
#define KLOG_ERROR(target, ...) KES_LOG_AT(::logger::Level::Error, target, __VA_ARGS__)
#define KLOG_WARN(target, ...) KES_LOG_AT(::logger::Level::Warn, target, __VA_ARGS__)
#define KLOG_INFO(target, ...) KES_LOG_AT(::logger::Level::Info, target, __VA_ARGS__)
#define KLOG_DEBUG(target, ...) KES_LOG_AT(::logger::Level::Debug, target, __VA_ARGS__)
#define KLOG_TRACE(target, ...) KES_LOG_AT(::logger::Level::Trace, target, __VA_ARGS__)
