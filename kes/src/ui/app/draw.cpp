// Drawing the App: the match list, the two status rows and the help screen.
#include <fmt/format.h>

#include <algorithm>

#include "common/term/block.h"
#include "common/term/layout.h"
#include "common/term/list.h"
#include "common/term/paragraph.h"
#include "common/term/table.h"
#include "common/text_width.h"
#include "ui/app/app.h"
#include "ui/app/help_text.h"

namespace ui::app {
namespace {

using Kind = AppUiState::Kind;
using term::Constraint;
using term::Direction;
using term::Line;
using term::Span;

// The 70x20 is spelled out in the text, while draw tests kMinWidth and kMinHeight, so a change to
// one needs the other.
constexpr std::string_view kTooSmall =
    "Terminal window is too small!\nMinimum dimensions are: 70x20.\nResize your terminal window or "
    "press 'esc' or 'q' to quit.";

// The padded names are at most nine columns wide (REPLACE and CONFIRM) and must fit the ten-column
// box that draw_status gives them.
std::string_view mode_name(Kind kind) {
  switch (kind) {
    case Kind::Help: return " HELP ";
    case Kind::SelectMatches: return " SELECT ";
    case Kind::InputReplacement: return " REPLACE ";
    case Kind::ConfirmReplacement: return " CONFIRM ";
  }
  return "";
}

// Turns a cursor counted in characters into a byte offset, so that substr never cuts a UTF-8
// sequence. It steps over one lead byte and then its continuation bytes, those of the form
// 10xxxxxx. For "aéb" and n = 2 it passes a at 0 and é at 1 and 2, and returns 3. An n past the
// end gives the size of the text.
std::size_t byte_of_char(std::string_view text, std::size_t n) {
  std::size_t pos = 0;
  for (; pos < text.size() && n > 0; --n) {
    ++pos;
    while (pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80) ++pos;
  }
  return pos;
}

// One line of the key table. With gap set, draw_help leaves an empty row below the entry, which
// parts one mode's keys from the next heading.
struct KeyRow {
  const char* key;
  const char* action;  // null: a heading
  bool gap;
};

constexpr KeyRow kKeys[] = {
    {"MODE: ALL", nullptr, false},
    {"control + b", "move backward one page", false},
    {"control + f", "move forward one page", false},
    {"control + v", "toggle how control characters are rendered", true},
    {"MODE: SELECT", nullptr, false},
    {"k, up", "move to previous match", false},
    {"j, down", "move to next match", false},
    {"K, shift + up", "move to previous file", false},
    {"J, shift + down", "move to next file", false},
    {"space", "toggle selection", false},
    {"a, A", "toggle selection for all matches", false},
    {"s, S", "toggle selection for whole line", false},
    {"v", "invert section for the current item", false},
    {"V", "invert section for all items", false},
    {"enter, r, R", "accept selection", false},
    {"q, esc", "quit", false},
    {"?", "show help and keybindings", true},
    {"MODE: REPLACE", nullptr, false},
    {"control + s", "accept replacement text", false},
    {"esc", "previous mode", true},
    {"MODE: CONFIRM", nullptr, false},
    {"enter", "write replacements to disk", false},
    {"q, esc", "previous mode", false},
};

}  // namespace

// Returns where the terminal cursor belongs, or nothing when no text is being edited. The two
// status rows have a fixed height of one each, and the list or the help gets what is left.
std::optional<term::Position> App::draw(term::Frame& frame) {
  const term::Rect area = frame.area();
  // Stored before the size check, so last_size_ is up to date even when the window is too small to
  // draw the App.
  last_size_ = {area.width, area.height};
  if (area.width < kMinWidth || area.height < kMinHeight) {
    term::Paragraph p;
    p.text = term::Text::raw(kTooSmall);
    p.wrap = term::Wrap{false};
    p.render(area, frame.buffer());
    return std::nullopt;
  }
  const auto rows = term::split(area, Direction::Vertical, {Constraint::min(1), Constraint::length(1),
                                                           Constraint::length(1)});
  if (ui_state_.kind == Kind::Help) {
    draw_help(rows[0], frame.buffer());
  } else {
    draw_list(rows[0], frame.buffer());
  }
  return draw_status(rows[1], rows[2], frame.buffer());
}

// Draws just the rows that fall in the window from scroll_offset_ to scroll_offset_ + h, counted
// in screen rows over all items, since one item can take several.
void App::draw_list(term::Rect main, term::Buffer& buffer) {
  // Three columns go to the highlight symbol. Items must be measured and laid out for the narrower
  // width, or their rows would not match what is shown.
  const std::uint16_t width = main.width > 3 ? main.width - 3 : 0;
  const std::size_t h = main.height;
  line::item::RenderContext ctx;
  ctx.styles = &styles_;
  ctx.state = ui_state_.kind;
  ctx.current_item = current_item_;
  ctx.current_submatch = current_submatch_;
  ctx.matcher = capture_matcher_ ? &*capture_matcher_ : nullptr;
  ctx.groups = groups_ ? &*groups_ : nullptr;
  // Left unset while matches are being selected, so the rows carry no preview. An empty
  // replacement in the later modes is still set, and differs from none.
  if (ui_state_.kind != Kind::SelectMatches) ctx.replacement = ui_state_.text;
  ctx.width = width;
  ctx.mode = ctrl_char_mode_;

  term::List list;
  std::size_t start = 0;
  for (auto& item : items_) {
    if (start >= scroll_offset_ + h) break;
    // Must count the same rows that to_rows makes for this width and mode, because the positions
    // of all later items build on it.
    const std::size_t count = item.line_count(width, ctrl_char_mode_);
    if (start + count > scroll_offset_) {
      auto item_rows = item.to_rows(ctx);
      // An item that begins above the window loses its first rows. With scroll_offset_ 5, an item
      // of four rows starting at row 3 covers rows 3 to 6, so skip is 2 and its last two rows are
      // shown.
      const std::size_t skip = start < scroll_offset_ ? scroll_offset_ - start : 0;
      for (std::size_t r = skip; r < item_rows.size() && list.items.size() < h; ++r) {
        list.items.push_back(term::ListItem{std::move(item_rows[r]), {}});
      }
    }
    start += count;
  }
  const bool selecting = ui_state_.kind == Kind::Help || ui_state_.kind == Kind::SelectMatches;
  // Both symbols are three columns wide, so the text does not shift when the mode changes.
  list.highlight_symbol = selecting ? "-> " : "   ";
  term::ListState state;
  // selected_row_ counts from the top of the window, not from the first item. If it lies beyond
  // the rows collected, nothing is highlighted.
  if (selected_row_ < list.items.size()) state.selected = selected_row_;
  list.render(main, buffer, state);
}

// The first row holds the mode at the left and the command, control character mode and match count
// at the right. The second holds the prompt for the mode, and only InputReplacement yields a
// cursor.
std::optional<term::Position> App::draw_status(term::Rect row1, term::Rect row2,
                                               term::Buffer& buffer) const {
  const auto boxes = term::split(row1, Direction::Horizontal, {Constraint::length(10), Constraint::min(1)});
  term::Paragraph mode;
  mode.text = term::Text({Line({Span(std::string(mode_name(ui_state_.kind)), styles_.status_emphasis)})});
  mode.style = styles_.status_bar;
  mode.render(boxes[0], buffer);

  term::Paragraph info;
  info.text = term::Text({Line({
      Span(fmt::format(" {} ", command_text_), styles_.normal),
      Span(fmt::format(" CtrlChars: {} ", ctrl_char_mode_.letter()), styles_.normal),
      Span(fmt::format(" {}/{} ", selected_count(), summary_.stats.matches), styles_.status_emphasis),
  })});
  info.style = styles_.status_bar;
  info.alignment = term::Alignment::Right;
  info.render(boxes[1], buffer);

  term::Paragraph status;
  std::optional<term::Position> cursor;
  switch (ui_state_.kind) {
    case Kind::Help:
      status.text = term::Text({Line("Viewing Help. Press <esc> or <q> to return...")});
      break;
    case Kind::SelectMatches:
      status.text = term::Text({Line(
          "Select (or deselect) Matches with <space> then press <Enter>. Press <?> for help.")});
      break;
    case Kind::ConfirmReplacement:
      status.text = term::Text({Line("Press <enter> to write changes, <esc> to cancel.")});
      break;
    case Kind::InputReplacement: {
      Line line({Span("Replacement: ", styles_.normal)});
      std::size_t before_width = 0;
      if (ui_state_.text.empty()) {
        line.spans.emplace_back("<empty>", styles_.dim);
      } else {
        // Hidden mode is drawn as Common here, so that typed spaces and tabs can be seen. The
        // calls below ask for one-line form because the input has a single row: a newline becomes
        // a sign without a break.
        const auto kind = ctrl_char_mode_.kind == line::item::CtrlKind::All
                              ? line::item::CtrlKind::All
                              : line::item::CtrlKind::Common;
        const std::size_t at = byte_of_char(ui_state_.text, ui_state_.cursor);
        const std::string before =
            line::item::render_control_chars(ui_state_.text.substr(0, at), kind, true);
        const std::string after =
            line::item::render_control_chars(ui_state_.text.substr(at), kind, true);
        // Measured on the rendered text, not the typed one, as a control character has no width of
        // its own. With a, tab, b and the cursor at 2, before is "a→" and its width 2.
        before_width = common::text_width(before);
        line.spans.emplace_back(before, styles_.normal);
        line.spans.emplace_back(after, styles_.normal);
      }
      line.spans.emplace_back("    (press <enter> or <C-s> to accept replacement)", styles_.dim);
      status.text = term::Text({std::move(line)});
      // 13 is the width of "Replacement: ", so with empty text the cursor sits on the first
      // character of <empty>. The cap comes before the cast, which would otherwise wrap a huge
      // column round to a small one.
      const std::size_t x = std::min<std::size_t>(row2.x + 13 + before_width, 0xFFFF);
      cursor = term::Position{static_cast<std::uint16_t>(x), row2.y};
      break;
    }
  }
  status.render(row2, buffer);
  return cursor;
}

// Shows the manual at the left, from line help_scroll_ on, and the key table at the right. Only
// the manual scrolls.
void App::draw_help(term::Rect area, term::Buffer& buffer) const {
  const auto halves = term::split(area, Direction::Horizontal,
                                  {Constraint::percentage(50), Constraint::percentage(50)});
  term::Paragraph manual;
  const auto lines = line::item::split_lines(help_text());
  std::string shown;
  for (std::size_t i = help_scroll_; i < lines.size() && i < help_scroll_ + halves[0].height; ++i) {
    // The second test matters when the first line shown is blank: shown is then still empty at the
    // next line, and the blank line would be lost without it.
    if (!shown.empty() || i > help_scroll_) shown += '\n';
    shown += lines[i];
  }
  manual.text = term::Text::raw(shown);
  manual.wrap = term::Wrap{false};
  manual.block = term::Block::bordered().titled(Line({Span("kestrum help", styles_.heading)}));
  manual.render(halves[0], buffer);

  term::Table table;
  table.header = term::Row{{Line("[Key]"), Line("[Action]")}, styles_.table_header, 1};
  // Actions wrap in what the half leaves them, rather than being cut.
  const std::uint16_t inner = halves[1].width > 2 ? halves[1].width - 2 : 0;
  // Takes the key column of 20 and the column spacing off the inner width. The sum is done in int,
  // so a narrow half goes below zero and is raised to 1 instead of wrapping round. A half of 40
  // columns leaves 38 inside the border, and so 18 less the spacing.
  const std::uint16_t action_width =
      static_cast<std::uint16_t>(std::clamp<int>(inner - 20 - table.column_spacing, 1, 50));
  for (const KeyRow& k : kKeys) {
    if (k.action == nullptr) {
      table.rows.push_back(term::Row{{Line({Span(k.key, styles_.heading)})}, {}, 0});
      continue;
    }
    const auto pieces = term::wrap_line(Line(k.action), action_width, true);
    // Each wrapped piece becomes a table row of its own. The key stands only beside the first, and
    // the gap comes only after the last, so that an entry stays together.
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      std::string piece;
      for (const term::Grapheme& g : pieces[i]) piece += g.symbol;
      term::Row row{{Line(i == 0 ? k.key : ""), Line(piece)}, {}, 0};
      if (i + 1 == pieces.size()) row.bottom_margin = k.gap ? 1 : 0;
      table.rows.push_back(std::move(row));
    }
  }
  table.widths = {Constraint::length(20), Constraint::length(action_width)};
  table.block = term::Block::bordered().titled(Line({Span("Keybindings", styles_.heading)}));
  table.render(halves[1], buffer);
}

}  // namespace ui::app
