/*
 * Feeds a Rejoin hand-made events at invented times, so the 100 ms window is tested without
 * sleeping. The table test drives it through run, which plays the caller's part: look at the
 * deadline, release if it has passed, then feed. The other Rejoin tests call feed_fresh and
 * release directly to look at the deadline, at a tail that comes too late and at a sequence that
 * never ends. flush_sequence is checked by itself at the end.
 */
#include "tui/input.h"

#include <gtest/gtest.h>

#include "common/term/decoder.h"

namespace tui::input {
namespace {

using namespace std::chrono_literals;
using term::Event;
using term::KeyCode;
using term::KeyEvent;
using term::Mods;

using K = KeyEvent;
const Clock::time_point t0{};

Event esc() { return K::key(KeyCode::Esc); }
// Capitals carry Shift because the rejoin takes a character with Shift into a sequence only when
// it is a capital; without a modifier it takes any ASCII character.
Event ch(char c) { return K::chr(static_cast<unsigned char>(c), c >= 'A' && c <= 'Z' ? Mods::kShift : 0); }

// Feeds events at the given offsets, releasing first whenever the deadline
// passed, as the session does; then waits out the last deadline.
std::vector<Event> run(Rejoin& r, const std::vector<std::pair<Clock::duration, Event>>& input) {
  std::vector<Event> out;
  const auto take = [&out](std::vector<Event> got) { out.insert(out.end(), got.begin(), got.end()); };
  for (const auto& [at, event] : input) {
    if (auto d = r.deadline(); d && *d <= t0 + at) take(r.release());
    take(r.feed_fresh(event, t0 + at));
  }
  // Adds nothing once a sequence has completed, since release returns an empty list in the idle
  // state.
  take(r.release());
  return out;
}

std::vector<Event> events(std::initializer_list<Event> e) { return e; }

TEST(Rejoin, MendsSplitSequences) {
  const Event click = term::MouseEvent{term::MouseKind::Down, term::MouseButton::Left, 3, 4, 0};
  struct Case {
    const char* name;
    std::vector<std::pair<Clock::duration, Event>> input;
    std::vector<Event> want;
  };
  const Case cases[] = {
      {"up arrow in three parts", {{0ms, esc()}, {40ms, ch('[')}, {80ms, ch('A')}}, events({K::key(KeyCode::Up)})},
      {"lone esc", {{0ms, esc()}}, events({esc()})},
      {"esc then a letter", {{0ms, esc()}, {10ms, ch('x')}}, events({esc(), ch('x')})},
      {"interrupted by a click", {{0ms, esc()}, {5ms, ch('[')}, {10ms, click}}, events({esc(), ch('['), click})},
      {"control up", {{0ms, esc()}, {1ms, ch('[')}, {2ms, ch('1')}, {3ms, ch(';')}, {4ms, ch('5')}, {5ms, ch('A')}},
       events({K::key(KeyCode::Up, Mods::kControl)})},
      {"F11", {{0ms, esc()}, {1ms, ch('[')}, {2ms, ch('2')}, {3ms, ch('3')}, {4ms, ch('~')}}, events({K::fn(11)})},
      {"unknown number", {{0ms, esc()}, {1ms, ch('[')}, {2ms, ch('3')}, {3ms, ch('0')}, {4ms, ch('~')}}, events({})},
      {"SS3 with shifted O", {{0ms, esc()}, {1ms, ch('O')}, {2ms, ch('P')}}, events({K::fn(1)})},
      {"SGR release",
       {{0ms, esc()}, {1ms, ch('[')}, {2ms, ch('<')}, {3ms, ch('0')}, {4ms, ch(';')}, {5ms, ch('1')}, {6ms, ch('0')},
        {7ms, ch(';')}, {8ms, ch('5')}, {9ms, ch('m')}},
       events({term::MouseEvent{term::MouseKind::Up, term::MouseButton::Left, 9, 4, 0}})},
      {"two escs 50 ms apart", {{0ms, esc()}, {50ms, esc()}}, events({esc()})},
      {"X10 report with a bad button", {{0ms, esc()}, {1ms, ch('[')}, {2ms, ch('M')}, {3ms, ch('\x1f')},
                                        {4ms, ch('!')}, {5ms, ch('!')}},
       events({})},
      {"esc, then a letter too late", {{0ms, esc()}, {150ms, ch('x')}}, events({esc(), ch('x')})},
      {"a non-key event passes through", {{0ms, click}}, events({click})},
  };
  for (const Case& c : cases) {
    Rejoin r;
    // In "two escs 50 ms apart" the second Esc replaces the held one and restarts the window, so a
    // single Esc comes out. In "unknown number" the sequence is complete but decodes to nothing,
    // so its characters are swallowed.
    EXPECT_EQ(run(r, c.input), c.want) << c.name;
    EXPECT_FALSE(r.deadline()) << c.name;
  }
}

TEST(Rejoin, DeadlineFollowsTheLastPiece) {
  Rejoin r;
  EXPECT_FALSE(r.deadline());
  r.feed_fresh(esc(), t0);
  EXPECT_EQ(r.deadline(), t0 + 100ms);
  r.feed_fresh(ch('['), t0 + 30ms);
  EXPECT_EQ(r.deadline(), t0 + 130ms);
  r.feed_fresh(ch('1'), t0 + 90ms);
  EXPECT_EQ(r.deadline(), t0 + 190ms);
  // Release drops the Esc from the flushed parts and puts Alt on the first character left, here
  // '['.
  EXPECT_EQ(r.release(), events({K::chr('[', Mods::kAlt), ch('1')}));
}

// A slow link: the sequence's head comes at once, its tail 150 ms later.
// The Esc must never reach the viewer, which would quit on it.
TEST(Rejoin, LateTailOfAStartedSequenceIsNeverAnEsc) {
  term::InputDecoder decoder;
  Rejoin r;
  std::vector<Event> got;
  for (const Event& e : decoder.feed("\x1b[")) {
    auto out = r.feed_fresh(e, t0);
    got.insert(got.end(), out.begin(), out.end());
  }
  ASSERT_EQ(r.deadline(), t0 + 100ms);
  auto released = r.release();
  got.insert(got.end(), released.begin(), released.end());
  for (const Event& e : decoder.feed("A")) {
    auto out = r.feed_fresh(e, t0 + 150ms);
    got.insert(got.end(), out.begin(), out.end());
  }
  for (const Event& e : got) EXPECT_NE(e, esc());
  EXPECT_EQ(got, events({K::chr('[', Mods::kAlt), ch('A')}));
}

TEST(Rejoin, EndlessSequenceIsGivenBack) {
  Rejoin r;
  r.feed_fresh(esc(), t0);
  r.feed_fresh(ch('['), t0);
  std::size_t out = 0;
  // The buffer starts as two bytes and is full at 64, after 62 digits. The 63rd digit flushes it
  // and is itself passed on, and the later ones go straight through the idle state.
  for (int i = 0; i < 1000; ++i) out += r.feed_fresh(ch('1'), t0).size();
  EXPECT_GT(out, 0u);
  EXPECT_LE(r.release().size(), 64u);
}

TEST(FlushSequence, GivesBackEscAndCharacters) {
  K held = K::key(KeyCode::Esc);
  // A kind other than the default shows that the held Esc comes back as it was reported, not
  // rebuilt from byte 0.
  held.kind = term::KeyKind::Repeat;
  EXPECT_EQ(flush_sequence(held, "\x1b[1A"), events({held, ch('['), ch('1'), ch('A')}));
}

}  // namespace
}  // namespace tui::input
