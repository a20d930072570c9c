/*
 * Turns input events, one at a time, into actions on action_tx and direct changes to App's state.
 * handle_event sorts by event kind; a key then passes the chords handle_key takes in every mode,
 * the content viewer, the screen-wide viewer keys and at last handle_mode_key, where the current
 * mode decides. A stage that uses a key sets handled, which keeps it from the later ones. Mouse
 * events act on the panels directly, and only in Viewer mode. Keys, mouse and resizes mark the
 * screen dirty, and a Render event becomes an action only when there is something to draw.
 */
#include <charconv>
#include <utility>

#include "common/utf8_decode.h"
#include "tui/app/app.h"
#include "tui/theme/storage.h"

namespace tui::app {

namespace {

using term::KeyCode;
using term::Mods;

bool is_char(const term::KeyEvent& key, char32_t c) { return key.code == KeyCode::Char && key.ch == c; }

bool has_ctrl_or_alt(const term::KeyEvent& key) { return (key.mods & (Mods::kControl | Mods::kAlt)) != 0; }

void pop_utf8(std::string& s) {
  if (s.empty()) return;
  // Walks back over UTF-8 continuation bytes (10xxxxxx) to the lead byte, so a whole character
  // goes and not a part of it. For C3 A9, end starts at 1, passes A9, stops at 0 and leaves an
  // empty string. The end > 0 test stops the walk on text without a lead byte.
  std::size_t end = s.size() - 1;
  while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) --end;
  s.resize(end);
}

// The go-to-line digits as a line number; none for anything unusable.
std::optional<std::size_t> parse_line(std::string_view text) {
  // from_chars accepts no plus sign, so one is dropped first: "+42" gives 42.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::size_t n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  // The end check refuses trailing characters as in "12x", ec refuses overflow and text without
  // digits, and 0 is refused because lines count from 1 here.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || n == 0) return std::nullopt;
  return n;
}

}  // namespace

common::Result<void> App::handle_event(const events::Event& event) {
  if (std::holds_alternative<events::Tick>(event)) return action_tx.send(actions::Tick{});
  if (const auto* resize = std::get_if<events::Resize>(&event)) {
    dirty = true;
    return action_tx.send(actions::Resize{resize->width, resize->height});
  }
  if (std::holds_alternative<events::Render>(event)) {
    // A playing animation moves on only as its frames are drawn.
    if (dirty || mode == AppMode::Diffing || (content_viewer && content_viewer->playing())) {
      return action_tx.send(actions::Render{});
    }
    // With nothing to draw the event ends here, so an idle screen queues no Render actions.
    return {};
  }
  if (const auto* mouse = std::get_if<events::Mouse>(&event)) {
    dirty = true;
    if (mode == AppMode::Viewer) handle_mouse(*mouse);
    return {};
  }
  dirty = true;
  // std::get throws on any other alternative, so a new event kind has to be dealt with above this
  // line.
  return handle_key(std::get<events::Key>(event));
}

common::Result<void> App::handle_key(const term::KeyEvent& key) {
  // Reset before anything is decided, so even a key that turns out to have no use clears both.
  notice_ticks = 0;
  copied_chars.reset();
  // These two chords come before any test of the mode, so they work while a dialog is open or a
  // diff runs.
  if ((key.mods & Mods::kControl) != 0 && is_char(key, 'z')) return action_tx.send(actions::Suspend{});
  if ((key.mods & Mods::kControl) != 0 && is_char(key, 'c')) return action_tx.send(actions::Quit{});
  // The half-blocks switch takes 'b' with any modifiers.
  if (mode == AppMode::Viewer && has_ctrl_or_alt(key) && is_char(key, 'b')) {
    bool handled = false;
    // Returns on a failed send as well as on a used key; only a key that was neither goes on to
    // the stages below.
    if (auto done = handle_content_key(key, handled); !done || handled) return done;
  }
  if (!has_ctrl_or_alt(key)) {
    if (key.code == KeyCode::Esc) {
      // Here Esc only ends the wait and goes back to Viewer mode. A second Esc then meets the
      // Viewer test below and quits.
      if (mode == AppMode::Diffing) {
        restore_cursor.reset();
        mode = AppMode::Viewer;
        diff_started.reset();
        ++generation;
        // Unpainted texts would read as "no changes".
        const bool painted = !diff_viewer.before.ranges().empty() || !diff_viewer.after.ranges().empty();
        status = painted ? "Diff cancelled: the previous result is shown. Press r to diff again."
                         : "Diff cancelled: no changes are shown. Press r to diff again.";
        return action_tx.send(actions::Render{});
      }
      // Esc and a plain q are settled before handle_content_key is called, so a content viewer
      // cannot give them another meaning.
      if (mode == AppMode::Viewer) return action_tx.send(actions::Quit{});
    }
    if (is_char(key, 'q') && (mode == AppMode::Diffing || mode == AppMode::Viewer)) {
      return action_tx.send(actions::Quit{});
    }
    if (mode == AppMode::Diffing) return {};
    if (mode == AppMode::Viewer) {
      bool handled = false;
      if (auto done = handle_content_key(key, handled); !done || handled) return done;
      if (auto done = handle_viewer_key(key, handled); !done || handled) return done;
    }
  }
  if (mode == AppMode::Diffing) return {};
  return handle_mode_key(key);
}

// Keys the content viewer on show uses; after one, the member it asks for
// goes to the code panels.
common::Result<void> App::handle_content_key(const term::KeyEvent& key, bool& handled) {
  // With no content viewer on show this is false, and the key goes on to the code viewer's own
  // keys.
  handled = content_viewer && content_viewer->handle_key(key);
  if (!handled) return {};
  if (auto* members = content_viewer->members()) {
    auto& innermost = members->innermost_member();
    // The request is taken out of the member before it is opened, so one key press opens it once.
    // A failure to open ends up in status, and the key still counts as used.
    if (auto request = std::exchange(innermost.open_request, std::nullopt)) {
      if (auto opened = open_member(*request); !opened) status = opened.error().message();
    }
  }
  return action_tx.send(actions::Render{});
}

// The screen-wide keys of the viewer.
common::Result<void> App::handle_viewer_key(const term::KeyEvent& key, bool& handled) {
  // Presumed used until the bottom of the function. A case that returns {} therefore swallows its
  // key without sending anything, such as 'r' with no files loaded; only keys that match nothing
  // reach the reset to false.
  handled = true;
  // Goes back from an opened member to the viewer that was set aside. It applies only while the
  // code panels are on show, and the viewer and both paths are moved out before outer_content is
  // emptied.
  if (key.code == KeyCode::Backspace && !content_viewer && outer_content) {
    content_viewer.emplace(std::move(outer_content->viewer));
    before_path = std::move(outer_content->before_path);
    after_path = std::move(outer_content->after_path);
    outer_content.reset();
    status.reset();
    return action_tx.send(actions::Render{});
  }
  if (key.code == KeyCode::Char) {
    switch (key.ch) {
      case '/':
        search_modal = SearchModal{std::nullopt, "", last_search};
        mode = AppMode::Search;
        return action_tx.send(actions::Render{});
      case 'r':
        // A review position wins over the plain pair of paths. Either way the cursor is remembered
        // before the diff is started again.
        if (review_position) {
          remember_cursor();
          return open_review_position(*review_position);
        }
        if (before_path && after_path) {
          remember_cursor();
          return action_tx.send(actions::StartDiff{*before_path, *after_path});
        }
        return {};
      case '[':
      case ']':
        return step_review_file(key.ch == '[' ? -1 : 1);
      case 'G':
        open_review();
        return action_tx.send(actions::Render{});
      case '?':
        help = HelpModal{0, theme};
        mode = AppMode::Help;
        return action_tx.send(actions::Render{});
      case 'e': {
        const auto& panel = diff_viewer.active_panel();
        const auto& path = diff_viewer.active == Panel::Before ? before_path : after_path;
        if (panel.line_count() > 0 && path) editor_request = std::pair{*path, panel.cursor().line + 1};
        return {};
      }
      case 'o':
        dialog_panel = diff_viewer.active;
        file_dialog.emplace(diff_viewer.active == Panel::Before ? "Select the BEFORE file" : "Select the AFTER file",
                            action_tx);
        mode = AppMode::FileDialog;
        return action_tx.send(actions::Render{});
      case 'M':
      case 'c':
        open_settings(key.ch == 'M' ? components::settings_menu::Tab::Highlighting
                                    : components::settings_menu::Tab::Colors);
        return action_tx.send(actions::Render{});
      case 'g':
        goto_input = std::string();
        mode = AppMode::GoToLine;
        return action_tx.send(actions::Render{});
      default:
        // Digits open recent pairs only while neither side has a path. '3' gives index 2; an index
        // past the end of the list leaves the key unused.
        if (key.ch >= '1' && key.ch <= '9' && !before_path && !after_path) {
          const std::size_t index = key.ch - '1';
          if (index < recent_pairs.size()) {
            // A copy, so the pair stays valid even if recent_pairs changes while the files are
            // opened.
            const theme::RecentPair pair = recent_pairs[index];
            return open_files(pair.first.string(), pair.second.string());
          }
        }
        break;
    }
  }
  handled = false;
  return {};
}

common::Result<void> App::handle_mode_key(const term::KeyEvent& key) {
  auto& viewer = diff_viewer;
  const bool ctrl = (key.mods & Mods::kControl) != 0;
  switch (mode) {
    case AppMode::Viewer: {
      // Tested before the plain letters, so a chord never falls into their cases: Ctrl-e scrolls
      // the view, while a plain 'e' was already taken by handle_viewer_key.
      if (ctrl) {
        if (is_char(key, 'u')) viewer.move_cursor_half_page(-1);
        else if (is_char(key, 'd')) viewer.move_cursor_half_page(1);
        else if (is_char(key, 'y')) viewer.scroll_view(-1);
        else if (is_char(key, 'e')) viewer.scroll_view(1);
        else return {};
        return action_tx.send(actions::Render{});
      }
      if ((key.mods & Mods::kAlt) != 0) return {};
      switch (key.code) {
        case KeyCode::Enter: viewer.follow_range(); break;
        case KeyCode::Left: viewer.move_cursor_horizontal(-1); break;
        case KeyCode::Right: viewer.move_cursor_horizontal(1); break;
        case KeyCode::Up: viewer.move_cursor_vertical(-1); break;
        case KeyCode::Down: viewer.move_cursor_vertical(1); break;
        case KeyCode::Home:
          viewer.jump_to_line(1);
          // With two panels on show both views go to the top, not only the one that holds the
          // cursor.
          if (!viewer.single_panel) viewer.before.top = viewer.after.top = 0;
          break;
        case KeyCode::End: {
          viewer.jump_to_line(viewer.active_panel().line_count());
          if (!viewer.single_panel) {
            for (auto* p : {&viewer.before, &viewer.after}) {
              // Puts the last line at the bottom of the view: 100 lines at height 20 give a = 89
              // and b = 80, so top is 80. Text that fits gives 0. The bound a matters at height 0,
              // where b would be 100, one past the last line, and a holds top at 99. The
              // comparisons before each subtraction keep the unsigned values from wrapping.
              const std::size_t lines = p->line_count(), h = p->height;
              const std::size_t a = lines > 1 + h / 2 ? lines - 1 - h / 2 : 0;
              const std::size_t b = lines > h ? lines - h : 0;
              p->top = std::min(a, b);
            }
          }
          break;
        }
        case KeyCode::PageUp: viewer.page(-1); break;
        case KeyCode::PageDown: viewer.page(1); break;
        case KeyCode::Tab: viewer.switch_panel(); break;
        case KeyCode::Char:
          switch (key.ch) {
            case 'h': viewer.move_cursor_horizontal(-1); break;
            case 'l': viewer.move_cursor_horizontal(1); break;
            case 'k': viewer.move_cursor_vertical(-1); break;
            case 'j': viewer.move_cursor_vertical(1); break;
            case '<': viewer.jump_to_search_match(false); break;
            case '>': viewer.jump_to_search_match(true); break;
            case 'p': viewer.jump_to_change(false); break;
            case 'n': viewer.jump_to_change(true); break;
            case 'v': {
              using theme::PanelLayout;
              // The cycle is Auto, Dual, Single and back to Auto, and each step is saved at once.
              const PanelLayout next = viewer.layout == PanelLayout::Auto   ? PanelLayout::Dual
                                       : viewer.layout == PanelLayout::Dual ? PanelLayout::Single
                                                                            : PanelLayout::Auto;
              viewer.layout = next;
              theme::save_panel_layout(next);
              break;
            }
            case 'H':
              viewer.node_highlight = !viewer.node_highlight;
              theme::save_node_highlight(viewer.node_highlight);
              break;
            case 'S':
              viewer.toggle_syntax_highlighting();
              recolour();
              break;
            default: return {};
          }
          break;
        default: return {};
      }
      return action_tx.send(actions::Render{});
    }
    case AppMode::Search: {
      if (!search_modal) return {};
      if (key.code == KeyCode::Esc) return action_tx.send(actions::DialogCancelled{});
      if (key.code == KeyCode::Enter) {
        // A bare Enter repeats the last search, as the prompt offers.
        const bool repeat = search_modal->query.empty() && !search_modal->edited && search_modal->previous;
        return action_tx.send(actions::SearchSubmitted{repeat ? *search_modal->previous : search_modal->query});
      }
      if (key.code == KeyCode::Backspace) {
        // Once set, an empty query no longer stands for the previous one. With "foo" as the last
        // search, Enter at once submits "foo", but typing a letter, erasing it and pressing Enter
        // submits "".
        search_modal->edited = true;
        pop_utf8(search_modal->query);
        return action_tx.send(actions::SearchQueryChanged{search_modal->query});
      }
      if (key.code == KeyCode::Char && !ctrl) {
        search_modal->edited = true;
        // Adds the key's whole code point as UTF-8, which pop_utf8 later takes away in one step.
        common::append_utf8(search_modal->query, key.ch);
        return action_tx.send(actions::SearchQueryChanged{search_modal->query});
      }
      return {};
    }
    case AppMode::GoToLine: {
      if (!goto_input) return {};
      if (key.code == KeyCode::Esc) return action_tx.send(actions::DialogCancelled{});
      if (key.code == KeyCode::Enter) {
        // Empty input and "0" give no line, so Enter then cancels just as Esc does.
        if (auto line = parse_line(*goto_input)) return action_tx.send(actions::JumpToLineSubmitted{*line});
        return action_tx.send(actions::DialogCancelled{});
      }
      if (key.code == KeyCode::Backspace) {
        pop_utf8(*goto_input);
      } else if (key.code == KeyCode::Char && !ctrl && key.ch >= '0' && key.ch <= '9') {
        goto_input->push_back(static_cast<char>(key.ch));
      } else {
        return {};
      }
      return action_tx.send(actions::Render{});
    }
    case AppMode::FileDialog: {
      if (!file_dialog) return {};
      // A key that only changes the dialog's own state yields no action. It still gets drawn,
      // because handle_event has set dirty and the next Render event passes. The three modes below
      // work the same way.
      if (auto action = file_dialog->handle_key_event(key)) return action_tx.send(std::move(*action));
      return {};
    }
    case AppMode::Settings: {
      if (!settings_menu) return {};
      if (auto action = settings_menu->handle_key_event(key)) return action_tx.send(std::move(*action));
      return {};
    }
    case AppMode::Help: {
      if (!help) return {};
      if (auto action = help->handle_key_event(key)) return action_tx.send(std::move(*action));
      return {};
    }
    case AppMode::Review: {
      if (!review_dialog) return {};
      if (auto action = review_dialog->handle_key_event(key)) return action_tx.send(std::move(*action));
      return {};
    }
    default: return {};
  }
}

void App::handle_mouse(const term::MouseEvent& mouse) {
  using term::MouseKind;
  const term::Position at{mouse.column, mouse.row};
  if (mouse.kind == MouseKind::Up) {
    // Wherever the button comes up, the drag ends in the panel it began in.
    for (const Panel side : {Panel::Before, Panel::After}) {
      auto& panel = diff_viewer.panel(side);
      // The anchor is cleared in both panels even when there is nothing to copy. A plain click
      // leaves no selection, so it copies nothing.
      if (!std::exchange(panel.drag_anchor, std::nullopt) || !panel.selection) continue;
      const auto& s = *panel.selection;
      std::string text;
      for (std::size_t l = s.start_line; l <= s.end_line; ++l) {
        std::string_view line = panel.line(l);
        const std::size_t end = l == s.end_line ? std::min(s.end_column, line.size()) : line.size();
        const std::size_t begin = l == s.start_line ? std::min(s.start_column, end) : 0;
        if (l > s.start_line) text += '\n';
        text.append(line.substr(begin, end - begin));
      }
      if (!text.empty()) (void)action_tx.send(actions::CopyToClipboard{std::move(text)});
    }
    (void)action_tx.send(actions::Render{});
    return;
  }
  std::optional<Panel> which;
  if (diff_viewer.before_rect.contains(at)) which = Panel::Before;
  else if (diff_viewer.after_rect.contains(at)) which = Panel::After;
  // Outside both panels nothing changes, so a drag that leaves them keeps the selection it had.
  if (!which) return;
  auto& panel = diff_viewer.panel(*which);
  const term::Rect rect = *which == Panel::Before ? diff_viewer.before_rect : diff_viewer.after_rect;
  const auto place_cursor = [&] {
    const auto p = panel.text_position_at(rect, at.x, at.y);
    panel.set_cursor_position(p.line, p.column);
  };
  switch (mouse.kind) {
    case MouseKind::Down: {
      if (mouse.button != term::MouseButton::Left) return;
      diff_viewer.active = *which;
      place_cursor();
      panel.drag_anchor = panel.cursor();
      panel.selection.reset();
      // A press clears the other panel's anchor and selection, so a drag can extend a selection in
      // one panel only.
      auto& other = diff_viewer.panel(components::diff_viewer::other(*which));
      other.drag_anchor.reset();
      other.selection.reset();
      diff_viewer.sync_cross_highlight();
      break;
    }
    case MouseKind::Drag:
      // Only the panel the press was in extends its selection.
      if (panel.drag_anchor) {
        place_cursor();
        auto a = *panel.drag_anchor, b = panel.cursor();
        if (std::pair{b.line, b.column} < std::pair{a.line, a.column}) std::swap(a, b);
        panel.selection.reset();
        if (!(a == b)) panel.selection = diff::text_range::TextRange{a.line, a.column, b.line, b.column};
      }
      break;
    case MouseKind::ScrollDown:
    case MouseKind::ScrollUp: {
      const int direction = mouse.kind == MouseKind::ScrollDown ? 1 : -1;
      // Moves the view under the pointer by up to three lines and leaves the cursor alone. top
      // stays between 0 and the last line, so from top 1 a scroll up stops at 0.
      for (int i = 0; i < 3; ++i) {
        if (direction < 0 && panel.top > 0) --panel.top;
        if (direction > 0 && panel.top + 1 < panel.line_count()) ++panel.top;
      }
      break;
    }
    default: break;
  }
  (void)action_tx.send(actions::Render{});
}

}  // namespace tui::app
