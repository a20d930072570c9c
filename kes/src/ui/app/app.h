// The interactive half: a loop of one frame and one input event over the
// match list, until the user cancels or confirms a replacement.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "cli/args.h"
#include "common/error.h"
#include "common/term/event.h"
#include "common/term/geometry.h"
#include "common/term/terminal.h"
#include "model/replacement/criteria.h"
#include "model/replacement/replacement.h"
#include "rg/de/message.h"
#include "ui/app/state.h"
#include "ui/app/styles.h"
#include "ui/line/item.h"

namespace ui::app {

inline constexpr std::uint16_t kMinWidth = 70;
inline constexpr std::uint16_t kMinHeight = 20;

class App {
 public:
  // Everything but the terminal: the state the keys change.
  App(line::item::ItemList items, rg::de::Summary summary, const cli::CliArgs& args,
      std::optional<model::replacement::CaptureMatcher> matcher);

  // Runs on a terminal already in full-screen raw mode, reading `tty`.
  // None: cancelled.
  static common::Result<std::optional<model::replacement::ReplacementCriteria>> run(
      term::Terminal& terminal, int tty, line::item::ItemList items,
      const cli::CliArgs& args);

  // rg's group texts for the preview, taken before the matcher.
  void set_group_texts(model::replacement::GroupTexts groups) { groups_ = std::move(groups); }

  // One key; `area` is the terminal's.
  void handle_key(const term::KeyEvent& key, term::Rect area);
  void handle_resize(term::Rect area);
  void move_cursor(Movement movement, std::size_t page, term::Rect area);
  void update_scroll(term::Rect area);
  void toggle_selection(bool whole_line);
  void toggle_all();
  void invert_item();
  void invert_all();

  common::Result<model::replacement::ReplacementCriteria> get_replacement_criteria();

  // Draws the screen; gives where the cursor shows, if anywhere.
  std::optional<term::Position> draw(term::Frame& frame);
  static term::Rect list_area(term::Rect terminal_area);
  void draw_help(term::Rect area, term::Buffer& buffer) const;

  const line::item::ItemList& items() const { return items_; }
  std::size_t current_item() const { return current_item_; }
  std::size_t current_submatch() const { return current_submatch_; }
  std::size_t scroll_offset() const { return scroll_offset_; }
  std::size_t selected_row() const { return selected_row_; }
  const AppUiState& ui_state() const { return ui_state_; }
  ExitState exit_state() const { return exit_state_; }
  line::item::CtrlCharMode ctrl_char_mode() const { return ctrl_char_mode_; }
  std::size_t help_scroll() const { return help_scroll_; }
  std::size_t help_lines() const { return help_lines_; }
  const std::string& replacement_text() const { return replacement_text_; }

 private:
  void key_select(const term::KeyEvent& key, term::Rect area);
  void key_input(const term::KeyEvent& key);
  std::size_t selected_count() const;
  void draw_list(term::Rect area, term::Buffer& buffer);
  std::optional<term::Position> draw_status(term::Rect row1, term::Rect row2,
                                            term::Buffer& buffer) const;

  line::item::ItemList items_;
  rg::de::Summary summary_;
  std::size_t current_item_ = 0;
  std::size_t current_submatch_ = 0;
  std::size_t scroll_offset_ = 0;
  std::size_t selected_row_ = 0;
  AppUiState ui_state_;
  std::string replacement_text_;
  std::string command_text_;
  std::optional<model::replacement::CaptureMatcher> capture_matcher_;
  std::optional<model::replacement::GroupTexts> groups_;
  std::size_t help_lines_ = 0;
  std::size_t help_scroll_ = 0;
  AppStyles styles_ = AppStyles::make();
  line::item::CtrlCharMode ctrl_char_mode_;
  ExitState exit_state_ = ExitState::Running;
  term::Size last_size_{kMinWidth, kMinHeight};
};

// The dialog shown while the terminal waits for Enter, Esc or q.
common::Result<void> show_error_dialog(term::Terminal& terminal, int tty, const std::string& text);

}  // namespace ui::app
