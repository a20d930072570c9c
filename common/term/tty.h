// The controlling terminal: raw mode, the switch into and out of the
// full-screen state, its size and the cursor-position query.
#pragma once

#include <optional>
#include <string>

#include "common/error.h"
#include "common/term/geometry.h"

namespace term {

// Sequences written on entering and leaving the full-screen state.
inline constexpr std::string_view kAlternateScreenOn = "\x1b[?1049h";
inline constexpr std::string_view kAlternateScreenOff = "\x1b[?1049l";
inline constexpr std::string_view kCursorOff = "\x1b[?25l";
inline constexpr std::string_view kCursorOn = "\x1b[?25h";
// Normal, button-motion and any-motion tracking, urxvt and SGR coordinates.
inline constexpr std::string_view kMouseOn = "\x1b[?1000h\x1b[?1002h\x1b[?1003h\x1b[?1015h\x1b[?1006h";
inline constexpr std::string_view kMouseOff = "\x1b[?1006l\x1b[?1015l\x1b[?1003l\x1b[?1002l\x1b[?1000l";

// The terminal to read keys from and set modes on: standard input when it
// is one, else /dev/tty (kept open for the process).
common::Result<int> tty_fd();

// Saves the mode of `fd` and switches it to raw; a second call while raw
// changes nothing. The saved mode stays readable by restore_after_failure.
common::Result<void> enable_raw_mode(int fd);
// Puts the saved mode back; nothing to do when raw mode is off.
common::Result<void> disable_raw_mode();
bool raw_mode_active();

// Raw mode on `tty`, then the alternate screen and a hidden cursor, then,
// when asked, mouse reporting, each group written to `out` whole. Stops at
// the first error.
common::Result<void> enter_screen(int tty, int out, bool mouse);
// Nothing when raw mode is off (so a second call is harmless); otherwise
// mouse reporting off when `mouse`, the normal screen and the cursor back,
// then raw mode off, each tried even when an earlier one failed; the first
// failure is returned.
common::Result<void> leave_screen(int out, bool mouse);

// For failure hooks, possibly while another thread holds any lock: when raw
// mode is on, writes mouse off, normal screen and cursor on with write(2)
// and restores the saved mode with tcsetattr, ignoring errors. Touches no
// lock, no allocator and no stdio buffer.
void restore_after_failure(int out);

common::Result<Size> terminal_size(int fd);

// The 0-based cursor position: asks with ESC [6n and reads the report,
// waiting up to `timeout_ms`. Other input that arrives first is appended to
// `other`, so that keys typed meanwhile are not lost.
common::Result<Position> cursor_position(int tty, int out, int timeout_ms, std::string* other);

// Finds a cursor report ESC [ row ; col R in `bytes`: the 0-based position
// and where the report starts and ends.
struct CursorReport {
  Position position;
  std::size_t begin;
  std::size_t end;
};
std::optional<CursorReport> find_cursor_report(std::string_view bytes);

}  // namespace term
