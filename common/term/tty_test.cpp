/*
 * Runs the terminal functions against a pseudo-terminal, so that the bytes written and the modes
 * set can be compared exactly. The fixture opens a fresh pair for each test and records the mode
 * of the program side first; a test then enters, leaves or restores on that side and reads the
 * other one to see the sequences. Raw mode is state held outside the fixture, so teardown ends it
 * before the descriptors close. Report parsing is tested on plain strings, without a terminal.
 */
#include "common/term/tty.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <string>

namespace term {
namespace {

// A pseudo-terminal: the program side and the side a terminal would read.
class Pty : public ::testing::Test {
 protected:
  void SetUp() override {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(master_, 0);
    ASSERT_EQ(::grantpt(master_), 0);
    ASSERT_EQ(::unlockpt(master_), 0);
    slave_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(slave_, 0);
    ASSERT_EQ(::tcgetattr(slave_, &original_), 0);
  }
  void TearDown() override {
    // Must come before the closes, as the saved mode is put back through slave_.
    // SizeAndCursorPosition ends in raw mode and relies on this.
    ASSERT_TRUE(disable_raw_mode());
    ::close(slave_);
    ::close(master_);
  }

  // Everything written to the program side so far.
  std::string screen() {
    std::string got;
    char chunk[512];
    while (true) {
      struct pollfd p {master_, POLLIN, 0};
      // A quiet 200 ms counts as the end of the output. What is returned has been consumed, so the
      // next call yields only later bytes.
      if (::poll(&p, 1, 200) <= 0) return got;
      const ssize_t n = ::read(master_, chunk, sizeof chunk);
      if (n <= 0) return got;
      got.append(chunk, static_cast<std::size_t>(n));
    }
  }

  bool same_mode(const struct termios& a, const struct termios& b) {
    // Compares the four flag words only, not the control characters or line speeds.
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag && a.c_cflag == b.c_cflag;
  }

  int master_ = -1;
  int slave_ = -1;
  struct termios original_ {};
};

TEST_F(Pty, EnterAndLeaveWriteExactlyTheirSequences) {
  // Both rounds use the same terminal, so the second also shows that it can be entered again after
  // leaving.
  for (const bool mouse : {true, false}) {
    ASSERT_TRUE(enter_screen(slave_, slave_, mouse));
    EXPECT_TRUE(raw_mode_active());
    struct termios raw {};
    ASSERT_EQ(::tcgetattr(slave_, &raw), 0);
    EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(screen(), mouse ? "\x1b[?1049h\x1b[?25l\x1b[?1000h\x1b[?1002h\x1b[?1003h\x1b[?1015h\x1b[?1006h"
                              : "\x1b[?1049h\x1b[?25l");

    ASSERT_TRUE(leave_screen(slave_, mouse));
    EXPECT_FALSE(raw_mode_active());
    EXPECT_EQ(screen(), mouse ? "\x1b[?1006l\x1b[?1015l\x1b[?1003l\x1b[?1002l\x1b[?1000l\x1b[?1049l\x1b[?25h"
                              : "\x1b[?1049l\x1b[?25h");
    struct termios back {};
    ASSERT_EQ(::tcgetattr(slave_, &back), 0);
    EXPECT_TRUE(same_mode(back, original_));
  }
}

TEST_F(Pty, LeavingATerminalNeverEnteredWritesNothing) {
  ASSERT_TRUE(leave_screen(slave_, true));
  ASSERT_TRUE(enter_screen(slave_, slave_, false));
  ASSERT_TRUE(leave_screen(slave_, false));
  // Drains what the enter and leave above wrote, so that the last check sees only the repeated
  // leave.
  screen();
  ASSERT_TRUE(leave_screen(slave_, true));
  EXPECT_EQ(screen(), "");
}

// The screen's stream can fail while the terminal's mode can still be put
// back: the mode is restored and the write failure reported.
TEST_F(Pty, LeavingPutsTheModeBackWhenTheScreenCannotBeWritten) {
  // /dev/full opens normally but refuses every write with ENOSPC, while slave_ still accepts mode
  // changes.
  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  ASSERT_TRUE(enter_screen(slave_, slave_, true));
  const auto left = leave_screen(full, true);
  ::close(full);
  ASSERT_FALSE(left);
  // The later writes fail on this descriptor too, but the first failure, the mouse one, is what
  // gets reported.
  EXPECT_NE(left.error().message().find("switching mouse reporting off"), std::string::npos)
      << left.error().message();
  EXPECT_FALSE(raw_mode_active());
  struct termios back {};
  ASSERT_EQ(::tcgetattr(slave_, &back), 0);
  EXPECT_TRUE(same_mode(back, original_));
}

TEST_F(Pty, FailureRestoreUndoesEverythingWithoutLocks) {
  restore_after_failure(slave_);
  EXPECT_EQ(screen(), "");
  ASSERT_TRUE(enter_screen(slave_, slave_, false));
  screen();
  restore_after_failure(slave_);
  // Mouse reporting was not switched on here, yet its off sequences are expected: the function is
  // not told about the mouse and writes the full set.
  EXPECT_EQ(screen(), "\x1b[?1006l\x1b[?1015l\x1b[?1003l\x1b[?1002l\x1b[?1000l\x1b[?1049l\x1b[?25h");
  EXPECT_FALSE(raw_mode_active());
  struct termios back {};
  ASSERT_EQ(::tcgetattr(slave_, &back), 0);
  EXPECT_TRUE(same_mode(back, original_));
}

TEST_F(Pty, SizeAndCursorPosition) {
  struct winsize ws {};
  ws.ws_col = 123;
  ws.ws_row = 45;
  ASSERT_EQ(::ioctl(slave_, TIOCSWINSZ, &ws), 0);
  auto size = terminal_size(slave_);
  ASSERT_TRUE(size);
  EXPECT_EQ(*size, (Size{123, 45}));

  // Without raw mode the line discipline would hold the answer back until a newline and echo it
  // into what screen() reads.
  ASSERT_TRUE(enable_raw_mode(slave_));
  // Typed keys arrive before the answer; they must not be lost.
  const std::string answer = "k\x1b[5;10Rj";
  ASSERT_EQ(::write(master_, answer.data(), answer.size()), static_cast<ssize_t>(answer.size()));
  std::string other;
  auto pos = cursor_position(slave_, slave_, 2000, &other);
  ASSERT_TRUE(pos) << pos.error().message();
  // The report counts from 1 and gives the row first, while Position takes the column first: 5;10
  // becomes {10 - 1, 5 - 1}.
  EXPECT_EQ(*pos, (Position{9, 4}));
  EXPECT_EQ(other, "kj");
  EXPECT_EQ(screen(), "\x1b[6n");

  // Nothing answers this time, so the wait runs out after 50 ms and gives an error.
  auto silent = cursor_position(slave_, slave_, 50, &other);
  EXPECT_FALSE(silent);
}

TEST(CursorReport, Parsing) {
  EXPECT_EQ(find_cursor_report("\x1b[1;1R")->position, (Position{0, 0}));
  EXPECT_FALSE(find_cursor_report("\x1b[0;1R"));
  EXPECT_FALSE(find_cursor_report("\x1b[1;R"));
  auto r = find_cursor_report("\x1b[A\x1b[12;3R");
  ASSERT_TRUE(r);
  // The arrow key ESC [ A takes bytes 0 to 2 and is no report, so the match begins at 3.
  EXPECT_EQ(r->begin, 3u);
  EXPECT_EQ(r->position, (Position{2, 11}));
}

}  // namespace
}  // namespace term
