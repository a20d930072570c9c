/*
 * Drives the panic hook against a pseudo-terminal and an in-memory error stream, then checks the
 * arithmetic of a periodic timer. The hook tests call the hook directly with a prepared failure,
 * so nothing really panics. They then compare three traces: the bytes that reached the screen, the
 * number of calls passed on to the previous hook, and the error stream's text.
 */
#include "tui/ui.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "common/term/tty.h"
#include "common/thread.h"
#include "testing/pty_pair.h"
#include "tui/panic_guard.h"

namespace tui::ui {
namespace {

class PanicHook : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty_.open());
    slave_ = pty_.program();
    err_ = ::open_memstream(&err_buffer_, &err_size_);
    ::unsetenv("VELTRANE_BACKTRACE");
    // Built last, because the hook is handed the descriptor and the stream opened just above.
    hook_ = panic_hook([this](const common::Panic&) { ++previous_calls_; }, slave_, err_);
  }
  void TearDown() override {
    ASSERT_TRUE(term::disable_raw_mode());
    ::unsetenv("VELTRANE_BACKTRACE");
    // The stream must be closed before its buffer is freed, since it may write to that buffer
    // until then.
    std::fclose(err_);
    std::free(err_buffer_);
  }

  std::string screen() { return pty_.screen(100); }
  std::string err() {
    // open_memstream brings the pointer and size up to date only on a flush or close, so both are
    // stale without this.
    std::fflush(err_);
    return std::string(err_buffer_, err_size_);
  }
  void enter() {
    ASSERT_TRUE(term::enter_screen(slave_, slave_, true));
    // Reads away the sequences written on entry, so a later screen() shows only what the hook
    // wrote.
    screen();
  }

  test_support::PtyPair pty_;
  int slave_ = -1;
  std::FILE* err_ = nullptr;
  char* err_buffer_ = nullptr;
  std::size_t err_size_ = 0;
  int previous_calls_ = 0;
  common::PanicHook hook_;
  const common::Panic failure_{"broken", std::source_location::current()};
};

TEST_F(PanicHook, UncontainedFailureRestoresTheTerminalThenReports) {
  enter();
  hook_(failure_);
  EXPECT_EQ(screen(), "\x1b[?1006l\x1b[?1015l\x1b[?1003l\x1b[?1002l\x1b[?1000l\x1b[?1049l\x1b[?25h");
  EXPECT_FALSE(term::raw_mode_active());
  EXPECT_EQ(previous_calls_, 1);
  EXPECT_EQ(err(), crash_message());
  EXPECT_TRUE(crash_message().starts_with("\nveltrane 0.7.0 crashed. Please report this, with the lines above"));
}

TEST_F(PanicHook, WithTheTerminalNotEnteredNoSequencesAreWritten) {
  hook_(failure_);
  EXPECT_EQ(screen(), "");
  EXPECT_EQ(previous_calls_, 1);
}

TEST_F(PanicHook, TheDiffThreadIsSilent) {
  enter();
  // The failure and the hook are those of the first test; only the thread differs.
  auto t = common::spawn({"veltrane-diff"}, [this] { hook_(failure_); });
  ASSERT_TRUE(t);
  t->join();
  EXPECT_EQ(screen(), "");
  EXPECT_EQ(previous_calls_, 0);
  EXPECT_EQ(err(), "");
  EXPECT_TRUE(term::raw_mode_active());
}

TEST_F(PanicHook, ContainedFailuresStayOffTheLiveScreen) {
  enter();
  {
    panic_guard::Running guard;
    hook_(failure_);
    EXPECT_EQ(previous_calls_, 0);
    ::setenv("VELTRANE_BACKTRACE", "0", 1);
    // A value of "0" behaves like an unset variable: still no report.
    hook_(failure_);
    EXPECT_EQ(previous_calls_, 0);
    ::setenv("VELTRANE_BACKTRACE", "1", 1);
    hook_(failure_);
  }
  // Asked for, the report is kept until the terminal is restored.
  EXPECT_EQ(screen(), "");
  EXPECT_EQ(previous_calls_, 0);
  EXPECT_EQ(err(), "");
  EXPECT_TRUE(term::raw_mode_active());
  ASSERT_TRUE(term::leave_screen(slave_, true));
  print_deferred_reports(err_);
  const std::string printed = err();
  EXPECT_NE(printed.find("broken"), std::string::npos) << printed;
  EXPECT_NE(printed.find("crashed"), std::string::npos) << printed;
  // err() returns everything written so far, so equality proves that the second call printed
  // nothing.
  print_deferred_reports(err_);
  EXPECT_EQ(err(), printed);
}

}  // namespace
TEST(Interval, FiresAtOnceThenOncePerPeriodWithMissedFiringsBackToBack) {
  using namespace std::chrono_literals;
  const auto t0 = Interval::Clock::time_point{} + 1h;
  Interval timer(250ms);
  EXPECT_EQ(timer.due(t0), t0);
  timer.fire();
  // Three periods late, yet the answer is the scheduled 250 ms, not the current time.
  EXPECT_EQ(timer.due(t0 + 1s), t0 + 250ms);
  timer.fire();
  EXPECT_EQ(timer.due(t0 + 1s), t0 + 500ms);
  // After a pause the schedule starts over from the next wait.
  timer.restart();
  EXPECT_EQ(timer.due(t0 + 5s), t0 + 5s);
}

TEST(Interval, PeriodsOfRates) {
  using namespace std::chrono_literals;
  EXPECT_EQ(period_of(4), 250ms);
  // A sixtieth of a second is 16,666,666.67 ns, rounded up here.
  EXPECT_EQ(std::chrono::duration_cast<std::chrono::nanoseconds>(period_of(60)).count(), 16'666'667);
  // The exact period would be 0.001 ns; the result stays at one tick rather than zero.
  EXPECT_EQ(period_of(1e12), 1ns);
}

}  // namespace tui::ui
