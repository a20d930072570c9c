/*
 * Turns the filter text into a Spec, opens a log file named after the process id and appends
 * records to it. The functions share one global State: until start sets it, active and enabled
 * return false and write does nothing. A record passes the level and target filter in enabled,
 * which the logging macros ask first, then the message pattern in write, and is then formatted and
 * written. write does not repeat the filter check, so a direct caller has to ask enabled itself.
 */
#include "logger/logger.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Has to come before pcre2.h, which uses it to map the plain pcre2_ names to the 8-bit library.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>

namespace logger {
namespace {

// `data` is scratch space that pcre2_match overwrites on each call; it is made once from `code`
// and reused for later records.
struct Pattern {
  pcre2_code* code;
  pcre2_match_data* data;
};

struct State {
  Spec spec;
  std::optional<Pattern> pattern;
  int fd = -1;
};

// The caller owns the code returned and has to free it or keep it. The offset in the error counts
// code units, here bytes, from the start of the pattern.
common::Result<pcre2_code*> compile(const std::string& pattern) {
  int error = 0;
  PCRE2_SIZE offset = 0;
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                   0, &error, &offset, nullptr);
  if (code == nullptr) {
    PCRE2_UCHAR text[256];
    pcre2_get_error_message(error, text, sizeof text);
    return common::fail(fmt::format("invalid message filter \"{}\" at offset {}: {}", pattern, offset,
                                    reinterpret_cast<const char*>(text)));
  }
  return code;
}

State* state = nullptr;

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

common::Result<void> make_directories(const std::string& dir) {
  // Starts at 1 so that a leading "/" does not yield an empty part. "/data/local" is made as
  // "/data", then "/data/local"; the step at dir.size() handles the last part, which has no slash
  // after it.
  for (std::size_t pos = 1; pos <= dir.size(); ++pos) {
    if (pos != dir.size() && dir[pos] != '/') continue;
    const std::string part = dir.substr(0, pos);
    if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
      return common::fail_os("failed to create " + dir, errno);
    }
  }
  struct stat st;
  if (::stat(dir.c_str(), &st) != 0) return common::fail_os("failed to create " + dir, errno);
  // EEXIST above also comes for a plain file of that name, so the kind is checked at the end.
  if (!S_ISDIR(st.st_mode)) return common::fail_os("failed to create " + dir, ENOTDIR);
  return {};
}

// The path from the tree's "kes/" on, so records do not show build paths.
std::string_view short_file(std::string_view file) {
  // The last occurrence counts, in case the tree itself lies below another such path; at + 1 drops
  // the leading slash.
  const std::size_t at = file.rfind("/kes/src/");
  return at == std::string_view::npos ? file : file.substr(at + 1);
}

}  // namespace

std::string log_directory() {
  const char* tmp = std::getenv("TMPDIR");
  std::string dir = tmp ? tmp : "/data/local/tmp";
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir + ".kestrum";
}

common::Result<Spec> parse_spec(std::string_view text) {
  Spec spec;
  // The first slash ends the directives, so the pattern after it may hold slashes and commas of
  // its own.
  const std::size_t slash = text.find('/');
  std::string directives;
  std::string_view rest = text.substr(0, slash);
  while (true) {
    const std::size_t comma = rest.find(',');
    const std::string_view entry = trim(rest.substr(0, comma));
    if (!entry.empty()) {
      const std::size_t eq = entry.find('=');
      if (eq == std::string_view::npos) {
        // A bare target means everything of it.
        directives += common::log::parse_level(entry) ? fmt::format("{},", entry)
                                                      : fmt::format("{}=trace,", entry);
      } else {
        const std::string_view target = trim(entry.substr(0, eq));
        const std::string_view level = trim(entry.substr(eq + 1));
        if (target.empty()) return common::fail(fmt::format("empty target in \"{}\"", entry));
        if (!common::log::parse_level(level)) {
          return common::fail(fmt::format("unknown level \"{}\" in \"{}\"", level, entry));
        }
        directives += fmt::format("{}={},", target, level);
      }
    }
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  spec.filter = common::log::Filter::parse(directives);
  if (slash != std::string_view::npos) {
    spec.message_pattern = std::string(text.substr(slash + 1));
    auto code = compile(*spec.message_pattern);
    if (!code) return std::unexpected(code.error());
    // Compiled just to report a bad pattern early. Spec carries the text, and start compiles it
    // again.
    pcre2_code_free(*code);
  }
  return spec;
}

common::Result<void> start(const Spec& spec, const std::string& dir) {
  if (auto made = make_directories(dir); !made) return made;
  const std::string path = fmt::format("{}/kes.{}.log", dir, ::getpid());
  // O_APPEND keeps earlier content if a process id comes round again, and O_CLOEXEC keeps the
  // descriptor out of programs run by exec.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return common::fail_os("failed to open " + path, errno);
  // Kept for the whole process: records may come until exit.
  state = new State{spec, std::nullopt, fd};
  if (spec.message_pattern) {
    auto code = compile(*spec.message_pattern);
    if (!code) return std::unexpected(code.error());
    state->pattern = Pattern{*code, pcre2_match_data_create_from_pattern(*code, nullptr)};
  }
  return {};
}

std::string format_record(Level level, std::string_view file, unsigned line,
                          std::string_view message) {
  const auto now = std::chrono::system_clock::now();
  const std::time_t secs = std::chrono::system_clock::to_time_t(now);
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                          now.time_since_epoch()).count() % 1000000;
  std::tm local{};
  ::localtime_r(&secs, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  const long offset = local.tm_gmtoff;
  const long abs_offset = offset < 0 ? -offset : offset;
  const std::string where =
      file.empty() ? std::string("<unnamed>:0") : fmt::format("{}:{}", short_file(file), line);
  // The sign is printed apart from the absolute offset, as dividing a negative one would put a
  // minus in both fields. For 19800 seconds, 19800 / 3600 is 5 and 330 % 60 is 30, giving +05:30.
  return fmt::format("[{}.{:06} {}{:02}:{:02}] {} [{}] {}\n", stamp, micros,
                     offset < 0 ? '-' : '+', abs_offset / 3600, abs_offset / 60 % 60,
                     common::log::level_name(level), where, message);
}

bool active() { return state != nullptr; }

bool enabled(Level level, std::string_view target) {
  return state != nullptr && state->spec.filter.enabled(level, target);
}

void write(Level level, std::string_view file, unsigned line, std::string_view message) {
  if (state == nullptr) return;
  // A negative result is no match or a matching error, and the record is dropped for both. The
  // pattern sees the bare message, without time, level or place.
  if (state->pattern &&
      pcre2_match(state->pattern->code, reinterpret_cast<PCRE2_SPTR>(message.data()), message.size(), 0,
                  0, state->pattern->data, nullptr) < 0) {
    return;
  }
  const std::string record = format_record(level, file, line, message);
  std::string_view rest = record;
  while (!rest.empty()) {
    const ssize_t n = ::write(state->fd, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    // A failed write gives up on the rest of the record without a word, so a full disk does not
    // stop the program. A short write goes on with what remains.
    if (n <= 0) return;
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace logger
