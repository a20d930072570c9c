// Joins escape sequences that reached us split over reads: the terminal
// layer reports their first byte as a lone Esc and the rest as characters;
// a short window lets the parts meet again.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "common/term/event.h"
#include "common/term/sequence.h"

namespace tui::input {

using Clock = std::chrono::steady_clock;
inline constexpr std::chrono::milliseconds kWindow{100};

using term::normal_mouse;
using term::rxvt_mouse;
using term::special_key;

// The held Esc as reported, then every byte after the first as a
// character key (Shift with a capital letter).
std::vector<term::Event> flush_sequence(const term::KeyEvent& esc, const std::string& bytes);

class Rejoin {
 public:
  // Events to deliver now for `event`, which arrived at `now`.
  std::vector<term::Event> feed_fresh(const term::Event& event, Clock::time_point now);
  // The deadline passed (or the caller stops waiting): what was held.
  std::vector<term::Event> release();
  // When release is due; none while nothing is held.
  std::optional<Clock::time_point> deadline() const;

 private:
  enum class State { Idle, PendingEsc, Collecting };
  State state_ = State::Idle;
  term::KeyEvent esc_;
  std::string bytes_;
  Clock::time_point deadline_{};
};

}  // namespace tui::input
