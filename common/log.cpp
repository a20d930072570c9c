#include "common/log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <mutex>

#include "common/ascii.h"

namespace common::log {

namespace {

struct Logger {
  Filter filter;
  Formatter format;
  int fd;
};

std::mutex logger_mutex;
// Set once and kept for the whole process, so readers need no lock.
std::atomic<Logger*> installed{nullptr};

const char* nonempty_env(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0' ? v : nullptr;
}

Result<void> create_directories(const std::string& dir) {
  std::string path;
  std::size_t pos = 0;
  while (pos <= dir.size()) {
    std::size_t next = dir.find('/', pos);
    if (next == std::string::npos) next = dir.size();
    path = dir.substr(0, next);
    pos = next + 1;
    if (path.empty()) continue;
    if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) return fail_os("failed to create " + dir, errno);
  }
  struct stat st;
  if (::stat(dir.c_str(), &st) != 0) return fail_os("failed to create " + dir, errno);
  if (!S_ISDIR(st.st_mode)) return fail_os("failed to create " + dir, ENOTDIR);
  return {};
}

}  // namespace

std::string_view level_name(Level level) {
  switch (level) {
    case Level::Off: return "OFF";
    case Level::Error: return "ERROR";
    case Level::Warn: return "WARN";
    case Level::Info: return "INFO";
    case Level::Debug: return "DEBUG";
    case Level::Trace: return "TRACE";
  }
  return "?";
}

std::optional<Level> parse_level(std::string_view text) {
  const std::string t = ascii_lower(text);
  if (t == "off") return Level::Off;
  if (t == "error") return Level::Error;
  if (t == "warn") return Level::Warn;
  if (t == "info") return Level::Info;
  if (t == "debug") return Level::Debug;
  if (t == "trace") return Level::Trace;
  return std::nullopt;
}

Filter Filter::parse(std::string_view text) {
  Filter f;
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    std::string_view d = text.substr(0, comma);
    text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
    while (!d.empty() && d.front() == ' ') d.remove_prefix(1);
    while (!d.empty() && d.back() == ' ') d.remove_suffix(1);
    if (d.empty()) continue;
    const std::size_t eq = d.find('=');
    if (eq == std::string_view::npos) {
      if (auto level = parse_level(d)) f.directives_.push_back({"", *level});
      continue;
    }
    const std::string_view target = d.substr(0, eq);
    const auto level = parse_level(d.substr(eq + 1));
    if (target.empty() || !level) continue;
    f.directives_.push_back({std::string(target), *level});
  }
  return f;
}

bool Filter::enabled(Level level, std::string_view target) const {
  const Directive* best = nullptr;
  for (const Directive& d : directives_) {
    if (!target.starts_with(d.target)) continue;
    if (best == nullptr || d.target.size() >= best->target.size()) best = &d;
  }
  return best != nullptr && level != Level::Off && level <= best->level;
}

Level Filter::max_level() const {
  Level most = Level::Off;
  for (const Directive& d : directives_) most = std::max(most, d.level);
  return most;
}

std::string format_line(const Record& r) {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now).count();
  const std::time_t seconds = static_cast<std::time_t>(micros / 1000000);
  struct tm t {};
  ::gmtime_r(&seconds, &t);
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:06}Z {:>5} {}:{}: {}\n", t.tm_year + 1900, t.tm_mon + 1,
                     t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, micros % 1000000, level_name(r.level), r.target,
                     r.line, r.message);
}

std::string log_directory(std::string_view app) {
  std::string base;
  if (const char* state = nonempty_env("XDG_STATE_HOME")) {
    base = state;
  } else if (const char* home = nonempty_env("HOME")) {
    base = std::string(home) + "/.local/state";
  } else if (const char* tmp = nonempty_env("TMPDIR")) {
    base = tmp;
  } else {
    base = "/data/local/tmp";
  }
  return base + "/" + std::string(app);
}

Result<void> initialize(const char* variable, std::string_view app, Formatter format) {
  const char* filter = nonempty_env(variable);
  if (filter == nullptr) return {};
  if (installed.load(std::memory_order_acquire) != nullptr) return fail("a logger is already installed");
  const std::string dir = log_directory(app);
  if (auto made = create_directories(dir); !made) return made;
  const std::string file = dir + "/log.txt";
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0666);
  if (fd < 0) return fail_os("failed to create the log file " + file, errno);
  std::lock_guard lock(logger_mutex);
  if (installed.load(std::memory_order_acquire) != nullptr) {
    ::close(fd);
    return fail("a logger is already installed");
  }
  auto* logger = new Logger{Filter::parse(filter), std::move(format), fd};
  installed.store(logger, std::memory_order_release);
  detail::max_level.store(logger->filter.max_level(), std::memory_order_release);
  return {};
}

namespace detail {

std::string_view target_of(std::string_view file) {
#ifdef LOG_SOURCE_ROOT
  constexpr std::string_view root = LOG_SOURCE_ROOT;
  if (file.starts_with(root)) return file.substr(root.size());
#endif
  // Compiler caches may hand the compiler paths relative to the build tree.
  while (file.starts_with("../") || file.starts_with("./")) file.remove_prefix(file.find('/') + 1);
  return file;
}

bool enabled(Level level, std::string_view target) {
  const Logger* logger = installed.load(std::memory_order_acquire);
  return logger != nullptr && logger->filter.enabled(level, target);
}

void write(Level level, std::string_view file, unsigned line, std::string message) {
  const Logger* logger = installed.load(std::memory_order_acquire);
  if (logger == nullptr) return;
  const std::string text = logger->format(Record{level, target_of(file), line, message});
  // One write per record: O_APPEND keeps records whole between threads.
  std::string_view rest = text;
  while (!rest.empty()) {
    const ssize_t n = ::write(logger->fd, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace detail

}  // namespace common::log
