/*
 * Draws the highlighting settings and turns key presses into changed options. The order in rows()
 * ties everything together: the selection is an index into it, key handling looks up what to
 * change there, and draw must list its lines in the same order. A key press updates the dialog's
 * own state first and then returns an action carrying the new value. Drawing reads that state and
 * takes the example panes from current_view, which paints again only when the selection or the
 * options have changed.
 */
#include "tui/components/render_options_dialog.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/term/block.h"
#include "common/term/layout.h"
#include "common/term/paragraph.h"
#include "common/term/text.h"

namespace tui::components::render_options_dialog {

namespace {

using diff::text::render_options::OPTIONS;
using diff::text::render_options::Preset;
using diff::text::render_options::preset_description;
using diff::text::render_options::preset_name;
using diff::text::render_options::preset_options;
using term::KeyCode;

// Indexed by option number, the same number that OPTIONS and RenderOptions::toggle take, so an
// entry must keep its place. The order on screen comes from groups() instead.
constexpr std::array<std::string_view, RenderOptions::COUNT> kDescriptions = {
    "An added or removed line is colored from the left margin, its indentation included, so a new block reads as "
    "one bar, and a word added inside a line takes the space before it along. Off, only the code is colored.",
    "A bracket, comma or semicolon that only shifted along with the code around it is colored with that code. "
    "Punctuation that was added or removed is colored either way.",
    "A changed word, string or number is colored entirely: \"1.2.3\" -> \"1.2.4\" colors 1.2.4, not only the 4. "
    "Neither preset uses this.",
    "Code that kept its text and only gained or lost indentation, because a block was wrapped around it or taken "
    "from around it, is colored as moved: `return x` inside a new `if x:`.",
    "Code that stayed on its line but slid along because something was added or removed before it is colored as "
    "moved: `first, second` in `compute(first, second)` -> `compute(extra, first, second)`.",
    "When code is rewritten around a piece that moved, the two sides can measure that piece differently: `age` "
    "going from a multi-line call into `Person(name, age)`. On, it is colored as moved on both sides. Off, on one "
    "side or not at all.",
    "A renamed variable, function or type is colored entirely on both sides: `count` -> `counter` colors all of "
    "`counter`, not only `er`. Comments and strings still color only the letters that differ.",
    "The blank between two colored pieces on one line is colored too, so one edit does not look like two with a "
    "gap: `var args x` -> `args := x`.",
    "Spaces or tabs added or removed at the end of a line that otherwise stayed the same are colored, and so is an "
    "added or removed line of only spaces. Off, a line whose only change is trailing whitespace looks unchanged.",
    "A changed word or number in a comment or string, or a changed number in code, is colored entirely: "
    "`initialise` -> `Initialise` colors the whole word, `1.4.7` -> `1.4.10` colors `7` and `10`. Off, only the "
    "characters that differ.",
};

struct Group {
  std::string_view title;
  std::vector<std::size_t> options;
};
// Each option number from 0 to 9 stands in exactly one group. An option missing here would have no
// row, and one listed twice would get two rows and break the count in kRowCount.
const std::array<Group, 3>& groups() {
  static const std::array<Group, 3> kGroups = {{
      {"How much to color", {6, 9, 2, 1}},
      {"Whitespace", {0, 7, 8}},
      {"Moves", {3, 4, 5}},
  }};
  return kGroups;
}

term::Style bold() { return term::Style{}.with(term::Modifiers::kBold); }
term::Style dim() { return term::Style{}.with(term::Modifiers::kDim); }
term::Style italic() { return term::Style{}.with(term::Modifiers::kItalic); }

}  // namespace

const std::array<Row, kRowCount>& rows() {
  // Built on the first call and shared afterwards. Two presets, 4 + 3 + 3 options and the node
  // highlight fill the 13 places exactly, so a new option needs kRowCount raised along with its
  // group. Row 6, for example, is the first whitespace row and stands for option 0.
  static const std::array<Row, kRowCount> kRows = [] {
    std::array<Row, kRowCount> out{};
    std::size_t n = 0;
    out[n++] = {Row::Kind::Preset, 0};
    out[n++] = {Row::Kind::Preset, 1};
    for (const auto& group : groups()) {
      for (std::size_t option : group.options) out[n++] = {Row::Kind::Option, option};
    }
    out[n++] = {Row::Kind::NodeHighlight, 0};
    return out;
  }();
  return kRows;
}

// An index past the table throws std::out_of_range.
std::string_view option_description(std::size_t option) { return kDescriptions.at(option); }

// Compares the complete set of options, so a single flipped box turns the label to "custom" and
// flipping it back restores the preset's name.
std::string_view preset_label(const RenderOptions& options) {
  if (options == preset_options(Preset::Minimal)) return "Minimal";
  if (options == preset_options(Preset::Extended)) return "Extended";
  return "custom";
}

// The selection starts on the Extended row when those options are in force and on the Minimal row
// otherwise, custom options included. The example is kept as a plain pointer and not owned, so it
// has to outlive the dialog.
RenderOptionsDialog::RenderOptionsDialog(RenderOptions current, bool node_highlight_on,
                                         theme::OverlayTheme overlay_theme, const SettingsExample* shown_example)
    : selected(current == preset_options(Preset::Extended) ? 1 : 0),
      example(shown_example),
      options(current),
      node_highlight(node_highlight_on),
      theme(overlay_theme) {}

// Const because draw calls it, with the cache declared mutable for that reason. The theme is not
// part of the key, since colors are applied only when the panes are drawn. If painting fails the
// cache stays empty and the next call tries again. The returned pointer refers into the cache, so
// it must not be kept across a later call that computes another view.
const ExampleView* RenderOptionsDialog::current_view() const {
  if (!example) return nullptr;
  if (!example_view || example_view->selected != selected || !(example_view->options == options)) {
    example_view = compute_example_view(*example, selected, options, painter);
  }
  return example_view ? &*example_view : nullptr;
}

std::optional<actions::Action> RenderOptionsDialog::handle_key_event(const term::KeyEvent& key) {
  // Tested before the example is looked at, so the dialog can still be closed when it has no
  // settings to show. Without an example the other keys return no action.
  if (key.code == KeyCode::Enter || key.code == KeyCode::Esc) return actions::SettingsClosed{};
  if (!example) return std::nullopt;
  if (key.code == KeyCode::Up) {
    if (selected > 0) --selected;
    return actions::Render{};
  }
  if (key.code == KeyCode::Down) {
    // The selection stops at both ends and does not wrap around; a redraw is requested even when
    // it did not move.
    if (selected + 1 < kRowCount) ++selected;
    return actions::Render{};
  }
  if (key.code != KeyCode::Char) return std::nullopt;
  // The digits choose a preset from whichever row is selected and leave the selection where it is.
  if (key.ch == '1' || key.ch == '2') {
    options = preset_options(key.ch == '1' ? Preset::Minimal : Preset::Extended);
    return actions::RenderOptionsChanged{options};
  }
  if (key.ch != ' ') return std::nullopt;
  // The selection is a public field, so it is limited to the last row before the lookup.
  const Row row = rows().at(std::min(selected, kRowCount - 1));
  switch (row.kind) {
    case Row::Kind::Preset:
      options = preset_options(diff::text::render_options::PRESETS.at(row.index));
      return actions::RenderOptionsChanged{options};
    case Row::Kind::Option:
      // Only this one option flips; the preset rows replace the whole set.
      options.toggle(row.index);
      return actions::RenderOptionsChanged{options};
    case Row::Kind::NodeHighlight:
      node_highlight = !node_highlight;
      return actions::NodeHighlightChanged{node_highlight};
  }
  return std::nullopt;
}

// Draws from the outside in: frame, introduction, list of rows, cursor box, description, example
// panes and key help. Nothing but the example cache changes here.
void RenderOptionsDialog::draw(term::Buffer& buffer, term::Rect area) const {
  if (!example) {
    draw_non_code(buffer, area);
    return;
  }
  const ExampleView* view = current_view();
  const std::string_view language = example->language ? code::language::human_name(*example->language) : "plain text";
  term::Block frame = term::Block::bordered().titled(term::Line(
      fmt::format(" Highlighting settings · {} · example in {} ", preset_label(options), language)));
  frame.render(area, buffer);
  const term::Rect inner = frame.inner(area);
  // From top to bottom: one line of introduction, the list beside the example, six lines of
  // description and one line of key help.
  const auto parts = term::split(inner, term::Direction::Vertical,
                                 {term::Constraint::length(1), term::Constraint::min(6), term::Constraint::length(6),
                                  term::Constraint::length(1)});
  buffer.set_line(parts[0].x, parts[0].y, term::Line("These settings decide how much of each change is colored."),
                  parts[0].width);
  // The list gets half the inner width but no more than 40 columns: an inner width of 60 gives 30,
  // and 120 gives 40, leaving the rest to the example.
  const auto column_width = static_cast<std::uint16_t>(std::min<unsigned>(inner.width / 2, 40));
  const auto middle = term::split(parts[1], term::Direction::Horizontal,
                                  {term::Constraint::length(column_width), term::Constraint::min(20)});
  const auto left = term::split(middle[0], term::Direction::Vertical,
                                {term::Constraint::min(1), term::Constraint::length(2)});

  // The rows list: headings and blank lines between the selectable rows.
  std::vector<term::Line> lines;
  std::size_t selected_line = 0;
  const auto add_row = [&](std::size_t row_index, std::string text) {
    // Read before the line is appended, when the size is still the index the new line will get.
    if (row_index == selected) selected_line = lines.size();
    lines.emplace_back(std::move(text), row_index == selected ? term::Style{}.with(term::Modifiers::kReversed)
                                                              : term::Style{});
  };
  lines.emplace_back("Preset", bold());
  for (std::size_t p = 0; p < 2; ++p) {
    const Preset preset = diff::text::render_options::PRESETS[p];
    add_row(p, fmt::format("({}) {}", options == preset_options(preset) ? "•" : " ", preset_name(preset)));
  }
  // The presets took rows 0 and 1. From here the count must run through groups() in the same order
  // as rows() does, or the highlighted line and the option that Space flips would differ.
  std::size_t row_index = 2;
  for (const auto& group : groups()) {
    lines.emplace_back("");
    lines.emplace_back(std::string(group.title), bold());
    for (std::size_t option : group.options) {
      add_row(row_index++, fmt::format("[{}] {}", *options.field(option) ? "x" : " ", OPTIONS[option].title));
    }
  }
  term::Paragraph list;
  list.text.lines = std::move(lines);
  term::Block right_border;
  right_border.borders = term::Borders::kRight;
  list.block = right_border;
  const std::uint16_t height = left[0].height;
  list.scroll_y = static_cast<std::uint16_t>(selected_line < height ? 0 : selected_line + 1 - height);
  list.render(left[0], buffer);

  // The node highlight has its own box below the list, so it does not scroll with the other rows.
  // While it is selected, selected_line stays 0 and the list shows its top. The box is two lines
  // high, one for the titled border and one for the check box.
  term::Paragraph cursor;
  cursor.text = term::Text({term::Line(fmt::format("[{}] Node highlight", node_highlight ? "x" : " "),
                                       selected == kRowCount - 1 ? term::Style{}.with(term::Modifiers::kReversed)
                                                                 : term::Style{})});
  term::Block cursor_block;
  cursor_block.borders = term::Borders::kTop | term::Borders::kRight;
  cursor_block.title = term::Line(" Cursor ", dim());
  cursor.block = cursor_block;
  cursor.render(left[1], buffer);

  term::Paragraph description;
  // A note from the view takes the place of the legend, since it is set when there are no ◆ marks
  // to explain. With no view the legend is shown.
  const auto note_or = [&](const char* legend) {
    if (view && view->note) return term::Line(*view->note, italic());
    return term::Line(legend, dim());
  };
  const Row row = rows().at(std::min(selected, kRowCount - 1));
  switch (row.kind) {
    case Row::Kind::Preset: {
      const Preset preset = diff::text::render_options::PRESETS[row.index];
      description.text.lines = {term::Line(std::string(preset_name(preset)), bold()),
                                term::Line(std::string(preset_description(preset))),
                                note_or("◆ marks the rows that change if you choose it.")};
      break;
    }
    case Row::Kind::Option:
      description.text.lines = {term::Line(std::string(OPTIONS[row.index].title), bold()),
                                term::Line(std::string(option_description(row.index))),
                                note_or("◆ marks the rows this setting changes in the example.")};
      break;
    case Row::Kind::NodeHighlight:
      description.text.lines = {
          term::Line("Node highlight", bold()),
          term::Line("The range under the cursor, and its match on the other panel, highlight when part of a real "
                     "change. Off by default: it repaints on every move and covers the diff color."),
          term::Line("Also the H key, anywhere in the diff.", italic())};
      break;
  }
  term::Block top;
  top.borders = term::Borders::kTop;
  description.block = top;
  description.wrap = term::Wrap{false};
  description.render(parts[2], buffer);
  // Without a painted view the pane area is left as it is, and the settings around it stay usable.
  if (view) draw_example_panes(*view, theme, buffer, middle[1]);
  buffer.set_line(parts[3].x, parts[3].y,
                  term::Line("↑/↓ move  Space choose  1 Minimal  2 Extended  Tab next tab  Enter or Esc close", dim()),
                  parts[3].width);
}

void RenderOptionsDialog::draw_non_code(term::Buffer& buffer, term::Rect area) const {
  term::Block frame = term::Block::bordered().titled(term::Line(" Highlighting settings "));
  frame.render(area, buffer);
  const term::Rect inner = frame.inner(area);
  // With no inner row, the last line would come out at inner.y - 1, outside the inner area.
  if (inner.height == 0) return;
  term::Paragraph middle;
  middle.text = term::Text({term::Line("No settings at this time for non-code content.")});
  middle.alignment = term::Alignment::Center;
  middle.render({inner.x, static_cast<std::uint16_t>(inner.y + inner.height / 2), inner.width, 1}, buffer);
  buffer.set_line(inner.x, static_cast<std::uint16_t>(inner.y + inner.height - 1), term::Line("Enter or Esc close", dim()),
                  inner.width);
}

}  // namespace tui::components::render_options_dialog
