/*
 * Works out what the selected row would change in the example and draws the result as two panes.
 * compute_example_view paints the example with the current options and again with those the row
 * would give, then marks the bytes whose labels differ. If no byte differs, a note explains why.
 * Labels and marks are parallel to the bytes of the text, and draw_side relies on that when it
 * groups bytes into colored pieces.
 */
#include "tui/components/render_options_dialog_example.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "common/term/block.h"
#include "common/term/paragraph.h"
#include "common/term/text.h"
#include "tui/components/render_options_dialog.h"
#include "tui/term_color.h"

namespace tui::components::render_options_dialog {

namespace {

using diff::text::render_options::OPTIONS;
using diff::text::render_options::preset_options;
using settings_examples::UNPAINTED;

// The result has the size of the current labels, and bytes beyond the shorter list stay unmarked.
// {0, 2, 2} against {0, 4, 2} marks only the middle byte.
std::vector<bool> marks(const std::vector<std::uint8_t>& current, const std::vector<std::uint8_t>& alternative) {
  std::vector<bool> out(current.size(), false);
  const std::size_t n = std::min(current.size(), alternative.size());
  for (std::size_t i = 0; i < n; ++i) out[i] = current[i] != alternative[i];
  return out;
}

bool any(const std::vector<bool>& flags) { return std::find(flags.begin(), flags.end(), true) != flags.end(); }

// Two failed paintings count as the same, while one failed and one good painting count as
// different.
bool same_painting(const std::optional<PaintedExample>& a, const std::optional<PaintedExample>& b) {
  if (!a || !b) return !a && !b;
  return a->before_labels == b->before_labels && a->after_labels == b->after_labels;
}

// For an option that changes nothing here: the first other option whose
// flip would let this one show something.
std::string enabling_note(const SettingsExample& example, std::size_t option, const RenderOptions& options,
                          const Painter& painter) {
  // A note that comes with the example wins and saves the search below, which paints twice for
  // each option it tries.
  if (auto note = example.note_for(option)) return std::string(*note);
  for (std::size_t k = 0; k < RenderOptions::COUNT; ++k) {
    if (k == option) continue;
    RenderOptions base = options;
    // Both paintings have option k flipped and differ only in the option asked about. If they
    // differ, flipping k is what makes that option visible.
    base.toggle(k);
    RenderOptions both = base;
    both.toggle(option);
    if (!same_painting(painter(example, base), painter(example, both))) {
      // The advice is the opposite of k's present state: an option that is on is to be turned off.
      return fmt::format(
          "Nothing to show with the other settings as they are: turn {} \"{}\" to see what this one changes.",
          *options.field(k) ? "off" : "on", OPTIONS[k].title);
    }
  }
  return "This example has nothing for this setting to change.";
}

// Labels other than 2, 3 and 4 get the deletion color, so the caller has to filter out UNPAINTED
// first.
term::Color operation_colour(std::uint8_t label, const theme::OverlayPalette& palette) {
  switch (label) {
    case 2: return to_term(palette.move_bg);
    case 3: return to_term(palette.update_bg);
    case 4: return to_term(palette.insert_bg);
    default: return to_term(palette.delete_bg);
  }
}

// The first line holding a byte that `hit` picks, if any.
std::optional<std::size_t> first_line_where(std::string_view text, const auto& hit) {
  std::size_t line = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Tested before the newline is counted, so a hit on a newline byte belongs to the line it
    // ends.
    if (hit(i)) return line;
    if (text[i] == '\n') ++line;
  }
  return std::nullopt;
}

void draw_side(std::string_view title, std::string_view text, const std::vector<std::uint8_t>& labels,
               const std::vector<bool>& marked, const theme::OverlayPalette& palette, term::Buffer& buffer,
               term::Rect area) {
  // Labels or marks shorter than the text are allowed; the bytes beyond them read as unpainted and
  // unmarked.
  const auto label_at = [&](std::size_t i) { return i < labels.size() ? labels[i] : UNPAINTED; };
  const auto marked_at = [&](std::size_t i) { return i < marked.size() && marked[i]; };
  const term::Style bold = term::Style{}.with(term::Modifiers::kBold);

  std::vector<term::Line> lines;
  std::size_t start = 0;
  // A newline at the end of the text does not open another line: "a\n" gives one line, "a\n\nb"
  // gives three.
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::size_t stop = end;
    // A carriage return before the newline is not drawn, and a mark on it does not count for the
    // line.
    if (stop > start && text[stop - 1] == '\r') --stop;
    bool line_marked = false;
    for (std::size_t i = start; i < stop; ++i) line_marked = line_marked || marked_at(i);
    term::Line line;
    line.spans.emplace_back(line_marked ? "◆ " : "  ", line_marked ? bold : term::Style{});
    // Each pass takes the longest run with one label and one mark. The byte at i always matches
    // itself, so j moves on by at least one.
    for (std::size_t i = start; i < stop;) {
      const std::uint8_t label = label_at(i);
      const bool mark = marked_at(i);
      std::size_t j = i;
      while (j < stop && label_at(j) == label && marked_at(j) == mark) ++j;
      std::string piece(text.substr(i, j - i));
      // One space per tab, so the piece keeps its length.
      std::replace(piece.begin(), piece.end(), '\t', ' ');
      term::Style style;
      if (label != UNPAINTED) style.with_fg(to_term(palette.overlay_fg)).with_bg(operation_colour(label, palette));
      if (mark) style.with(term::Modifiers::kBold);
      line.spans.emplace_back(std::move(piece), style);
      i = j;
    }
    lines.push_back(std::move(line));
    start = end + 1;
  }

  // The anchor sits a third of the way down.
  const std::size_t anchor =
      first_line_where(text, marked_at)
          .value_or(first_line_where(text, [&](std::size_t i) { return label_at(i) != UNPAINTED; }).value_or(0));
  const std::size_t third = area.height >= 2 ? (area.height - 2u) / 3u : 0;
  term::Paragraph pane;
  pane.text.lines = std::move(lines);
  term::Block block;
  block.borders = term::Borders::kBottom;
  block.title = term::Line(std::string(title));
  pane.block = block;
  pane.scroll_y = static_cast<std::uint16_t>(anchor > third ? std::min<std::size_t>(anchor - third, 0xFFFF) : 0);
  pane.render(area, buffer);
}

}  // namespace

// Returns nothing only when the example cannot be painted with the current options. The selection
// and options are stored in the view because current_view compares them to decide whether it is
// stale.
std::optional<ExampleView> compute_example_view(const SettingsExample& example, std::size_t selected,
                                                const RenderOptions& options, const Painter& painter) {
  auto current = painter(example, options);
  if (!current) return std::nullopt;
  ExampleView view{selected, options, std::move(*current), {}, {}, std::nullopt};
  // Marks of the right size are set before the second painting, so if that fails the view can
  // still be drawn, without marks or note.
  view.before_marks.assign(view.painting.before_labels.size(), false);
  view.after_marks.assign(view.painting.after_labels.size(), false);

  const Row row = rows().at(std::min(selected, kRowCount - 1));
  // For the node highlight row this stays equal to the current options, as that row changes no
  // render option.
  RenderOptions alternative = options;
  if (row.kind == Row::Kind::Preset) alternative = preset_options(diff::text::render_options::PRESETS.at(row.index));
  if (row.kind == Row::Kind::Option) alternative.toggle(row.index);
  const auto other = painter(example, alternative);
  if (!other) return view;
  view.before_marks = marks(view.painting.before_labels, other->before_labels);
  view.after_marks = marks(view.painting.after_labels, other->after_labels);
  const bool marked = any(view.before_marks) || any(view.after_marks);

  switch (row.kind) {
    case Row::Kind::Preset:
      // Tested before the marks, because choosing the preset already in force changes nothing
      // either and would get the other note.
      if (alternative == options) {
        view.note = "This is the current choice.";
      } else if (!marked) {
        view.note = "This example looks the same either way.";
      }
      break;
    case Row::Kind::Option:
      if (!marked) view.note = enabling_note(example, row.index, options, painter);
      break;
    case Row::Kind::NodeHighlight: break;
  }
  return view;
}

void draw_example_panes(const ExampleView& view, theme::OverlayTheme theme, term::Buffer& buffer, term::Rect area) {
  const theme::OverlayPalette palette = theme::palette(theme);
  term::Rect first = area, second = area;
  // From 100 columns the panes stand side by side, below that one above the other. The second pane
  // takes what the halving leaves: a width of 101 is split into 50 and 51.
  if (area.width >= 100) {
    first.width = static_cast<std::uint16_t>(area.width / 2);
    second.x = static_cast<std::uint16_t>(area.x + first.width);
    second.width = static_cast<std::uint16_t>(area.width - first.width);
  } else {
    first.height = static_cast<std::uint16_t>(area.height / 2);
    second.y = static_cast<std::uint16_t>(area.y + first.height);
    second.height = static_cast<std::uint16_t>(area.height - first.height);
  }
  draw_side(" Before ", view.painting.before_text, view.painting.before_labels, view.before_marks, palette, buffer,
            first);
  draw_side(" After ", view.painting.after_text, view.painting.after_labels, view.after_marks, palette, buffer,
            second);
}

}  // namespace tui::components::render_options_dialog
