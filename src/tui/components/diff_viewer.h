// The two code panels: each shows one text with its painted ranges, a
// cursor and a scroll position, and the viewer keeps them in step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "code/language.h"
#include "common/error.h"
#include "common/term/buffer.h"
#include "common/term/text.h"
#include "diff/text/range_match.h"
#include "diff/text/render_options.h"
#include "tui/actions/diff_session_data.h"
#include "tui/theme/palette.h"
#include "tui/theme/theme_config.h"
#include "tui/widgets/code_viewer/highlight.h"

namespace tui::components::diff_viewer {

using diff::text::render_options::RangeMatch;
using diff::text::render_options::RenderOptions;
using diff::text_range::TextRange;

enum class Panel : std::uint8_t { Before, After };
inline Panel other(Panel p) { return p == Panel::Before ? Panel::After : Panel::Before; }

struct Cursor {
  std::size_t line = 0;
  std::size_t column = 0;  // bytes into the line
  friend bool operator==(const Cursor&, const Cursor&) = default;
};

// One row of the change map; none where its lines hold no change.
using Band = std::optional<diff::text::render_options::TextOperation>;

class CodeViewer {
 public:
  std::optional<std::string> path;
  std::optional<code::Language> language;
  std::vector<TextRange> search_matches;
  // Counterpart of the range under the other panel's cursor.
  std::optional<TextRange> cross_highlight;
  // Styled lines from a highlighter, one per line; empty draws plain text.
  std::vector<term::Line> highlighted;
  std::size_t top = 0;
  std::size_t left = 0;  // display columns scrolled off to the left
  std::uint16_t height = 0;
  // Text columns of the panel as last drawn; 0 before the first draw.
  mutable std::uint16_t viewport_width = 0;
  std::optional<TextRange> selection;
  // Where the mouse drag that makes `selection` began.
  std::optional<Cursor> drag_anchor;
  // The display column vertical moves try to keep.
  std::optional<std::size_t> sticky_col;

  // Takes `text` (already made safe to show); ranges, cursor and scroll
  // start afresh.
  void load_text(std::optional<std::string> new_path, std::string text);
  // Reads the file as text; "Failed to read file: {}" when it cannot.
  common::Result<void> load_file(const std::string& file);
  // A new diff's ranges: the cursor goes to the first non-empty one; the
  // scroll position is the caller's.
  void load_ranges(std::vector<RangeMatch> ranges);
  // The same diff painted under other options: the reading position stays.
  void replace_ranges(std::vector<RangeMatch> ranges);
  // load_ranges, then the cursor brought into view.
  void set_ranges(std::vector<RangeMatch> ranges);

  // The display name: the path's last ordinary component, made valid
  // text; "Untitled" without a path.
  std::string filename() const;
  const std::string& text() const { return text_; }
  std::size_t line_count() const { return line_starts_.size(); }
  std::string_view line(std::size_t index) const;
  // The bytes a range covers, clamped to the text.
  std::string_view slice(const TextRange& range) const;
  const std::vector<RangeMatch>& ranges() const { return ranges_; }
  const Cursor& cursor() const { return cursor_; }

  // Clamped to the text and to a character start; scrolls to keep it shown.
  void set_cursor_position(std::size_t line, std::size_t column);
  void scroll_to_show_cursor();
  // Keeps the display column across lines, never landing in indentation or
  // trailing blanks of a line that has content.
  void move_cursor_vertical(long delta);
  // The text position under a terminal cell of the body drawn in `area`.
  Cursor text_position_at(term::Rect area, std::uint16_t column, std::uint16_t row) const;
  // Every occurrence, overlapping ones too; case matters only when the
  // query has a capital.
  std::vector<TextRange> find_matches(std::string_view query) const;
  // The range holding a position: the latest-starting one, or none when it
  // has already ended there.
  std::optional<std::size_t> range_at(std::size_t line, std::size_t column) const;
  // Where the terminal cursor goes when this panel's body was drawn in
  // `area`; none when the cursor is scrolled out of it.
  std::optional<term::Position> cursor_screen_position(term::Rect area) const;
  std::size_t cursor_display_col() const;
  // The painted range under the cursor, if any.
  std::optional<std::size_t> range_at_cursor() const;
  // Indices of ranges that touch `line`.
  const std::vector<std::uint32_t>& ranges_on(std::size_t line) const;
  // The strongest change among the lines each of `height` rows stands for.
  std::vector<Band> change_bands(std::size_t height) const;

 private:
  std::string text_;
  std::vector<std::size_t> line_starts_;
  std::vector<RangeMatch> ranges_;
  std::vector<std::vector<std::uint32_t>> line_ranges_;
  // Range indices by source start, then end; stable for equal keys.
  std::vector<std::uint32_t> order_;
  mutable std::optional<std::pair<std::size_t, std::vector<Band>>> band_cache_;
  Cursor cursor_;
};

// A place a change begins: its panel and position.
struct ChangeStop {
  Panel panel;
  std::size_t line;
  std::size_t column;
  friend bool operator==(const ChangeStop&, const ChangeStop&) = default;
};

class DiffViewer {
 public:
  CodeViewer before;
  CodeViewer after;
  Panel active = Panel::Before;
  bool single_panel = false;
  RenderOptions options;
  theme::PanelLayout layout = theme::PanelLayout::Auto;
  theme::OverlayTheme theme = theme::OverlayTheme::Dracula;
  std::optional<std::uint16_t> wide_columns;
  // Switches the highlighter will read; kept here so that they are saved
  // and shown as the user set them.
  bool node_highlight = false;
  bool syntax_highlighting = true;
  std::optional<std::string> syntax_theme;  // none: the default theme
  term::Rect before_rect;
  term::Rect after_rect;

  CodeViewer& panel(Panel p) { return p == Panel::Before ? before : after; }
  const CodeViewer& panel(Panel p) const { return p == Panel::Before ? before : after; }
  CodeViewer& active_panel() { return panel(active); }
  const CodeViewer& active_panel() const { return panel(active); }

  // Both panels take their side of a finished diff; the before panel
  // becomes active.
  // Colours computed elsewhere are taken over when they were made for the
  // same text and settings; otherwise the panels show plain text and false
  // is returned, for the caller to colour them off the interface thread.
  bool install(const actions::DiffSessionData& data, const widgets::code_viewer::HighlightPair& highlight = {});
  // A new file in the after panel, shown from its top with nothing painted;
  // on a read failure the panel keeps what it had.
  common::Result<void> set_after_file(const std::string& path);
  // Re-paints both panels from the stored diff under `options`.
  void apply_render_options();
  void sync_cross_highlight();
  // Both panels follow the before panel's switch, inverted. This and the
  // theme only change the settings: the caller recolours, with
  // rebuild_highlight or in the background.
  void toggle_syntax_highlighting();
  void set_syntax_theme(std::string name);
  widgets::code_viewer::HighlightSettings highlight_settings() const { return {syntax_theme, syntax_highlighting}; }
  // Recolours both panels' text under the current switch and theme.
  void rebuild_highlight();
  // Takes colours made elsewhere when both sides were made for the texts
  // and settings the panels have now; false, changing nothing, when stale.
  bool take_highlight(const widgets::code_viewer::HighlightPair& highlight);

  void move_cursor_horizontal(int direction);
  void move_cursor_vertical(long delta);
  void move_cursor_half_page(int direction);
  void scroll_view(int direction);
  // Pages both panels (only the active one when single) without moving the
  // cursor.
  void page(int direction);
  void jump_to_line(std::size_t line);
  void jump_to_change(bool next);
  void jump_to_search_match(bool next);
  // Switches to the counterpart of the range under the cursor.
  void follow_range();
  void switch_panel();
  // The other panel scrolled so that the counterpart of the active cursor's
  // range is in view.
  void show_counterpart();

  // Where each change begins, in before-text order; an addition with no
  // counterpart sorts at the before position it is anchored to. A change
  // painted on both sides is one stop, on its before side.
  std::vector<ChangeStop> change_stops() const;
  // Which stop the active cursor is at: the change it is inside (either
  // side of it), else the next one in before-text order, else the last.
  struct ChangePlace {
    std::size_t index;
    std::size_t count;
  };
  std::optional<ChangePlace> change_place() const;

 private:
  struct StopEntry;
  std::vector<StopEntry> stop_entries() const;
  // The stop the active cursor is at or inside, or, outside every change,
  // the first stop after it (the count when none is).
  struct Place {
    std::size_t index;
    enum Kind : std::uint8_t { At, Inside, Outside } kind;
  };
  Place locate(const std::vector<StopEntry>& entries) const;
  // The before-side stop of the change an after-side range is part of.
  std::optional<ChangeStop> before_half(const RangeMatch& after_range) const;
  std::vector<RangeMatch> before_all_;
  std::vector<RangeMatch> after_all_;
};

// Frame and title of a panel; returns the area left for its text.
term::Rect panel_title(term::Buffer& buffer, term::Rect area, std::string_view label, term::Color title_colour,
                       std::string_view file_name, bool active);

// The panel's text from its top line, with line numbers, painted ranges,
// search matches, the selection and, with node highlighting, the range under
// the cursor (focused) or its counterpart (not focused).
void draw_panel(term::Buffer& buffer, term::Rect area, const CodeViewer& panel,
                const theme::OverlayPalette& palette, bool focused, bool node_highlight);

// The change map: one cell per band in its operation's colour.
void render_minimap(term::Buffer& buffer, term::Rect column, const std::vector<Band>& bands,
                    const theme::OverlayPalette& palette);

// Width of the line-number gutter, its blank included; 0 without lines.
std::uint16_t gutter_width(const CodeViewer& panel);

}  // namespace tui::components::diff_viewer
