#include "tui/input.h"

#include "common/term/decoder.h"

namespace tui::input {

namespace {

using term::Event;
using term::KeyCode;
using term::KeyEvent;
using term::KeyKind;
using term::Mods;

// Longer than any sequence a terminal sends: a stream that never ends its
// sequence is given back instead of held without bound.
constexpr std::size_t kMaxSequence = 64;

const KeyEvent* as_key(const Event& e) { return std::get_if<KeyEvent>(&e); }

bool is_esc(const Event& e) {
  const KeyEvent* k = as_key(e);
  return k != nullptr && k->code == KeyCode::Esc && k->kind != KeyKind::Release;
}

// A character the rejoin may take into a sequence.
std::optional<char> plain(const Event& e) {
  const KeyEvent* k = as_key(e);
  if (k == nullptr || k->code != KeyCode::Char || k->kind == KeyKind::Release || k->ch > 0x7F) return std::nullopt;
  const bool capital = k->ch >= 'A' && k->ch <= 'Z';
  if (k->mods != Mods::kNone && !(k->mods == Mods::kShift && capital)) return std::nullopt;
  return static_cast<char>(k->ch);
}

}  // namespace

std::vector<Event> flush_sequence(const KeyEvent& esc, const std::string& bytes) {
  std::vector<Event> out{esc};
  for (std::size_t i = 1; i < bytes.size(); ++i) out.emplace_back(term::char_key(static_cast<unsigned char>(bytes[i])));
  return out;
}

std::vector<Event> Rejoin::feed_fresh(const Event& event, Clock::time_point now) {
  switch (state_) {
    case State::Idle:
      if (is_esc(event)) {
        esc_ = *as_key(event);
        state_ = State::PendingEsc;
        deadline_ = now + kWindow;
        return {};
      }
      return {event};
    case State::PendingEsc: {
      const auto c = plain(event);
      if (c && (*c == '[' || *c == 'O')) {
        bytes_.clear();
        bytes_.push_back('\x1b');
        bytes_.push_back(*c);
        state_ = State::Collecting;
        deadline_ = now + kWindow;
        return {};
      }
      if (is_esc(event)) {
        esc_ = *as_key(event);
        deadline_ = now + kWindow;
        return {};
      }
      KeyEvent held = esc_;
      held.mods = Mods::kNone;
      state_ = State::Idle;
      return {held, event};
    }
    case State::Collecting: {
      const auto c = plain(event);
      if (!c || bytes_.size() >= kMaxSequence) {
        std::vector<Event> out = flush_sequence(esc_, bytes_);
        state_ = State::Idle;
        for (Event& e : feed_fresh(event, now)) out.push_back(std::move(e));
        return out;
      }
      bytes_ += *c;
      deadline_ = now + kWindow;
      if (!term::sequence_complete(bytes_)) return {};
      state_ = State::Idle;
      if (auto decoded = term::decode_sequence(bytes_)) return {std::move(*decoded)};
      return {};
    }
  }
  return {};
}

std::vector<Event> Rejoin::release() {
  const State was = state_;
  state_ = State::Idle;
  switch (was) {
    case State::Idle:
      return {};
    case State::PendingEsc:
      return {esc_};
    case State::Collecting: {
      // The Esc already had company that starts a sequence: its rest is
      // late, not absent. Delivered as Esc it would quit the viewer over a
      // slow link, so the parts come back as the Alt-prefixed character a
      // terminal means by ESC and a character.
      std::vector<Event> out = flush_sequence(esc_, bytes_);
      out.erase(out.begin());
      std::get<KeyEvent>(out.front()).mods |= Mods::kAlt;
      return out;
    }
  }
  return {};
}

std::optional<Clock::time_point> Rejoin::deadline() const {
  if (state_ == State::Idle) return std::nullopt;
  return deadline_;
}

}  // namespace tui::input
