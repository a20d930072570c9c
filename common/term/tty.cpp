/*
 * Moves the terminal in and out of raw full-screen mode, and asks it for its size and cursor
 * position. The saved mode, its descriptor and raw_active are shared by the whole process:
 * enable_raw_mode fills them, and disable_raw_mode or the failure hook uses them to put the mode
 * back. enter_screen turns raw mode on before it writes anything, and leave_screen turns it off
 * last. cursor_position sends a query and collects input until find_cursor_report recognises the
 * answer in it.
 */
#include "common/term/tty.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <mutex>

namespace term {

namespace {

std::mutex raw_mutex;
// Written before `raw_active` is set and read only after it is seen set, so
// the failure hook can read it without the lock.
struct termios saved_mode;
int saved_fd = -1;
std::atomic<bool> raw_active{false};

common::Result<void> write_all(int fd, std::string_view bytes, const char* what) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return common::fail_os(what, errno);
    }
    if (n == 0) return common::fail(std::string(what) + ": the terminal took nothing");
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

// The same without any allocation, for the failure hook.
void write_quietly(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace

common::Result<int> tty_fd() {
  if (::isatty(STDIN_FILENO)) return STDIN_FILENO;
  // Opened once and handed to every later caller that gets here, so a caller must not close it.
  static const int fd = ::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return common::fail_os("cannot open the terminal /dev/tty", errno);
  return fd;
}

common::Result<void> enable_raw_mode(int fd) {
  std::lock_guard lock(raw_mutex);
  // A second call must stop here: reading the mode again would save the raw mode as the one to
  // restore.
  if (raw_active.load(std::memory_order_acquire)) return {};
  struct termios mode;
  if (::tcgetattr(fd, &mode) != 0) return common::fail_os("reading the terminal mode", errno);
  saved_mode = mode;
  saved_fd = fd;
  ::cfmakeraw(&mode);
  if (::tcsetattr(fd, TCSANOW, &mode) != 0) return common::fail_os("switching the terminal to raw mode", errno);
  raw_active.store(true, std::memory_order_release);
  return {};
}

common::Result<void> disable_raw_mode() {
  std::lock_guard lock(raw_mutex);
  if (!raw_active.load(std::memory_order_acquire)) return {};
  // On failure raw_active stays set, so a later call can try again.
  if (::tcsetattr(saved_fd, TCSANOW, &saved_mode) != 0)
    return common::fail_os("restoring the terminal mode", errno);
  raw_active.store(false, std::memory_order_release);
  return {};
}

bool raw_mode_active() { return raw_active.load(std::memory_order_acquire); }

common::Result<void> enter_screen(int tty, int out, bool mouse) {
  if (auto r = enable_raw_mode(tty); !r) return r;
  std::string screen;
  screen += kAlternateScreenOn;
  screen += kCursorOff;
  // A failure here returns with raw mode still on, so leave_screen will still act.
  if (auto r = write_all(out, screen, "entering the full-screen mode"); !r) return r;
  if (mouse) return write_all(out, kMouseOn, "switching mouse reporting on");
  return {};
}

common::Result<void> leave_screen(int out, bool mouse) {
  if (!raw_mode_active()) return {};
  // A screen that cannot be written to may still be a terminal whose mode
  // can be put back: each step is tried, the first failure reported.
  common::Result<void> first;
  if (mouse) first = write_all(out, kMouseOff, "switching mouse reporting off");
  std::string screen;
  screen += kAlternateScreenOff;
  screen += kCursorOn;
  // The write runs whatever happened before; testing first only keeps a later error from replacing
  // the earlier one.
  if (auto r = write_all(out, screen, "leaving the full-screen mode"); !r && first) first = r;
  if (auto r = disable_raw_mode(); !r && first) first = r;
  return first;
}

// Takes no lock, as the failing thread may already hold raw_mutex, and ignores errors, as there is
// no one to report them to.
void restore_after_failure(int out) {
  if (!raw_active.load(std::memory_order_acquire)) return;
  write_quietly(out, kMouseOff);
  write_quietly(out, kAlternateScreenOff);
  write_quietly(out, kCursorOn);
  ::tcsetattr(saved_fd, TCSANOW, &saved_mode);
  raw_active.store(false, std::memory_order_release);
}

common::Result<Size> terminal_size(int fd) {
  struct winsize ws {};
  if (::ioctl(fd, TIOCGWINSZ, &ws) != 0) return common::fail_os("reading the terminal size", errno);
  return Size{ws.ws_col, ws.ws_row};
}

// Looks for ESC [ row ; column R anywhere in the input. "ab\x1b[5;8Rc" gives x 7 and y 4, with
// begin 2 and end 8, so the caller can cut the report out.
std::optional<CursorReport> find_cursor_report(std::string_view bytes) {
  for (std::size_t start = bytes.find("\x1b["); start != std::string_view::npos;
       start = bytes.find("\x1b[", start + 1)) {
    const std::size_t end = bytes.find('R', start);
    // Without an R after this start there is none after a later start either, so the search ends.
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view body = bytes.substr(start + 2, end - start - 2);
    const std::size_t semi = body.find(';');
    if (semi == std::string_view::npos) continue;
    unsigned row = 0, col = 0;
    const auto r1 = std::from_chars(body.data(), body.data() + semi, row);
    const auto r2 = std::from_chars(body.data() + semi + 1, body.data() + body.size(), col);
    // Each number must fill its side of the semicolon. In "\x1b[A\x1b[5;8R" the first start fails
    // on the A, and the second matches. The range 1 to 65536 becomes 0 to 65535 after the
    // subtraction, which just fits 16 bits.
    if (r1.ec != std::errc() || r1.ptr != body.data() + semi || r2.ec != std::errc() ||
        r2.ptr != body.data() + body.size() || row == 0 || col == 0 || row > 65536 || col > 65536)
      continue;
    return CursorReport{Position{static_cast<std::uint16_t>(col - 1), static_cast<std::uint16_t>(row - 1)}, start,
                        end + 1};
  }
  return std::nullopt;
}

// Keys typed while waiting arrive on the same descriptor. When a report is found, time runs out or
// input ends, the bytes that are not the report go to other, if given, in their order.
common::Result<Position> cursor_position(int tty, int out, int timeout_ms, std::string* other) {
  if (auto r = write_all(out, "\x1b[6n", "asking for the cursor position"); !r) return std::unexpected(r.error());
  std::string got;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (true) {
    // A report may arrive split over several reads, so everything gathered so far is searched
    // again.
    if (auto report = find_cursor_report(got)) {
      if (other != nullptr) {
        other->append(got, 0, report->begin);
        other->append(got, report->end);
      }
      return report->position;
    }
    // A terminal that never answers must not let the buffer grow forever.
    if (got.size() > 4096) {
      // The last 64 bytes stay, as they may hold the start of a report: at 4097 bytes, 4033 are
      // passed on.
      if (other != nullptr) other->append(got, 0, got.size() - 64);
      got.erase(0, got.size() - 64);
    }
    // Worked out anew each round, so neither interruptions nor a trickle of other input can push
    // back the deadline.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    struct pollfd p {tty, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0) {
      if (errno == EINTR) continue;
      return common::fail_os("waiting for the cursor position", errno);
    }
    if (ready == 0) break;
    char chunk[256];
    const ssize_t n = ::read(tty, chunk, sizeof chunk);
    if (n < 0) {
      // Neither error ends the wait; the loop goes back to check the time left.
      if (errno == EINTR || errno == EAGAIN) continue;
      return common::fail_os("reading the cursor position", errno);
    }
    if (n == 0) break;
    got.append(chunk, static_cast<std::size_t>(n));
  }
  if (other != nullptr) other->append(got);
  return common::fail("the terminal did not report the cursor position");
}

}  // namespace term
