// What the interactive session installs around the terminal: the failure
// hook that gives the terminal back before anything is reported.
#pragma once

#include <chrono>
#include <cstdio>
#include <deque>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "common/error.h"
#include "common/panic.h"
#include "common/term/decoder.h"
#include "common/term/resize_signal.h"
#include "common/term/terminal.h"
#include "tui/color_depth.h"
#include "tui/events.h"
#include "tui/input.h"

namespace tui::ui {

// "veltrane 0.7.0 crashed. ..." with the place to report at, framed by line
// feeds.
std::string crash_message();

// The session's hook around `previous`: silent on the diff thread and for
// contained failures nobody asked to see. While the screen is live, a
// contained failure that was asked for (VELTRANE_BACKTRACE) is logged and
// kept for print_deferred_reports instead of drawn over the screen; any
// other failure first restores the terminal on `out` (raw writes and
// tcsetattr only: it may run while another thread holds a lock), then
// `previous` reports it and the crash message follows on `err`.
common::PanicHook panic_hook(common::PanicHook previous, int out, std::FILE* err);

// Puts that hook around the process hook, for standard output and error.
void install_panic_hook();

// Writes the reports kept while the screen was live; for the session to
// call once the terminal is restored.
void print_deferred_reports(std::FILE* err);

// A timer that fires first when first waited on, then once per period;
// firings missed while the loop was busy come back to back.
class Interval {
 public:
  using Clock = std::chrono::steady_clock;
  explicit Interval(Clock::duration period) : period_(period) {}
  // The next firing, fixing the first at `now` when none is due yet.
  Clock::time_point due(Clock::time_point now);
  void fire() { *next_ += period_; }
  // Starts over: the next wait fires at once.
  void restart() { next_.reset(); }

 private:
  Clock::duration period_;
  std::optional<Clock::time_point> next_;
};

// A period of 1/rate seconds, never below a nanosecond.
std::chrono::steady_clock::duration period_of(double rate);

// The terminal owner of a session: raw mode and the full screen, the
// double-buffered screen on standard output, and the loop's wait over the
// terminal, SIGWINCH, the tick and frame timers and the rejoin deadline.
class UI {
 public:
  static common::Result<std::unique_ptr<UI>> create();
  ~UI();
  UI(const UI&) = delete;
  UI& operator=(const UI&) = delete;

  void set_rates(double tick_rate, double frame_rate);
  // After the editor or a suspend: no burst of missed firings.
  void restart_timers();

  common::Result<void> enter();
  common::Result<void> exit();
  // Full redraw on the next frame, the cursor put back where the shell left
  // it (for after the editor and a suspend).
  common::Result<void> redraw_from_scratch();

  // The next event; none when the terminal's input ended (`ended` then set)
  // or a signal came.
  common::Result<std::optional<events::Event>> next_event(bool& ended);
  common::Result<term::Size> size() const;
  // The terminal reports a hang-up: it is gone, its window closed.
  bool hung_up() const;
  // For a terminal that went: puts back what can still be put back and
  // reports nothing, as nobody is left to read it.
  void abandon();

  term::Terminal& terminal() { return *terminal_; }
  color_depth::ColorDepth depth() const { return depth_; }
  bool mouse() const { return mouse_; }

 private:
  UI(int tty, term::ResizeSignal resize, term::Size size);
  void queue_translated(const std::vector<term::Event>& events);
  // Reads what the terminal has; false once its input ended or failed.
  bool read_terminal(short revents);

  int tty_;
  term::ResizeSignal resize_;
  term::FdWriter out_;
  std::unique_ptr<term::Terminal> terminal_;
  term::InputDecoder decoder_;
  input::Rejoin rejoin_;
  std::deque<events::Event> queue_;
  Interval tick_;
  Interval frame_;
  bool mouse_ = true;
  bool entered_ = false;
  color_depth::ColorDepth depth_;
  std::minstd_rand random_;
};

}  // namespace tui::ui
