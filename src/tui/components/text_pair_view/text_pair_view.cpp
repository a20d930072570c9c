/*
 * Shows the diff of two texts in a bordered, scrolling pane. `create` picks a syntax diff or, for
 * texts too large or a failed diff, a line diff; either comes as coloured text that the
 * constructor parses once into styled lines. `draw` wraps those lines to the pane width, keeps the
 * result until the width changes and records the pane height. `handle_key` and `status` work on
 * that kept layout, so before the first draw keys are refused and the status is the bare label.
 */
#include "tui/components/text_pair_view/text_pair_view.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "code/language.h"
#include "common/lines.h"
#include "common/term/block.h"
#include "common/term/style.h"
#include "common/text_width.h"
#include "common/utf8_decode.h"
#include "diff/text/render_options.h"
#include "tui/components/text_pair_view/plain_diff.h"
#include "tui/headless/stacked.h"
#include "tui/job/diff_computation.h"
#include "tui/theme/location.h"
#include "tui/theme/storage.h"

namespace tui::components::text_pair_view {
namespace {

constexpr std::size_t kContext = 3;

std::string line_diff_label(std::string_view reason) { return fmt::format("diffed by lines ({})", reason); }

std::optional<term::Color> foreground(Colour colour) {
  switch (colour) {
    case Colour::None: return std::nullopt;
    case Colour::Red: return term::Color::named(term::Named::Red);
    case Colour::Green: return term::Color::named(term::Named::Green);
    case Colour::Yellow: return term::Color::named(term::Named::Yellow);
    case Colour::DarkGray: return term::Color::named(term::Named::DarkGray);
  }
  return std::nullopt;
}

// A tab shows as one blank; other controls take no cell and are not drawn.
int display_width(char32_t c) { return c == '\t' ? 1 : common::char_width(c); }

// Joins text to the last piece when the style is the same. `lay_out` calls it once per character,
// so without this each character would become a piece of its own.
void append(PieceLine& row, const Piece& style, std::string_view text) {
  if (!row.empty() && row.back().colour == style.colour && row.back().bold == style.bold) {
    row.back().text += text;
  } else {
    row.push_back(Piece{std::string(text), style.colour, style.bold});
  }
}

bool is_key(const term::KeyEvent& key, char32_t c) { return key.code == term::KeyCode::Char && key.ch == c; }

}  // namespace

TextPairView TextPairView::create(std::string name, std::string before, std::string after) {
  const diff::text::render_options::RenderOptions options = theme::load_from(theme::config_file()).render_options;
  std::string reason;
  if (std::max(before.size(), after.size()) > kMaxSyntaxBytes) {
    reason = "too large to diff by syntax";
  } else if (auto diffed = job::compute_diff_of_texts(name, before, name, after, options); !diffed) {
    reason = "the diff failed";
  } else {
    actions::DiffSessionData& data = diffed->first;
    data.before_ranges =
        diff::text::render_options::ranges_for_options(data.before_ranges, data.before_contents, options);
    data.after_ranges = diff::text::render_options::ranges_for_options(data.after_ranges, data.after_contents, options);
    const auto language = code::language::language_for_path_and_content(name, after);
    // A known language is not enough: the diff may still have fallen back to plain text, and the
    // label must then say lines.
    std::string label = language && !data.plain_text_fallback
                            ? fmt::format("diffed as {}", code::language::human_name(*language))
                            : std::string("diffed by lines (no grammar)");
    const std::string text = headless::render_annotated_text_diff(data, true, kContext);
    return TextPairView(std::move(label), text, std::move(before), std::move(after));
  }
  // Rendered before the moves on the next line, which give up `before` and `after`.
  const std::string text = plain_diff(before, after);
  return TextPairView(line_diff_label(reason), text, std::move(before), std::move(after));
}

TextPairView::TextPairView(std::string label, std::string_view diff_text, std::string before, std::string after)
    : label_(std::move(label)), before_(std::move(before)), after_(std::move(after)) {
  for (std::string_view line : common::split_terminated_lines(diff_text)) {
    PieceLine pieces = parse_sgr_line(line);
    shorten_long_line(pieces);
    lines_.push_back(std::move(pieces));
  }
}

void TextPairView::lay_out(std::uint16_t width) {
  const std::size_t w = std::max<std::size_t>(width, 1);
  Layout layout{width, {}, {}};
  for (const PieceLine& line : lines_) {
    PieceLine row;
    std::size_t used = 0;
    for (const Piece& piece : line) {
      const std::string_view text = piece.text;
      for (std::size_t i = 0; i < text.size();) {
        const common::Decoded d = common::decode_utf8(text, i);
        const int cw = display_width(d.code_point);
        // In a pane of 3 columns a second double-width character starts a new row, as 2 + 2 > 3.
        // The `used > 0` test keeps a character wider than the whole pane from leaving an empty
        // row before it.
        if (used > 0 && used + cw > w) {
          layout.rows.push_back(std::move(row));
          row = {};
          used = 0;
        }
        append(row, piece, text.substr(i, d.length));
        used += cw;
        i += d.length;
      }
    }
    layout.rows.push_back(std::move(row));
  }
  // Going from top to bottom keeps `change_rows` ascending, which the binary searches in
  // `handle_key` and `status` need. A changed line wrapped over three rows can add three entries.
  for (std::size_t r = 0; r < layout.rows.size(); ++r) {
    const PieceLine& row = layout.rows[r];
    if (std::any_of(row.begin(), row.end(), [](const Piece& p) { return p.marks_change(); })) {
      layout.change_rows.push_back(r);
    }
  }
  // `top_` is a row number, and a wider pane can mean fewer rows: with `top_` at 90 and 60 rows
  // left it becomes 59.
  top_ = layout.rows.empty() ? 0 : std::min(top_, layout.rows.size() - 1);
  layout_ = std::move(layout);
}

void TextPairView::draw(term::Buffer& buffer, term::Rect area, std::string_view title) {
  term::Block block = term::Block::bordered();
  if (!title.empty()) block.titled(term::Line(std::string(title)));
  block.render(area, buffer);
  const term::Rect inner = area.inner(1);
  if (!layout_ || layout_->width != inner.width) lay_out(inner.width);
  height_ = inner.height;
  for (std::uint16_t y = 0; y < inner.height && top_ + y < layout_->rows.size(); ++y) {
    std::uint16_t x = inner.x;
    for (const Piece& piece : layout_->rows[top_ + y]) {
      term::Style style;
      if (auto fg = foreground(piece.colour)) style.with_fg(*fg);
      if (piece.bold) style.with(term::Modifiers::kBold);
      std::string shown;
      const std::string_view text = piece.text;
      for (std::size_t i = 0; i < text.size();) {
        const common::Decoded d = common::decode_utf8(text, i);
        // Zero-width characters from U+00A0 up, such as combining marks, are passed on with their
        // base character, while controls below that are left out. Bytes that do not decode go to
        // the buffer unchanged.
        if (d.code_point == '\t') {
          shown += ' ';
        } else if (!d.valid || common::char_width(d.code_point) > 0 || d.code_point >= 0xA0) {
          shown += text.substr(i, d.length);
        }
        i += d.length;
      }
      const std::size_t room = inner.right() - x;
      x = buffer.set_stringn(x, static_cast<std::uint16_t>(inner.y + y), shown, room, style);
      if (x >= inner.right()) break;
    }
  }
}

bool TextPairView::handle_key(const term::KeyEvent& key) {
  if (!layout_) return false;
  const std::vector<std::size_t>& changes = layout_->change_rows;
  const std::size_t rows = layout_->rows.size();
  const std::size_t page = std::max<std::size_t>(height_, 1);
  if (is_key(key, U'J')) {
    // With change rows 4, 5 and 20 and `top_` at 4, J goes to 5: `upper_bound` skips the current
    // row, so repeated presses move on. Past the last change `top_` stays, yet the key counts as
    // handled.
    const auto next = std::upper_bound(changes.begin(), changes.end(), top_);
    if (next != changes.end()) top_ = *next;
  } else if (is_key(key, U'K')) {
    const auto first_not_above = std::lower_bound(changes.begin(), changes.end(), top_);
    // K takes the last change above `top_`: from 20 it goes to 5, and from 4, with none above, to
    // row 0.
    top_ = first_not_above == changes.begin() ? 0 : *(first_not_above - 1);
  } else if (key.code == term::KeyCode::PageDown) {
    top_ = rows == 0 ? 0 : std::min(top_ + page, rows - 1);
  } else if (key.code == term::KeyCode::PageUp) {
    // Compared before subtracting, as the unsigned difference would wrap: 15 with a page of 20
    // gives 0.
    top_ = top_ > page ? top_ - page : 0;
  } else {
    return false;
  }
  return true;
}

std::string TextPairView::status() const {
  if (!layout_) return label_;
  const std::vector<std::size_t>& changes = layout_->change_rows;
  // Counts the change rows above the bottom edge, those on screen included: with rows 4, 5 and 20,
  // `top_` at 0 and a height of 10, this is 2 of 3.
  const auto passed = std::lower_bound(changes.begin(), changes.end(), top_ + height_) - changes.begin();
  return fmt::format("{} · row {}/{} · change {}/{} (J/K next/previous change, PgDn/PgUp)", label_, top_ + 1,
                     layout_->rows.size(), passed, changes.size());
}

}  // namespace tui::components::text_pair_view
