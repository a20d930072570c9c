/*
 * Turns key presses into changes to a match list's cursor, selection flags and replacement text,
 * and runs the loop that draws, waits and dispatches. run() builds the App, then alternates a
 * frame with one event from a queue that read_events fills. handle_key filters by terminal size,
 * modifiers and ui_state_ before it hands over to key_select or key_input. The cursor is an item
 * index plus a sub-match index; a change to it, to the width or to the control character mode
 * calls for update_scroll. Once exit_state_ leaves Running, an accepted session moves its items
 * out through get_replacement_criteria.
 */
#include "ui/app/app.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <deque>

#include "common/term/decoder.h"
#include "common/term/resize_signal.h"
#include "common/term/tty.h"
#include "common/utf8.h"
#include "common/utf8_decode.h"
#include "model/replacement/replacement.h"
#include "rg/expand.h"
#include "ui/app/help_text.h"

namespace ui::app {
namespace {

using line::item::Item;
using line::item::ItemKind;
using term::KeyCode;
using term::KeyEvent;
using term::Mods;
using Kind = AppUiState::Kind;

bool selectable(const Item& item) {
  return item.kind == ItemKind::Begin || item.kind == ItemKind::Match;
}

// Byte offset of character `n` of valid or lossy UTF-8 text.
std::size_t byte_of_char(std::string_view text, std::size_t n) {
  // Steps over one lead byte and then its continuation bytes (10xxxxxx) per character. In "aéb"
  // character 2 starts at byte 3: one byte for a, two for é. An n beyond the end gives
  // text.size(), which insert and erase accept as a position.
  std::size_t pos = 0;
  for (; pos < text.size() && n > 0; --n) {
    ++pos;
    while (pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80) ++pos;
  }
  return pos;
}

std::size_t char_count(std::string_view text) {
  std::size_t n = 0;
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

bool is_char(const KeyEvent& k, char c) { return k.code == KeyCode::Char && k.ch == char32_t(c); }

}  // namespace

App::App(line::item::ItemList items, rg::de::Summary summary, const cli::CliArgs& args,
         std::optional<model::replacement::CaptureMatcher> matcher)
    : items_(std::move(items)),
      summary_(std::move(summary)),
      replacement_text_(args.replacement.value_or("")),
      capture_matcher_(std::move(matcher)) {
  if (args.json_file) {
    command_text_ = "JSON";
  } else {
    for (const auto& a : args.rg_args()) command_text_ += (command_text_.empty() ? "" : " ") + a;
  }
  const std::string_view help = help_text();
  help_lines_ = line::item::split_lines(help).size();
}

// Leaves three columns at the left for the cursor's arrow and two rows at the bottom for the
// status: 80x24 gives a 77x22 list at x = 3. Sizes are unsigned, so they are compared before the
// subtraction, and the height stays at least 1 to give the scroll arithmetic a row to work with.
term::Rect App::list_area(term::Rect area) {
  const std::uint16_t height = area.height > 2 ? area.height - 2 : 1;
  return term::Rect{static_cast<std::uint16_t>(area.x + 3), area.y,
                    static_cast<std::uint16_t>(area.width > 3 ? area.width - 3 : 0), height};
}

// Finds the cursor's row by adding up the heights of the items before it, then moves the window by
// the least that shows it. With 18 rows and an offset of 0, row 25 gives an offset of 25 - 18 + 1
// = 8 and puts the cursor on the last row, 17. Going back up to row 5 then sets the offset to 5
// and the cursor row to 0.
void App::update_scroll(term::Rect area) {
  const term::Rect list = list_area(area);
  std::size_t r = 0;
  for (std::size_t i = 0; i < current_item_ && i < items_.size(); ++i) {
    r += items_[i].line_count(list.width, ctrl_char_mode_);
  }
  if (current_item_ < items_.size()) {
    r += items_[current_item_].row_of_submatch(current_submatch_, list.width, ctrl_char_mode_);
  }
  if (r < scroll_offset_) {
    scroll_offset_ = r;
  } else if (r >= scroll_offset_ + list.height) {
    scroll_offset_ = r - list.height + 1;
  }
  selected_row_ = r - scroll_offset_;
}

void App::handle_resize(term::Rect area) {
  last_size_ = {area.width, area.height};
  if (area.width < kMinWidth || area.height < kMinHeight) return;
  update_scroll(area);
}

// Works on copies of the two cursor fields and writes them back together, before update_scroll
// reads them. A search without a result ends on the first or last item, even one where the cursor
// would not otherwise stop, such as a file's end.
void App::move_cursor(Movement movement, std::size_t page, term::Rect area) {
  const std::size_t n = items_.size();
  // An empty list has no last item: every n - 1 below relies on this return.
  if (n == 0) return;
  std::size_t i = current_item_;
  std::size_t s = current_submatch_;
  auto nearest_before = [&](std::size_t from, auto pred) -> std::optional<std::size_t> {
    for (std::size_t j = from; j-- > 0;) {
      if (pred(items_[j])) return j;
    }
    return std::nullopt;
  };
  auto nearest_from = [&](std::size_t from, auto pred) -> std::optional<std::size_t> {
    for (std::size_t j = from; j < n; ++j) {
      if (pred(items_[j])) return j;
    }
    return std::nullopt;
  };
  auto is_begin = [](const Item& it) { return it.kind == ItemKind::Begin; };
  switch (movement) {
    case Movement::PrevMatch:
      if (s > 0) {
        --s;
      } else if (auto j = nearest_before(i, selectable)) {
        i = *j;
        // Going back lands on the line's last sub-match, the mirror of going forward. An item
        // without sub-items gets 0, as size() - 1 would wrap.
        s = items_[i].sub_items().empty() ? 0 : items_[i].sub_items().size() - 1;
      } else {
        i = 0;
        s = 0;
      }
      break;
    case Movement::NextMatch:
      // Written as s + 1 < size because size - 1 would wrap for an item without sub-items, and the
      // cursor could not leave it.
      if (i < n && s + 1 < items_[i].sub_items().size()) {
        ++s;
      } else {
        i = nearest_from(i + 1, selectable).value_or(n - 1);
        s = 0;
      }
      break;
    case Movement::PrevLine: i = nearest_before(i, selectable).value_or(0); s = 0; break;
    case Movement::NextLine: i = nearest_from(i + 1, selectable).value_or(n - 1); s = 0; break;
    case Movement::PrevFile: i = nearest_before(i, is_begin).value_or(0); s = 0; break;
    case Movement::NextFile: i = nearest_from(i + 1, is_begin).value_or(n - 1); s = 0; break;
    case Movement::PageDown:
      i = i + page < n ? nearest_from(i + page, selectable).value_or(n - 1) : n - 1;
      s = 0;
      break;
    case Movement::PageUp:
      // nearest_before leaves out its start, so the + 1 makes i - page itself a candidate: with i
      // = 30 and page = 22 the search begins at index 8. The test ahead of it keeps the unsigned
      // subtraction from wrapping.
      i = i + 1 <= page ? 0 : nearest_before(i - page + 1, selectable).value_or(0);
      s = 0;
      break;
  }
  current_item_ = std::min(i, n - 1);
  current_submatch_ = s;
  update_scroll(area);
}

void App::toggle_selection(bool whole_line) {
  if (current_item_ >= items_.size()) return;
  Item& item = items_[current_item_];
  if (item.kind == ItemKind::Match) {
    if (!whole_line) {
      if (current_submatch_ < item.sub_items().size()) {
        item.sub_items()[current_submatch_].selected = !item.sub_items()[current_submatch_].selected;
      }
      return;
    }
    // One sub-match off is enough to turn the whole line on: {on, off} becomes {on, on}, and a
    // second press gives {off, off}.
    bool any_off = false;
    for (const auto& s : item.sub_items()) any_off |= !s.selected;
    for (auto& s : item.sub_items()) s.selected = any_off;
  } else if (item.kind == ItemKind::Begin) {
    const auto group = line::item::file_group(items_, current_item_);
    // The header's rule differs from the line's: a single line that is fully on turns the whole
    // file off. Lines {on, off} and {on} go all off, while {on, off} and {off} go all on. An item
    // without sub-matches would count as full here, so the group has to consist of match lines.
    bool any_full = false;
    for (std::size_t g : group) {
      bool full = true;
      for (const auto& s : items_[g].sub_items()) full &= s.selected;
      any_full |= full;
    }
    for (std::size_t g : group) {
      for (auto& s : items_[g].sub_items()) s.selected = !any_full;
    }
  }
}

void App::toggle_all() {
  bool any_off = false;
  for (const auto& item : items_) {
    for (const auto& s : item.sub_items()) any_off |= !s.selected;
  }
  for (auto& item : items_) {
    for (auto& s : item.sub_items()) s.selected = any_off;
  }
}

// Flips each flag by itself, so a mixed selection stays mixed and a second press restores it,
// unlike toggle_selection. Items that are neither header nor match are left alone.
void App::invert_item() {
  if (current_item_ >= items_.size()) return;
  Item& item = items_[current_item_];
  if (item.kind == ItemKind::Begin) {
    for (std::size_t g : line::item::file_group(items_, current_item_)) {
      for (auto& s : items_[g].sub_items()) s.selected = !s.selected;
    }
  } else if (item.kind == ItemKind::Match) {
    for (auto& s : item.sub_items()) s.selected = !s.selected;
  }
}

void App::invert_all() {
  for (auto& item : items_) {
    for (auto& s : item.sub_items()) s.selected = !s.selected;
  }
}

// Moves the items and the matcher out, so it is to be called once, after the loop. A refused call
// returns before the moves and leaves both in place. The text comes from ui_state_, as
// replacement_text_ is updated on Esc and may be older.
common::Result<model::replacement::ReplacementCriteria> App::get_replacement_criteria() {
  if (ui_state_.kind != Kind::InputReplacement && ui_state_.kind != Kind::ConfirmReplacement) {
    return common::fail("unexpected app ui state when calling App::get_replacement_criteria: " +
                        ui_state_.debug());
  }
  return model::replacement::ReplacementCriteria{std::move(items_), ui_state_.text, std::nullopt,
                                                 std::move(capture_matcher_)};
}

void App::handle_key(const KeyEvent& key, term::Rect area) {
  last_size_ = {area.width, area.height};
  if (area.width < kMinWidth || area.height < kMinHeight) {
    if (is_char(key, 'q') || key.code == KeyCode::Esc) exit_state_ = ExitState::Cancel;
    return;
  }
  if (key.kind != term::KeyKind::Press) return;
  const bool ctrl = key.mods & Mods::kControl;
  const Kind kind = ui_state_.kind;
  // The decoder reads ESC and a key in one read as Alt with the key, which
  // is also what a quick Esc and key give. kes binds no Alt key but Alt+Enter
  // in the replacement: the rest is the Esc, then the key.
  if ((key.mods & Mods::kAlt) && !(kind == Kind::InputReplacement && key.code == KeyCode::Enter)) {
    // In the replacement input the Esc stores the text and returns to the list, where the rest of
    // the key then acts: Alt+j moves down a line. In the list the Esc cancels, and the key after
    // it must be dropped.
    handle_key(KeyEvent::key(KeyCode::Esc), area);
    KeyEvent rest = key;
    // With Alt still set, the second call would take this branch again.
    rest.mods &= static_cast<std::uint8_t>(~Mods::kAlt);
    if (exit_state_ == ExitState::Running) handle_key(rest, area);
    return;
  }
  if (ctrl && key.code == KeyCode::Char) {
    const std::size_t page = list_area(area).height;
    // A `return` uses the key up; a `break` lets it go on as if Ctrl were not held, so Ctrl+s in
    // the list acts as s and Ctrl+x in the input types an x.
    switch (key.ch) {
      case 'c': exit_state_ = ExitState::Cancel; return;
      case 'u':
        if (kind != Kind::InputReplacement) break;
        ui_state_.text.clear();
        ui_state_.cursor = 0;
        return;
      case 'b':
        if (kind == Kind::Help) break;
        move_cursor(Movement::PageUp, page, area);
        return;
      case 'f':
        if (kind == Kind::Help) break;
        move_cursor(Movement::PageDown, page, area);
        return;
      case 'v':
        if (kind == Kind::Help) break;
        ctrl_char_mode_ = ctrl_char_mode_.next();
        // The mode can change how many rows the items take, so the cursor's row has to be found
        // again.
        update_scroll(area);
        return;
      case 's':
        if (kind != Kind::InputReplacement) break;
        ui_state_.kind = Kind::ConfirmReplacement;
        return;
      default: break;
    }
  }
  switch (kind) {
    case Kind::Help:
      if (is_char(key, 'j') || key.code == KeyCode::Down) {
        if (help_scroll_ < help_lines_) ++help_scroll_;
      } else if (is_char(key, 'k') || key.code == KeyCode::Up) {
        if (help_scroll_ > 0) --help_scroll_;
      } else if (is_char(key, 'q') || key.code == KeyCode::Esc) {
        // A fresh AppUiState is the match list. help_scroll_ lies outside it and is not touched
        // here.
        ui_state_ = AppUiState{};
      }
      return;
    case Kind::SelectMatches: key_select(key, area); return;
    case Kind::InputReplacement: key_input(key); return;
    case Kind::ConfirmReplacement:
      if (key.code == KeyCode::Enter) {
        exit_state_ = ExitState::Accept;
      } else if (is_char(key, 'q') || key.code == KeyCode::Esc) {
        ui_state_.kind = Kind::InputReplacement;
      }
      return;
  }
}

void App::key_select(const KeyEvent& key, term::Rect area) {
  const bool shift = key.mods & Mods::kShift;
  const std::size_t page = list_area(area).height;
  auto move = [&](Movement m) { move_cursor(m, page, area); };
  const char32_t c = key.code == KeyCode::Char ? key.ch : 0;
  if (c == 'k' || c == 'K' || key.code == KeyCode::Up) {
    // Shift is read from the modifiers, not from the letter's case: a K that comes without the
    // flag moves by line.
    move(shift ? Movement::PrevFile : Movement::PrevLine);
  } else if (c == 'j' || c == 'J' || key.code == KeyCode::Down) {
    move(shift ? Movement::NextFile : Movement::NextLine);
  } else if (c == 'h' || c == 'H' || key.code == KeyCode::Left) {
    move(Movement::PrevMatch);
  } else if (c == 'l' || c == 'L' || key.code == KeyCode::Right) {
    move(Movement::NextMatch);
  } else if (c == ' ') {
    toggle_selection(false);
  } else if (c == 's' || c == 'S') {
    toggle_selection(true);
  } else if (c == 'a' || c == 'A') {
    toggle_all();
  } else if (c == 'v') {
    invert_item();
  } else if (c == 'V') {
    invert_all();
  } else if (key.code == KeyCode::Enter || c == 'r' || c == 'R') {
    ui_state_ = AppUiState{Kind::InputReplacement, replacement_text_, char_count(replacement_text_)};
  } else if (c == '?') {
    ui_state_ = AppUiState{Kind::Help};
  } else if (c == 'q' || key.code == KeyCode::Esc) {
    exit_state_ = ExitState::Cancel;
  }
}

void App::key_input(const KeyEvent& key) {
  std::string& text = ui_state_.text;
  std::size_t& cursor = ui_state_.cursor;
  // Takes one character at a time, however many bytes it has: é adds two bytes and moves the
  // cursor by 1. A longer string would leave the cursor inside what was inserted.
  auto insert = [&](const std::string& s) {
    text.insert(byte_of_char(text, cursor), s);
    ++cursor;
  };
  switch (key.code) {
    case KeyCode::Enter:
      if (key.mods == Mods::kNone) {
        ui_state_.kind = Kind::ConfirmReplacement;
      } else {
        insert("\n");
      }
      return;
    case KeyCode::Char: {
      std::string typed;
      common::append_utf8(typed, key.ch);
      insert(typed);
      return;
    }
    case KeyCode::Backspace:
      if (!text.empty() && cursor > 0) {
        // Turns the character before the cursor into a byte range: with "aé" and the cursor at 2
        // it runs from byte 1 to 3, so both bytes of é go.
        const std::size_t from = byte_of_char(text, cursor - 1);
        text.erase(from, byte_of_char(text, cursor) - from);
        --cursor;
      }
      return;
    case KeyCode::Delete:
      if (cursor < char_count(text)) {
        const std::size_t from = byte_of_char(text, cursor);
        text.erase(from, byte_of_char(text, cursor + 1) - from);
      }
      return;
    case KeyCode::Left: cursor = cursor > 0 ? cursor - 1 : 0; return;
    case KeyCode::Right: cursor = std::min(cursor + 1, char_count(text)); return;
    case KeyCode::Home:
    case KeyCode::PageUp: cursor = 0; return;
    case KeyCode::End:
    case KeyCode::PageDown: cursor = char_count(text); return;
    case KeyCode::Esc:
      // `text` refers into ui_state_, so it has to be stored before the reset below empties it.
      replacement_text_ = text;
      ui_state_ = AppUiState{};
      return;
    default: return;
  }
}

std::size_t App::selected_count() const {
  std::size_t n = 0;
  for (const auto& item : items_) {
    for (const auto& s : item.sub_items()) n += s.selected;
  }
  return n;
}

namespace {

// Reads what the terminal has sent, waiting up to `timeout_ms` (-1: for
// ever); a resize comes as an event too.
common::Result<void> read_events(int tty, term::ResizeSignal& resize, term::InputDecoder& decoder,
                                 std::deque<term::Event>& out, int timeout_ms) {
  struct pollfd fds[2] = {{tty, POLLIN, 0}, {resize.fd(), POLLIN, 0}};
  while (true) {
    const int ready = ::poll(fds, 2, timeout_ms);
    // A signal that lands during the wait is no failure; the wait starts over with the full
    // timeout.
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return common::fail(common::Error::last_os("failed to wait for input"));
    break;
  }
  if (fds[1].revents & POLLIN && resize.drain()) {
    auto size = term::terminal_size(tty);
    if (size) out.push_back(term::ResizeEvent{size->width, size->height});
  }
  if (fds[0].revents & POLLNVAL) return common::fail("the terminal closed");
  if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
    char buf[4096];
    const ssize_t n = ::read(tty, buf, sizeof buf);
    // EINTR and EAGAIN mean that nothing was read this time. The call may then return without
    // adding an event, which is why run() repeats it while the queue is empty.
    if (n < 0 && errno != EINTR && errno != EAGAIN) {
      return common::fail(common::Error::last_os("failed to read input"));
    }
    // A hang-up with nothing to read stays so: polling again would spin.
    if (n == 0 || (n < 0 && (fds[0].revents & (POLLHUP | POLLERR)) != 0)) return common::fail("the terminal closed");
    if (n > 0) {
      for (auto& e : decoder.feed(std::string_view(buf, static_cast<std::size_t>(n)))) {
        out.push_back(std::move(e));
      }
    }
  }
  return {};
}

}  // namespace

common::Result<std::optional<model::replacement::ReplacementCriteria>> App::run(
    term::Terminal& terminal, int tty, line::item::ItemList items,
    const cli::CliArgs& args) {
  std::optional<model::replacement::CaptureMatcher> matcher;
  // rg finds the groups of its own engine, for the preview as for the
  // files: kes's matcher is then not needed.
  std::optional<model::replacement::GroupTexts> groups;
  // A pattern without a parenthesis has no group to look up. When rg fails to give the texts,
  // nothing is reported: `groups` stays empty and the matcher below takes over.
  if (rg::exec::expands_with_rg(args, "$") && args.patterns[0].find('(') != std::string::npos) {
    if (auto g = rg::exec::group_texts_with_rg(args, items)) groups = std::move(*g);
  }
  auto built_matcher = model::replacement::build_capture_matcher(
      args.patterns, args.matching_settings, args.fixed_strings);
  if (built_matcher) {
    // A matcher that can't be built matters when rg gave no group texts either. The user is told
    // and the session goes on without one; a failure of the dialog itself ends it.
    matcher = std::move(*built_matcher);
  } else if (!groups) {
    auto shown = show_error_dialog(
        terminal, tty,
        built_matcher.error().outermost() +
            "\n\n\nYou may continue to use kestrum, however capturing groups will be ignored for "
            "this session.");
    if (!shown) return std::unexpected(shown.error());
  }
  if (!items.summary()) return common::fail("failed to find RgMessage::Summary from rg!");
  // Copied out first, since the next statement moves `items` away.
  rg::de::Summary summary = *items.summary();
  App app(std::move(items), std::move(summary), args, std::move(matcher));
  if (groups) app.set_group_texts(std::move(*groups));

  auto resize = term::ResizeSignal::install();
  if (!resize) return std::unexpected(resize.error());
  term::InputDecoder decoder;
  std::deque<term::Event> pending;
  while (app.exit_state_ == ExitState::Running) {
    const auto started = std::chrono::steady_clock::now();
    auto size = term::terminal_size(tty);
    if (!size) return std::unexpected(size.error());
    auto drawn = terminal.draw(*size, [&](term::Frame& f) {
      if (auto cursor = app.draw(f)) f.set_cursor(*cursor);
    });
    if (!drawn) return std::unexpected(drawn.error());
    const term::Rect area{0, 0, size->width, size->height};
    if (std::chrono::steady_clock::now() - started > std::chrono::milliseconds(20)) {
      // Input that queued up behind a slow frame is stale, but text typed
      // into the replacement is never thrown away.
      while (true) {
        // With a timeout of 0 the call returns at once, and a pass that adds nothing ends the
        // draining. One read takes at most 4096 bytes, so a single pass may not be enough.
        const std::size_t before = pending.size();
        if (auto r = read_events(tty, *resize, decoder, pending, 0); !r) return std::unexpected(r.error());
        if (pending.size() == before) break;
      }
      const bool typing = app.ui_state_.kind == Kind::InputReplacement;
      // While the replacement is being typed, key events stay and the others go. In the other
      // states the queue is emptied, and the loop below waits for new input.
      std::erase_if(pending, [&](const term::Event& e) {
        return !(typing && std::holds_alternative<term::KeyEvent>(e));
      });
    }
    while (pending.empty()) {
      if (auto r = read_events(tty, *resize, decoder, pending, -1); !r) return std::unexpected(r.error());
    }
    // Taken out before pop_front destroys the element; `key` and `r` below point into `event`.
    const term::Event event = std::move(pending.front());
    pending.pop_front();
    if (const auto* key = std::get_if<term::KeyEvent>(&event)) {
      app.handle_key(*key, area);
    } else if (const auto* r = std::get_if<term::ResizeEvent>(&event)) {
      app.handle_resize(term::Rect{0, 0, r->width, r->height});
    }
  }
  // Cancelling is a success without a value, so the caller can tell it from an error.
  if (app.exit_state_ == ExitState::Cancel) return std::nullopt;
  auto criteria = app.get_replacement_criteria();
  if (!criteria) return std::unexpected(criteria.error());
  return std::optional(std::move(*criteria));
}

}  // namespace ui::app
