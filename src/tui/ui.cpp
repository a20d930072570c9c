/*
 * Runs the terminal side of an interactive session and decides where failure reports go. Bytes
 * read from the terminal pass through the decoder and the rejoin stage into one queue, from which
 * next_event hands out one event per call; ticks and renders skip the queue. create() gathers what
 * is needed, enter() takes over the screen, and exit() or the destructor gives it back, with
 * entered_ telling whether there is anything to undo. Reports held back while the screen is live
 * wait in a list under a mutex until print_deferred_reports writes them.
 */
#include "tui/ui.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "common/log.h"
#include "common/term/tty.h"
#include "common/thread.h"
#include "tui/panic_guard.h"

#ifndef VELTRANE_CRASH_REPORT_LOCATION
// A build may define its own, but it must be a string literal, since crash_message joins it to its
// neighbours at compile time.
#define VELTRANE_CRASH_REPORT_LOCATION "https://veltrane.invalid/issues"
#endif

namespace tui::ui {

namespace {

std::mutex deferred_mutex;
std::vector<std::string> deferred;

}  // namespace

std::string crash_message() {
  return "\nveltrane 0.7.0 crashed. Please report this, with the lines above and the two files being diffed if "
         "you can share them, at " VELTRANE_CRASH_REPORT_LOCATION "\n";
}

common::PanicHook panic_hook(common::PanicHook previous, int out, std::FILE* err) {
  return [previous = std::move(previous), out, err](const common::Panic& panic) {
    if (common::current_thread_name() == "veltrane-diff") return;
    const bool contained = panic_guard::is_contained();
    if (contained && !panic_guard::reports_wanted(std::getenv("VELTRANE_BACKTRACE"))) return;
    if (contained && term::raw_mode_active()) {
      // The session goes on after a contained failure; its screen stays.
      std::string report = common::panic_report(panic) + crash_message();
      LOGF_ERROR("{}", report);
      std::lock_guard lock(deferred_mutex);
      deferred.push_back(std::move(report));
      return;
    }
    term::restore_after_failure(out);
    if (previous) previous(panic);
    const std::string message = crash_message();
    std::fputs(message.c_str(), err);
    std::fflush(err);
  };
}

void install_panic_hook() {
  // Done in two steps because the new hook has to own the old one before it can be installed.
  // Calling this twice would wrap the hook around itself.
  common::PanicHook previous = common::set_panic_hook({});
  common::set_panic_hook(panic_hook(std::move(previous), STDOUT_FILENO, stderr));
}

void print_deferred_reports(std::FILE* err) {
  std::vector<std::string> reports;
  {
    std::lock_guard lock(deferred_mutex);
    // Takes the whole list under the lock and writes after releasing it, so a failing thread never
    // waits on slow output and a second call repeats nothing.
    reports.swap(deferred);
  }
  for (const std::string& r : reports) std::fputs(r.c_str(), err);
  std::fflush(err);
}

Interval::Clock::time_point Interval::due(Clock::time_point now) {
  // The first call makes the timer due at once. Later calls return the same moment until fire()
  // moves it on by one period.
  if (!next_) next_ = now;
  return *next_;
}

// A rate of 4 gives 250 ms. A rate of 0 divides to infinity, which the clamp turns into a day.
std::chrono::steady_clock::duration period_of(double rate) {
  // A day is far beyond any useful period and keeps the arithmetic in range.
  const double seconds = std::clamp(1.0 / rate, 1e-9, 86400.0);
  return std::chrono::round<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
}

common::Result<std::unique_ptr<UI>> UI::create() {
  auto tty = term::tty_fd();
  if (!tty) return std::unexpected(std::move(tty.error()));
  auto size = term::terminal_size(*tty);
  if (!size) return std::unexpected(std::move(size.error()));
  auto resize = term::ResizeSignal::install();
  if (!resize) return std::unexpected(std::move(resize.error()));
  // Plain new, because the constructor is private and std::make_unique could not reach it.
  return std::unique_ptr<UI>(new UI(*tty, std::move(*resize), *size));
}

UI::UI(int tty, term::ResizeSignal resize, term::Size size)
    : tty_(tty),
      resize_(std::move(resize)),
      out_(STDOUT_FILENO),
      terminal_(std::make_unique<term::Terminal>(out_, size)),
      tick_(period_of(4)),
      frame_(period_of(60)),
      depth_(color_depth::from_environment()),
      random_(static_cast<std::uint_fast32_t>(std::chrono::steady_clock::now().time_since_epoch().count())) {}

// Does nothing if the screen was never entered or was already left. A destructor cannot return the
// error, so it is dropped.
UI::~UI() { (void)exit(); }

void UI::set_rates(double tick_rate, double frame_rate) {
  tick_ = Interval(period_of(tick_rate));
  frame_ = Interval(period_of(frame_rate));
}

void UI::restart_timers() {
  tick_.restart();
  frame_.restart();
}

common::Result<void> UI::enter() {
  if (auto done = term::enter_screen(tty_, STDOUT_FILENO, mouse_); !done) return done;
  // Set before the clear, so that if clearing fails the destructor still leaves the screen.
  entered_ = true;
  return terminal_->clear();
}

common::Result<void> UI::exit() {
  if (!entered_) return {};
  // Reset before leaving, so a failed attempt is not repeated by the destructor.
  entered_ = false;
  return term::leave_screen(STDOUT_FILENO, mouse_);
}

common::Result<void> UI::redraw_from_scratch() {
  std::string typed;
  auto position = term::cursor_position(tty_, STDOUT_FILENO, 1000, &typed);
  if (!position) return std::unexpected(std::move(position.error()));
  // Input that arrived while the cursor position was being asked for is decoded and queued, or
  // those keys would be lost.
  if (!typed.empty()) queue_translated(decoder_.feed(typed));
  if (auto done = terminal_->clear(); !done) return done;
  return terminal_->set_cursor(*position);
}

common::Result<term::Size> UI::size() const { return term::terminal_size(tty_); }

bool UI::hung_up() const {
  pollfd fd{tty_, POLLIN, 0};
  // A zero timeout makes this a check that never blocks. poll reports hang-ups and errors even
  // though only POLLIN is asked for.
  return ::poll(&fd, 1, 0) > 0 && (fd.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

void UI::abandon() {
  // Keeps the destructor's exit() from trying to leave the screen again.
  entered_ = false;
  term::restore_after_failure(STDOUT_FILENO);
  // Otherwise the screen's end tries to show the cursor and says it could not.
  (void)terminal_->show_cursor();
}

void UI::queue_translated(const std::vector<term::Event>& terminal_events) {
  for (const term::Event& e : terminal_events) {
    if (const auto* key = std::get_if<term::KeyEvent>(&e)) {
      // Presses and repeats pass, releases do not, so one keystroke does not act twice.
      if (key->kind != term::KeyKind::Release) queue_.emplace_back(*key);
    } else if (const auto* mouse = std::get_if<term::MouseEvent>(&e)) {
      queue_.emplace_back(*mouse);
    } else if (const auto* resize = std::get_if<term::ResizeEvent>(&e)) {
      queue_.emplace_back(*resize);
    }
  }
}

bool UI::read_terminal(short revents) {
  char chunk[4096];
  const ssize_t n = ::read(tty_, chunk, sizeof chunk);
  if (n == 0) return false;
  // Nothing to read from a terminal that reports a hang-up or an error
  // will never become something: waiting on it again would only spin.
  if (n < 0) return (errno == EINTR || errno == EAGAIN) && (revents & (POLLHUP | POLLERR | POLLNVAL)) == 0;
  const auto now = input::Clock::now();
  std::vector<term::Event> collected;
  // Events whose deadline has passed go out ahead of the fresh bytes, which keeps them in the
  // order they arrived.
  if (const auto deadline = rejoin_.deadline(); deadline && *deadline <= now) collected = rejoin_.release();
  for (const term::Event& e : decoder_.feed(std::string_view(chunk, static_cast<std::size_t>(n)))) {
    for (term::Event& out : rejoin_.feed_fresh(e, now)) collected.push_back(std::move(out));
  }
  queue_translated(collected);
  return true;
}

common::Result<std::optional<events::Event>> UI::next_event(bool& ended) {
  using Clock = std::chrono::steady_clock;
  for (;;) {
    // One read may queue many events. They are handed out one per call without waiting, and timers
    // get their turn once the queue is empty.
    if (!queue_.empty()) {
      events::Event e = queue_.front();
      queue_.pop_front();
      return e;
    }
    Clock::time_point now = Clock::now();
    const Clock::time_point tick_due = tick_.due(now);
    const Clock::time_point frame_due = frame_.due(now);
    const std::optional<Clock::time_point> deadline = rejoin_.deadline();
    Clock::time_point earliest = std::min(tick_due, frame_due);
    if (deadline) earliest = std::min(earliest, *deadline);
    // A moment already past would give a negative wait, which ppoll rejects; zero makes it look
    // and return at once.
    const auto wait = std::max(Clock::duration::zero(), earliest - now);
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(wait).count();
    // Splits the wait for timespec: 1.5 s becomes 1 s and 500,000,000 ns.
    const timespec timeout{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
    pollfd fds[2] = {{tty_, POLLIN, 0}, {resize_.fd(), POLLIN, 0}};
    if (::ppoll(fds, 2, &timeout, nullptr) < 0) {
      // A signal: the caller looks at what it asked for (a quit) at once.
      if (errno == EINTR) return std::optional<events::Event>();
      return std::unexpected(common::Error::last_os("cannot wait for terminal input"));
    }
    now = Clock::now();
    const bool resized = (fds[1].revents & POLLIN) != 0;
    const bool input = (fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0;
    const bool ready[4] = {tick_due <= now, frame_due <= now, deadline && *deadline <= now, resized || input};
    // From a random start, so that no source starves the others.
    const unsigned start = static_cast<unsigned>(random_() % 4);
    // Visits the sources in a circle: a start of 2 tries rejoin, input, tick, frame, and the first
    // one ready ends the round.
    for (unsigned k = 0; k < 4; ++k) {
      const unsigned source = (start + k) % 4;
      if (!ready[source]) continue;
      if (source == 0) {
        tick_.fire();
        return events::Event(events::Tick{});
      }
      if (source == 1) {
        frame_.fire();
        return events::Event(events::Render{});
      }
      if (source == 2) {
        queue_translated(rejoin_.release());
        break;
      }
      if (resized) {
        // Without draining, the descriptor would stay readable and the loop would spin. Terminal
        // input that came with the resize stays unread until a later round.
        resize_.drain();
        auto now_size = term::terminal_size(tty_);
        if (now_size) queue_.emplace_back(events::Resize{now_size->width, now_size->height});
      } else if ((fds[0].revents & POLLIN) == 0 || !read_terminal(fds[0].revents)) {
        // Reached on a hang-up or error with nothing left to read, or when the read itself fails.
        // Input still pending at a hang-up is read first.
        ended = true;
        return std::optional<events::Event>();
      }
      break;
    }
  }
}

}  // namespace tui::ui
