/*
 * Draws one frame of the whole screen. App::render picks what to show from the mode; several modes
 * first draw the viewer and then lay a prompt or dialog over it, so what is drawn later wins.
 * Drawing also writes to the viewer: its layout, panel heights and text rectangles are set here,
 * and the cursor is then placed from those rectangles. The status bar gets its text from
 * status_text, and the key hints take the columns it leaves. On a 256-colour terminal the finished
 * buffer is fitted to the palette last.
 */
#include <fmt/format.h>

#include <algorithm>
#include <span>

#include "code/language.h"
#include "common/term/block.h"
#include "common/term/clear.h"
#include "common/term/layout.h"
#include "common/term/list.h"
#include "common/term/paragraph.h"
#include "common/text_width.h"
#include "tui/app/app.h"
#include "tui/headless/printable.h"
#include "tui/term_color.h"
#include "tui/theme/storage.h"

namespace tui::app {

namespace {

using term::Color;
using term::Named;
using term::Rect;
using term::Style;

// The order is the priority: key_hint drops keys from the end of the list when the bar is narrow.
constexpr std::string_view kCodeKeys[] = {"?:help",     "o:open",    "G:git",      "r:reload", "n/p:next/prev",
                                          "/:search",   "M:options", "Tab:switch", "q:quit"};
// Changes, search and the panel switch belong to the code panels.
constexpr std::string_view kContentKeys[] = {"?:help", "o:open", "G:git", "M:options", "q:quit"};

// The keys that fit in `room` columns, most important first: a key that
// does not fit is left out whole, never cut.
std::string key_hint(bool content, std::size_t room) {
  std::string hint;
  for (const std::string_view key : content ? std::span<const std::string_view>(kContentKeys) : std::span<const std::string_view>(kCodeKeys)) {
    // Width the hint would have with this key, counting the two-space gap except before the first.
    // With "?:help" placed, "o:open" needs 6 + 2 + 6 = 14 columns, so a room of 13 shows the first
    // key alone.
    const std::size_t wanted = common::text_width(hint) + (hint.empty() ? 0 : 2) + common::text_width(key);
    // Stops at the first key that does not fit instead of trying shorter ones after it, which
    // would break the order of importance.
    if (wanted > room) break;
    if (!hint.empty()) hint += "  ";
    hint += key;
  }
  return hint;
}

Style dark_grey() { return term::fg(Color::named(Named::DarkGray)); }
Style cyan_bold() { return term::fg(Color::named(Named::Cyan)).with(term::Modifiers::kBold); }

Rect centred(Rect frame, std::uint16_t width, std::uint16_t height) {
  // Clamping to the frame first keeps the subtractions below from going negative. A width of 50 in
  // a frame of 81 columns then starts (81 - 50) / 2 = 15 columns in.
  width = std::min(width, frame.width);
  height = std::min(height, frame.height);
  return Rect{static_cast<std::uint16_t>(frame.x + (frame.width - width) / 2),
              static_cast<std::uint16_t>(frame.y + (frame.height - height) / 2), width, height};
}

Rect large_modal(Rect frame) {
  // Nine tenths of each dimension, rounded down: an 80 by 24 frame gives a 72 by 21 box. The
  // product is computed as int, so a large 16-bit size does not wrap before the division.
  return centred(frame, static_cast<std::uint16_t>(frame.width * 9 / 10),
                 static_cast<std::uint16_t>(frame.height * 9 / 10));
}

Color notice_colour(diff::text::summary::DiffSummary kind) {
  using diff::text::summary::DiffSummary;
  switch (kind) {
    case DiffSummary::NoChanges: return Color::named(Named::DarkGray);
    case DiffSummary::NewFile: return Color::named(Named::Green);
    case DiffSummary::DeletedFile: return Color::named(Named::Red);
    case DiffSummary::WhitespaceOnly: return Color::named(Named::Cyan);
    case DiffSummary::CommentOnly: return Color::named(Named::Blue);
    case DiffSummary::RefactorMovedOnly: return Color::named(Named::Yellow);
  }
  // Reached only by a value outside the enumerators above, since each of them returns.
  return Color::reset();
}

// A configuration file that does not load is left alone, so no change is
// saved until it loads again: the reason stays on screen until then.
std::optional<std::string> config_error() {
  auto error = theme::CONFIG_ERROR.get();
  if (!error || error->empty()) return std::nullopt;
  return std::string(theme::CONFIG_NOT_LOADED) + *error;
}

void draw_error_row(term::Buffer& buffer, Rect row, const std::string& text) {
  term::Paragraph p;
  p.text = term::Text({term::Line(text, term::fg(Color::named(Named::Red)))});
  p.render(row, buffer);
}

// The area left above the configuration error's row, which is drawn.
Rect above_config_error(term::Buffer& buffer, Rect area) {
  const auto error = config_error();
  // With fewer than two rows the error is not drawn, because its row would leave nothing for the
  // caller.
  if (!error || area.height < 2) return area;
  draw_error_row(buffer, Rect{area.x, static_cast<std::uint16_t>(area.bottom() - 1), area.width, 1}, *error);
  return Rect{area.x, area.y, area.width, static_cast<std::uint16_t>(area.height - 1)};
}

// git names the missing side of an added or deleted file /dev/null.
std::string file_name(const components::diff_viewer::CodeViewer& panel, Panel side) {
  // Tested before the ordinary name, so that the missing side shows which kind of change it is. A
  // panel with no path compares unequal here and falls through to the prompt text.
  if (panel.path == "/dev/null") return side == Panel::Before ? "(new file)" : "(deleted file)";
  return panel.path ? panel.filename() : "(press 'o' to open a file)";
}

// A one-line prompt: bordered input, hint below, cursor after the text.
void draw_prompt(term::Frame& frame, std::uint16_t width, std::string_view title, std::string_view input,
                 std::string_view hint, Style hint_style) {
  // Four rows: three for the bordered field and one for the hint.
  const Rect box = centred(frame.area(), width, 4);
  // The prompt lies over an already drawn viewer, so the cells under it are emptied first.
  term::clear(box, frame.buffer());
  const auto parts = term::split(box, term::Direction::Vertical, {term::Constraint::min(1), term::Constraint::length(1)});
  term::Paragraph field;
  field.text = term::Text({term::Line(std::string(input))});
  field.block = term::Block::bordered().titled(term::Line(std::string(title), cyan_bold()));
  field.render(parts[0], frame.buffer());
  term::Paragraph hint_row;
  hint_row.text = term::Text({term::Line(std::string(hint), hint_style)});
  hint_row.render(parts[1], frame.buffer());
  // Behind the border and the prompt character, at the typed text's width.
  const std::size_t typed = common::text_width(input.substr(std::min<std::size_t>(1, input.size())));
  // One column for the border and one for the prompt character. With the box at column 15 and
  // "/foo" as input, the typed width is 3 and the cursor lands on column 20, just after the last
  // letter.
  const unsigned x = box.x + 2 + typed;
  // On a tiny frame the cursor is left unset instead of being put outside the frame or below the
  // box.
  if (x < frame.area().right() && box.height > 1) {
    frame.set_cursor({static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(box.y + 1)});
  }
}

// The change map takes the rightmost column of a panel that shows text;
// the rest is left for the text.
Rect with_minimap(term::Buffer& buffer, Rect area, const components::diff_viewer::CodeViewer& panel,
                  const theme::OverlayPalette& palette) {
  // A one-column area keeps its column for the text, and a panel without lines has no map to show.
  if (area.width < 2 || panel.line_count() == 0) return area;
  const Rect column{static_cast<std::uint16_t>(area.right() - 1), area.y, 1, area.height};
  // The bands are asked for with the area's height, so the map covers the whole file in the rows
  // available, not only the visible part.
  components::diff_viewer::render_minimap(buffer, column, panel.change_bands(area.height), palette);
  return Rect{area.x, area.y, static_cast<std::uint16_t>(area.width - 1), area.height};
}

components::content_viewer::Rgb mark_colour(const theme::OverlayPalette& palette) {
  const theme::Color& c = palette.search_bg;
  // Content views take plain RGB, so a theme whose search background is another kind of colour
  // gets this fixed one.
  if (c.kind != theme::Color::Kind::Rgb) return {230, 160, 20};
  return {c.r, c.g, c.b};
}

// "Ln {}, Col {}", the column counted in characters.
std::string cursor_part(const components::diff_viewer::CodeViewer& panel) {
  const std::string_view line = panel.line(panel.cursor().line);
  std::size_t chars = 0;
  // The cursor column is a byte offset, and the bound keeps a column past the line's end from
  // reading outside it.
  for (std::size_t i = 0; i < std::min(panel.cursor().column, line.size()); ++i) {
    // UTF-8 continuation bytes have the top bits 10 and are not counted. For "éa" with the cursor
    // at byte 3, the three bytes count as two characters, so the status shows Col 3.
    chars += (static_cast<unsigned char>(line[i]) & 0xC0) != 0x80;
  }
  return fmt::format("Ln {}, Col {}", panel.cursor().line + 1, chars + 1);
}

// The search match or change the cursor is at, out of all of them.
std::optional<std::string> counter_part(const components::diff_viewer::DiffViewer& viewer) {
  const auto& panel = viewer.active_panel();
  const auto at = std::pair{panel.cursor().line, panel.cursor().column};
  if (!panel.search_matches.empty()) {
    std::size_t before = 0;
    // Counts the matches that start at or before the cursor, comparing line first and then column.
    // With matches at (2,0), (5,4) and (9,1) and the cursor at (5,4), two qualify and the text is
    // "match 2/3".
    for (const auto& m : panel.search_matches) before += std::pair{m.start_line, m.start_column} <= at;
    // A cursor ahead of the first match counts none, and is shown as being at match 1 and not 0.
    return fmt::format("match {}/{}", std::max<std::size_t>(before, 1), panel.search_matches.size());
  }
  // Reached only without search matches: while there are any, their counter takes the place of the
  // change counter.
  const auto place = viewer.change_place();
  if (!place) return std::nullopt;
  return fmt::format("change {}/{}", place->index + 1, place->count);
}

}  // namespace

std::string status_text(const App& app) {
  const auto& viewer = app.diff_viewer;
  std::vector<std::string> parts;
  // A content pair shows no code panel: their cursor, counter and diff
  // marks would describe text that is not on the screen.
  const bool panels = !app.content_viewer;
  if (panels) {
    parts.push_back(cursor_part(viewer.active_panel()));
    if (auto counter = counter_part(viewer)) parts.push_back(std::move(*counter));
  }
  if (app.review_position) {
    const auto& r = *app.review_position;
    std::string label;
    if (std::holds_alternative<review::WorkingTree>(r.set)) label = "working tree";
    else if (std::holds_alternative<review::Staged>(r.set)) label = "staged";
    else label = std::get<review::CommitSet>(r.set).hash.substr(0, 7);
    // The stored index starts at zero: index 0 of 12 staged files reads "file 1/12 (staged)".
    parts.push_back(fmt::format("file {}/{} ({})", r.index + 1, r.files.size(), label));
  }
  if (panels && app.plain_text_fallback) parts.push_back("[plain text]");
  if (app.copied_chars) parts.push_back(fmt::format("[copied {} chars]", *app.copied_chars));
  if (viewer.layout != theme::PanelLayout::Auto) {
    parts.push_back(fmt::format("[layout: {}]", viewer.layout == theme::PanelLayout::Dual ? "dual" : "single"));
  }
  if (auto badge = render_options_badge(viewer.options)) parts.push_back(*badge);
  return fmt::format("{}", fmt::join(parts, "   "));
}

void App::draw_viewer(term::Buffer& buffer, Rect area) {
  using term::Constraint;
  // Rows are pushed from top to bottom, and the optional ones only when they have something to
  // show. The code below takes them from the split in the same order under the same conditions, so
  // a row added here must also be consumed at the matching place.
  std::vector<Constraint> rows;
  const bool notice_row = notice.has_value() || content_viewer.has_value();
  if (notice_row) rows.push_back(Constraint::length(1));
  rows.push_back(Constraint::min(1));
  if (status) rows.push_back(Constraint::length(1));
  const auto settings_error = config_error();
  if (settings_error) rows.push_back(Constraint::length(1));
  rows.push_back(Constraint::length(1));
  const auto parts = term::split(area, term::Direction::Vertical, rows);
  std::size_t next = 0;
  // A content view's status is drawn after the view, which builds what it
  // describes.
  const Rect content_status = parts[0];
  if (content_viewer) {
    // Steps over the top row, which is filled after the view has been drawn.
    ++next;
  } else if (notice_row) {
    term::Paragraph p;
    p.text = term::Text({term::Line(std::string(diff::text::summary::summary_sentence(*notice)),
                                    term::fg(notice_colour(*notice)).with(term::Modifiers::kBold))});
    p.alignment = term::Alignment::Center;
    p.render(parts[next++], buffer);
  }
  const Rect main = parts[next++];
  if (status) draw_error_row(buffer, parts[next++], *status);
  if (settings_error) draw_error_row(buffer, parts[next++], *settings_error);
  const Rect bar = parts[next];

  const theme::OverlayPalette palette = theme::palette(theme);
  // Auto layout shows two panels from this many columns on, 160 unless configured. A fixed Dual or
  // Single layout ignores the width.
  const std::uint16_t wide = diff_viewer.wide_columns.value_or(160);
  const bool two = diff_viewer.layout == theme::PanelLayout::Dual ||
                   (diff_viewer.layout == theme::PanelLayout::Auto && main.width >= wide);
  diff_viewer.single_panel = !two;
  // A starting height for both panels, with one row taken off for the title. The branches below
  // replace it with the real text height for a panel they draw; a hidden panel keeps this one.
  const auto page = static_cast<std::uint16_t>(main.height > 0 ? main.height - 1 : 0);
  diff_viewer.before.height = diff_viewer.after.height = page;
  // Emptied on every draw so that a panel not drawn this time does not keep the rectangle of an
  // earlier layout.
  diff_viewer.before_rect = diff_viewer.after_rect = Rect{};

  // True only when nothing has been opened: a pair of empty files still has its paths set and is
  // shown as panels, not as the recent list.
  const bool empty = !before_path && !after_path && diff_viewer.before.line_count() == 0 &&
                     diff_viewer.after.line_count() == 0;
  if (content_viewer) {
    content_viewer->draw(buffer, main, mark_colour(palette));
    term::Paragraph p;
    p.text = term::Text({term::Line(content_viewer->status())});
    p.render(content_status, buffer);
  } else if (empty && !recent_pairs.empty()) {
    term::Paragraph p;
    p.text.lines.emplace_back("Recent pairs");
    // Stops at nine entries because a pair is reopened with a single digit key.
    for (std::size_t i = 0; i < std::min<std::size_t>(recent_pairs.size(), 9); ++i) {
      p.text.lines.emplace_back(fmt::format("  {}  {}  ↔  {}", i + 1,
                                            headless::printable_path(recent_pairs[i].first.string()),
                                            headless::printable_path(recent_pairs[i].second.string())));
    }
    p.text.lines.emplace_back("  press a digit to reopen, or 'o' to browse");
    p.render(main, buffer);
  } else if (two) {
    const auto left_width = static_cast<std::uint16_t>(main.width / 2);
    const Rect left{main.x, main.y, left_width, main.height};
    // One column between the panels stays free. A main area of 100 columns gives the left panel
    // columns 0 to 49 and the right one 49 columns starting at 51.
    const Rect right{static_cast<std::uint16_t>(main.x + left_width + 1), main.y,
                     static_cast<std::uint16_t>(main.width > left_width + 1 ? main.width - left_width - 1 : 0),
                     main.height};
    for (const Panel side : {Panel::Before, Panel::After}) {
      const bool before = side == Panel::Before;
      const Rect inner = components::diff_viewer::panel_title(
          buffer, before ? left : right, before ? " Before " : " After ",
          to_term(before ? palette.before_title_fg : palette.after_title_fg), file_name(diff_viewer.panel(side), side), diff_viewer.active == side);
      auto& panel = diff_viewer.panel(side);
      // The map is cut from the panel first, and only the remaining text area is stored in the
      // panel's height and rectangle.
      const Rect text = with_minimap(buffer, inner, panel, palette);
      panel.height = text.height;
      components::diff_viewer::draw_panel(buffer, text, panel, palette, diff_viewer.active == side,
                                           diff_viewer.node_highlight);
      (before ? diff_viewer.before_rect : diff_viewer.after_rect) = text;
    }
  } else {
    const auto split = term::split(main, term::Direction::Vertical, {Constraint::length(1), Constraint::min(1)});
    const bool before = diff_viewer.active == Panel::Before;
    auto& panel = diff_viewer.active_panel();
    // A panel with no known language is labelled as plain text.
    const std::string language = panel.language ? std::string(code::language::human_name(*panel.language)) : "Plain Text";
    term::Line title(std::vector<term::Span>{term::Span(before ? " Before " : " After ",
                                 term::fg(to_term(before ? palette.before_title_fg : palette.after_title_fg))
                                     .with(term::Modifiers::kBold)),
                      term::Span(" - "), term::Span(file_name(panel, diff_viewer.active), cyan_bold()),
                      term::Span(" - "), term::Span(language, term::fg(Color::named(Named::Gray))),
                      term::Span(" (Tab to switch)")});
    buffer.set_line(split[0].x, split[0].y, title, split[0].width);
    const Rect text = with_minimap(buffer, split[1], panel, palette);
    panel.height = text.height;
    // The one visible panel is the active panel, so it is drawn as active without a test.
    components::diff_viewer::draw_panel(buffer, text, panel, palette, true, diff_viewer.node_highlight);
    (before ? diff_viewer.before_rect : diff_viewer.after_rect) = text;
  }

  // The notice popup is drawn after the panels so that it lies on top of them, for as long as
  // notice_ticks is above zero. The notice row at the top does not depend on the ticks.
  if (notice && notice_ticks > 0 && !content_viewer) {
    const std::string text(diff::text::summary::summary_sentence(*notice));
    // Four columns beyond the text leave room for the border and some space. The size is capped
    // before it is narrowed to 16 bits, and centred then limits the box to the main area.
    const Rect box = centred(main, static_cast<std::uint16_t>(std::min<std::size_t>(text.size() + 4, 0xFFFF)), 3);
    term::clear(box, buffer);
    term::Paragraph p;
    p.text = term::Text({term::Line(text, term::fg(notice_colour(*notice)).with(term::Modifiers::kBold))});
    p.alignment = term::Alignment::Center;
    p.block = term::Block::bordered(term::BorderType::Rounded);
    p.render(box, buffer);
  }

  // The keys take what the status leaves.
  const std::string status_line = status_text(*this);
  // Three spare columns separate the status from the keys. On an 80-column bar a 41-column status
  // takes 44 and leaves 36; a status as wide as the bar leaves none, and no key is shown.
  const std::size_t used = std::min<std::size_t>(common::text_width(status_line) + 3, bar.width);
  const auto halves = term::split(bar, term::Direction::Horizontal,
                                  {Constraint::length(static_cast<std::uint16_t>(used)), Constraint::min(0)});
  term::Paragraph left;
  left.text = term::Text({term::Line(status_line, dark_grey())});
  left.render(halves[0], buffer);
  term::Paragraph right;
  right.text = term::Text({term::Line(key_hint(content_viewer.has_value(), halves[1].width), dark_grey())});
  right.alignment = term::Alignment::Right;
  right.render(halves[1], buffer);
}

common::Result<void> App::render(term::Terminal& terminal) {
  dirty = false;
  // Starts a synchronized update: terminals that support it hold back the picture until the
  // closing sequence after the draw, so a half-drawn frame is not seen.
  if (auto done = terminal.write_raw("\x1b[?2026h"); !done) return done;
  const term::Size size{terminal.area().width, terminal.area().height};
  auto drawn = terminal.draw(size, [&](term::Frame& frame) {
    const Rect area = frame.area();
    // The optional dialogs and inputs are tested before use in each case, so a mode set without
    // its dialog draws no overlay instead of reading an empty one.
    switch (mode) {
      case AppMode::Diffing: {
        // Shown until diff_started is set; after that the elapsed time takes its place.
        std::string text = "Diffing… (Esc cancels)";
        if (diff_started) {
          const auto elapsed = std::chrono::steady_clock::now() - *diff_started;
          const double seconds = std::max(0.0, std::chrono::duration<double>(elapsed).count());
          text = fmt::format("Diffing… {:.1f}s (Esc cancels)", seconds);
        }
        term::Paragraph p;
        p.text = term::Text({term::Line(text)});
        p.alignment = term::Alignment::Center;
        // The height is limited to the frame's, so a frame without rows is not drawn past its end.
        p.render(Rect{area.x, area.y, area.width, std::min<std::uint16_t>(1, area.height)}, frame.buffer());
        break;
      }
      case AppMode::Search:
        draw_viewer(frame.buffer(), area);
        if (search_modal) {
          std::string title = " Search ";
          if (search_modal->match_count) {
            title = *search_modal->match_count == 1 ? " Search - 1 match "
                                                    : fmt::format(" Search - {} matches ", *search_modal->match_count);
          }
          std::string hint = " Enter: jump to match | Esc: cancel ";
          // With nothing typed, Enter means one of two things: repeat the previous query if there
          // is one and the input was never edited, or else clear the highlights.
          if (search_modal->query.empty()) {
            hint = search_modal->previous && !search_modal->edited
                       ? fmt::format(" Enter: repeat '{}' | Esc: cancel ", *search_modal->previous)
                       : " Enter: clear highlights | Esc: cancel ";
          }
          draw_prompt(frame, 50, title, "/" + search_modal->query, hint, Style{}.with(term::Modifiers::kDim));
        }
        break;
      case AppMode::GoToLine:
        draw_viewer(frame.buffer(), area);
        if (goto_input) draw_prompt(frame, 40, " Go to line ", ":" + *goto_input, " Enter: jump | Esc: cancel ", dark_grey());
        break;
      case AppMode::Help:
        draw_viewer(frame.buffer(), area);
        if (help) help->draw(frame.buffer(), large_modal(area));
        break;
      case AppMode::Settings:
        // The settings menu replaces the viewer, which otherwise draws the configuration error, so
        // the error's row is drawn and taken off the area here.
        if (settings_menu) settings_menu->draw(frame.buffer(), above_config_error(frame.buffer(), area));
        break;
      case AppMode::FileDialog:
        if (file_dialog) file_dialog->draw(frame.buffer(), area);
        break;
      case AppMode::Review:
        draw_viewer(frame.buffer(), area);
        if (review_dialog) {
          term::clear(large_modal(area), frame.buffer());
          review_dialog->draw(frame.buffer(), large_modal(area));
        }
        break;
      default:
        draw_viewer(frame.buffer(), area);
        if (mode == AppMode::Viewer && !content_viewer) {
          const auto& viewer = diff_viewer;
          // The rectangles were filled by the draw_viewer call just above; placing the cursor
          // before it would use the previous frame's layout.
          const Rect body = viewer.active == components::diff_viewer::Panel::Before ? viewer.before_rect : viewer.after_rect;
          if (const auto at = viewer.active_panel().cursor_screen_position(body)) frame.set_cursor(*at);
        }
        break;
    }
    // Runs after the switch so that prompts and dialogs are fitted along with the viewer.
    if (color_depth == color_depth::ColorDepth::Palette256) {
      color_depth::FitCache cache;
      const theme::OverlayPalette palette = theme::palette(theme);
      std::vector<Color> colours;
      // The theme's colours are reserved before the other cells are fitted, so they get first
      // choice of palette entries. The cache lives for one frame, so a theme change leaves no old
      // choices behind.
      for (std::size_t i = 0; i < theme::PALETTE_SIZE; ++i) colours.push_back(to_term(palette.at(i)));
      color_depth::reserve(cache, colours);
      color_depth::fit_frame(frame.buffer(), cache);
    }
  });
  if (!drawn) return drawn;
  return terminal.write_raw("\x1b[?2026l");
}

}  // namespace tui::app
