/*
 * Finds how many columns the output may use by asking several sources in turn and taking the first
 * usable answer. terminal_width hands the COLUMNS value and two terminal probes to pick_width,
 * which runs a probe only once the sources before it have failed. When none of them gives a width
 * the result is nullopt, and the caller has to choose one.
 */
#include "tui/headless/side_by_side/terminal_width.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>

#include "common/utf8.h"

namespace tui::headless::side_by_side {

namespace {

std::optional<std::size_t> window_width(int fd) {
  winsize size{};
  // A terminal whose size was never set reports 0 columns, so that counts as unknown, like a
  // failed ioctl.
  if (::ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return std::nullopt;
  return size.ws_col;
}

std::optional<std::size_t> stdout_width() {
  if (::isatty(STDOUT_FILENO) != 1) return std::nullopt;
  return window_width(STDOUT_FILENO);
}

// Under a pager or a pipe standard output is no terminal, but the user's
// terminal is still there.
std::optional<std::size_t> tty_width() {
  const int fd = ::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  const auto width = window_width(fd);
  ::close(fd);
  return width;
}

}  // namespace

std::optional<std::size_t> parse_columns(std::string_view value) {
  if (!common::is_valid_utf8(value)) return std::nullopt;
  value = common::trim_white_space(value);
  // from_chars accepts no leading plus, so one is removed here; with "++1" the second then stops
  // the parse.
  if (value.starts_with('+')) value.remove_prefix(1);
  std::size_t width = 0;
  const char* end = value.data() + value.size();
  const auto [ptr, ec] = std::from_chars(value.data(), end, width);
  // "80x" parses as 80 but leaves ptr short of the end; a number too large for size_t shows up in
  // ec.
  if (value.empty() || ec != std::errc() || ptr != end || width == 0 || width > kMaxWidth) {
    return std::nullopt;
  }
  return width;
}

std::optional<std::size_t> pick_width(std::optional<std::size_t> given, const char* columns,
                                      const std::function<std::optional<std::size_t>()>& stdout_width,
                                      const std::function<std::optional<std::size_t>()>& tty_width) {
  // A given 0 counts as not given and falls through to the next source.
  if (given && *given != 0) return given;
  if (columns) {
    if (auto parsed = parse_columns(columns)) return parsed;
  }
  if (auto width = stdout_width(); width && *width != 0) return width;
  if (auto width = tty_width(); width && *width != 0) return width;
  return std::nullopt;
}

std::optional<std::size_t> terminal_width(std::optional<std::size_t> given) {
  return pick_width(given, std::getenv("COLUMNS"), stdout_width, tty_width);
}

}  // namespace tui::headless::side_by_side
