/*
 * Turns rg's messages into a list of items and lays items out as terminal rows. ItemList copies
 * the texts into a store of its own and the items only point into it, so an item is usable only
 * while those bytes last. lay_out cuts an item's bytes into styled pieces, Builder gathers them
 * into logical lines, and these are then wrapped at the width. For match lines, line_count and
 * row_of_submatch run the same layout as to_rows, so their numbers follow the rows drawn.
 */
#include "ui/line/item.h"

#include <fmt/format.h>

#include <type_traits>

#include "common/utf8.h"
#include "logger/logger.h"
#include "model/replacement/replacement.h"

namespace ui::line::item {
namespace {

using app::AppUiState;

struct Layout {
  std::vector<term::Line> rows;
  std::vector<std::size_t> sub_rows;  // per sub item, its first row
};

// Collects logical lines with marks where each submatch begins.
class Builder {
 public:
  // The first piece opens a line by itself. Each piece gets one flag in marks_, so the two vectors
  // must grow together; a set flag says that a submatch begins at this piece.
  void add(std::string text, term::Style style, bool mark = false) {
    if (lines_.empty()) start();
    lines_.back().emplace_back(std::move(text), style);
    marks_.back().push_back(mark);
  }
  void start() {
    lines_.emplace_back();
    marks_.emplace_back();
  }
  Layout wrap(std::uint16_t width) {
    Layout out;
    out.rows = wrap_line_marked(lines_, marks_, width, out.sub_rows);
    return out;
  }

 private:
  std::vector<LogicalLine> lines_;
  std::vector<std::vector<bool>> marks_;
};

// A line break left inside one piece cannot break its row: it shows as the
// mode's symbol, or, where the mode already drew one before it, not at all.
std::string flatten_breaks(std::string text, CtrlCharMode mode) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c != '\n') {
      out += c;
    } else if (mode.kind == CtrlKind::Hidden) {
      // Hidden leaves a line feed with no symbol before it, so one is drawn here: "b\nc" becomes
      // "b¬c". The other kinds arrive as "b¬\nc" or "b␊\nc", and dropping the line feed is enough.
      out += "¬";
    }
  }
  return out;
}

// Symbols change the length of the text, so submatch offsets no longer fit the result: callers
// slice the raw bytes first.
std::string shown(std::string_view bytes, CtrlCharMode mode) {
  return render_control_chars(common::lossy_utf8(bytes), mode.kind, mode.one_line);
}

// The text between submatches: one final line feed dropped, the rest kept
// in the one piece.
std::string between(std::string_view bytes, CtrlCharMode mode) {
  std::string text = shown(bytes, mode);
  // Only the line feed goes, not a symbol drawn for it: under All, "d\n" ends as "d␊", under
  // Hidden as "d".
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return flatten_breaks(std::move(text), mode);
}

void add_between(Builder& b, std::string_view bytes, CtrlCharMode mode, term::Style style) {
  std::string text = between(bytes, mode);
  if (!text.empty()) b.add(std::move(text), style);
}

std::string gutter(std::uint64_t n) { return fmt::format("{}:", n); }

// Headers, file ends and context lines return from the switch; only match lines go on to the walk
// over submatches. Every state but Help and SelectMatches counts as a preview, with no highlight
// for the current item.
Layout lay_out(const Item& item, const RenderContext& ctx) {
  const app::AppStyles& st = *ctx.styles;
  const CtrlCharMode mode = ctx.mode;
  const bool selecting = ctx.state == AppUiState::Kind::Help ||
                         ctx.state == AppUiState::Kind::SelectMatches;
  const bool previewing = !selecting;
  const bool current = selecting && item.index == ctx.current_item;
  const term::Style base = current ? st.current_line : st.normal;
  const term::Style gutter_style = current ? base : st.dim;
  Builder b;

  switch (item.kind) {
    case ItemKind::Begin: {
      // A path may hold a line feed, so it is flattened to stay one logical line.
      b.add(flatten_breaks(shown(item.path().to_vec(), mode), mode),
            current ? st.current_file_header : st.file_header);
      return b.wrap(ctx.width);
    }
    case ItemKind::End:
      b.add("", term::Style{});
      return b.wrap(ctx.width);
    case ItemKind::Context: {
      // Symbols are drawn before the split, so the mode decides the line count: with one_line
      // under Common or All no line feed is left, and the item is a single line.
      const auto lines = split_lines(shown(item.lines().to_vec(), mode));
      for (std::size_t i = 0; i < lines.size(); ++i) {
        b.start();
        if (i == 0 && item.line_number()) b.add(gutter(*item.line_number()), gutter_style);
        b.add(lines[i], base);
      }
      return b.wrap(ctx.width);
    }
    case ItemKind::Match: break;
  }

  const std::string bytes = item.lines().to_vec();
  if (item.sub_items().empty()) {
    b.add(between(bytes, mode), base);
    return b.wrap(ctx.width);
  }
  std::uint64_t n = item.line_number().value_or(0);
  // Bytes before e are already dealt with: the text between two submatches runs from e to the next
  // start.
  std::uint64_t e = 0;
  for (const SubItem& sub : item.sub_items()) {
    const std::uint64_t start = std::min<std::uint64_t>(sub.start, bytes.size());
    // Offsets are cut to the bytes at hand, since substr throws on a start past the end. On 8
    // bytes, 9 to 20 becomes 8 to 8. Taking start first keeps clamp's lower bound from exceeding
    // its upper one.
    const std::uint64_t end = std::clamp<std::uint64_t>(sub.end, start, bytes.size());
    if (sub.index == 0 && item.line_number()) b.add(gutter(n), gutter_style);
    if (e < start) add_between(b, std::string_view(bytes).substr(e, start - e), mode, base);

    bool marked = false;
    // When confirming, a selected submatch's old text is left out and only its replacement is
    // drawn.
    if (!(ctx.state == AppUiState::Kind::ConfirmReplacement && sub.selected)) {
      term::Style style;
      if (previewing) {
        style = sub.selected ? st.replaced_text : st.normal;
      } else {
        const bool here = item.index == ctx.current_item && sub.index == ctx.current_submatch;
        style = sub.selected ? (here ? st.current_selected_match : st.selected_match)
                             : (here ? st.current_deselected_match : st.deselected_match);
      }
      const auto lines = split_lines(shown(sub.match.to_vec(), mode));
      for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) {
          b.start();
          if (previewing) {
            b.add("-:", st.dim);
          } else if (item.line_number()) {
            b.add(gutter(++n), gutter_style);
          }
        }
        b.add(lines[i], style, i == 0);
        if (i == 0) marked = true;
      }
    }
    // Each submatch must leave exactly one mark, or sub_rows would no longer line up with the
    // submatch indexes. When its text is left out or empty, an empty piece carries the mark.
    if (!marked) b.add("", base, true);

    if (sub.selected && ctx.replacement) {
      std::string replaced;
      common::Result<void> r;
      if (ctx.groups) {
        // The groups are looked up by the address of the SubItem, which copies of an Item share
        // because they hold only a pointer to it.
        auto it = ctx.groups->by_submatch.find(&sub);
        if (it == ctx.groups->by_submatch.end()) {
          r = common::fail("rg gave no groups for this match");
        } else {
          model::replacement::interpolate_texts(*ctx.replacement, *ctx.groups, it->second,
                                                replaced);
        }
      } else {
        r = model::replacement::replacement_text(ctx.matcher, bytes, sub.start, sub.end,
                                                 *ctx.replacement, replaced);
      }
      // A failed expansion costs only this preview: it is logged, and the rest of the line is
      // still laid out.
      if (!r) {
        KLOG_WARN("kes::ui::line::item", "failed to expand replacement preview: {}",
                  r.error().outermost());
      } else {
        auto lines = split_lines(shown(replaced, mode));
        // split_lines starts no line after a final line feed, but here the text behind the match
        // must move down. "X\n" gives "X" and an empty line, so the rest follows a "+:" on its own
        // row.
        if (!replaced.empty() && replaced.back() == '\n' && mode.breaks_lines()) lines.emplace_back();
        for (std::size_t i = 0; i < lines.size(); ++i) {
          if (i > 0) {
            b.start();
            b.add("+:", gutter_style);
          }
          b.add(lines[i], st.replacement_text);
        }
      }
    }
    // max keeps e from going back when submatches overlap or come out of order: after 4 to 7, one
    // at 0 to 3 leaves e at 7, and no text is drawn twice as text between.
    e = std::max(e, end);
  }
  if (e < bytes.size()) add_between(b, std::string_view(bytes).substr(e), mode, base);
  return b.wrap(ctx.width);
}

// The default state and the absent replacement keep preview rows out of the count. Styles must
// still be set, since lay_out dereferences them.
RenderContext counting_context(std::uint16_t width, CtrlCharMode mode) {
  static const app::AppStyles styles = app::AppStyles::make();
  RenderContext ctx;
  ctx.styles = &styles;
  ctx.width = width;
  ctx.mode = mode;
  return ctx;
}

}  // namespace

std::vector<std::string> split_lines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    // A carriage return goes only with the line feed after it: "a\r\nb\r" gives "a" and "b\r".
    if (nl != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    lines.emplace_back(line);
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
  return lines;
}

std::size_t Item::line_count(std::uint16_t width, CtrlCharMode mode) {
  // One result is cached, for the last width and mode. Toggling a submatch need not clear it, as
  // outside a preview that changes styles alone.
  if (has_rows_ && rows_width_ == width && rows_mode_ == mode) return rows_;
  std::size_t rows = 1;
  if (kind == ItemKind::Match || kind == ItemKind::Context) {
    rows = lay_out(*this, counting_context(width, mode)).rows.size();
  }
  has_rows_ = true;
  rows_width_ = width;
  rows_mode_ = mode;
  rows_ = static_cast<std::uint32_t>(rows);
  return rows;
}

std::size_t Item::row_of_submatch(std::size_t s, std::uint16_t width, CtrlCharMode mode) const {
  if (kind != ItemKind::Match) return 0;
  const Layout layout = lay_out(*this, counting_context(width, mode));
  if (s < layout.sub_rows.size()) return layout.sub_rows[s];
  return layout.rows.empty() ? 0 : layout.rows.size() - 1;
}

std::vector<term::Line> Item::to_rows(const RenderContext& context) const {
  return lay_out(*this, context).rows;
}

void ItemList::add(const rg::de::MessageView& message) {
  using rg::de::MessageKind;
  if (summary_) return;
  if (message.kind == MessageKind::Summary) {
    summary_ = rg::de::Summary{message.elapsed_total, message.stats};
    return;
  }
  // Runs when the mapped places are used up, or when the vector has moved to a new buffer since
  // the last call.
  if (items_.size() >= mapped_ || items_.data() != mapped_base_) map_ahead();
  Item& item = items_.emplace_back();
  item.index = static_cast<std::uint32_t>(items_.size() - 1);
  // A file's lines name its path again and again: it is kept once.
  if (last_path_ == nullptr || message.path != *last_path_) {
    const std::span<rg::de::DataView> kept = texts_.array<rg::de::DataView>(1);
    kept[0] = {message.path.kind, texts_.copy(message.path.value)};
    last_path_ = kept.data();
  }
  item.path_ = last_path_;
  switch (message.kind) {
    case MessageKind::Begin:
      item.kind = ItemKind::Begin;
      return;
    case MessageKind::End:
      item.kind = ItemKind::End;
      item.has_binary_offset_ = message.binary_offset.has_value();
      item.number_ = message.binary_offset.value_or(0);
      return;
    case MessageKind::Context:
    case MessageKind::Match:
      break;
    case MessageKind::Summary:
      return;
  }
  item.kind = message.kind == MessageKind::Match ? ItemKind::Match : ItemKind::Context;
  const std::string_view lines = texts_.copy(message.lines.value);
  item.lines_base64_ = message.lines.kind == rg::de::ArbitraryData::Kind::Base64;
  item.lines_data_ = lines.data();
  item.lines_size_ = lines.size();
  item.has_number_ = message.line_number.has_value();
  item.number_ = message.line_number.value_or(0);
  item.absolute_offset = message.absolute_offset;
  // A context line's submatches are never selectable.
  if (item.kind != ItemKind::Match) return;
  // The submatches live in the store, so a selection changed through one copy of an Item shows in
  // its other copies.
  const std::span<SubItem> subs = texts_.array<SubItem>(message.submatches.size());
  item.subs_ = subs.data();
  item.sub_count_ = static_cast<std::uint32_t>(subs.size());
  for (std::size_t i = 0; i < message.submatches.size(); ++i) {
    const rg::de::SubMatchView& m = message.submatches[i];
    SubItem& sub = subs[i];
    sub.start = m.start;
    sub.end = m.end;
    sub.index = static_cast<std::uint32_t>(i);
    // rg's submatch text is the span of the line it names: then it is
    // viewed there rather than kept twice.
    const bool in_line = m.match.kind == rg::de::ArbitraryData::Kind::Text &&
                         message.lines.kind == rg::de::ArbitraryData::Kind::Text &&
                         m.start <= m.end && m.end <= lines.size() &&
                         lines.substr(m.start, m.end - m.start) == m.match.value;
    // Base64 is left out of the sharing because offsets count raw bytes, not encoded characters.
    // In "x\ty foo\n", "foo" at 4 to 7 is viewed in place, while a "bar" said to be at 0 to 3 is
    // copied.
    sub.match = {m.match.kind,
                 in_line ? lines.substr(m.start, m.end - m.start) : texts_.copy(m.match.value)};
  }
}

void ItemList::append(ItemList&& later) {
  if (summary_) return;
  const std::size_t offset = items_.size();
  const std::size_t needed = offset + later.items_.size();
  // At least doubling keeps a run of small appends from moving all items each time.
  if (needed > items_.capacity()) items_.reserve(std::max(needed, 2 * items_.capacity()));
  items_.insert(items_.end(), later.items_.begin(), later.items_.end());
  // `later` numbered its items from 0: behind 3 items, its 0 and 1 become 3 and 4.
  for (std::size_t i = offset; i < items_.size(); ++i) items_[i].index += static_cast<std::uint32_t>(offset);
  // The items just inserted still point into `later`'s texts, so this list must take those over.
  // `later` is then emptied, as it no longer owns what its items view.
  texts_.adopt(std::move(later.texts_));
  if (!later.items_.empty()) last_path_ = later.last_path_;
  summary_ = later.summary_;
  later.items_.clear();
  later.last_path_ = nullptr;
}

void ItemList::map_ahead() {
  constexpr std::size_t kAhead = (std::size_t(1) << 20) / sizeof(Item);
  if (items_.data() != mapped_base_) {
    // In a new buffer the items already there have been written, so their pages count as mapped.
    mapped_base_ = items_.data();
    mapped_ = items_.size();
  }
  if (items_.size() < mapped_) return;
  const std::size_t n = std::min(items_.capacity() - items_.size(), kAhead);
  // With no spare capacity there is nothing to map; the next item moves the buffer, and the call
  // after that sees the new base.
  if (n == 0) return;
  prefault(items_.data() + items_.size(), n * sizeof(Item));
  mapped_ = items_.size() + n;
}

void ItemList::add(const rg::de::RgMessage& message) {
  // The view borrows from `message`, which outlasts the call below that copies the texts.
  rg::de::MessageView view;
  std::visit(
      [&](const auto& m) {
        using T = std::decay_t<decltype(m)>;
        if constexpr (std::is_same_v<T, rg::de::Summary>) {
          view.kind = rg::de::MessageKind::Summary;
          view.elapsed_total = m.elapsed_total;
          view.stats = m.stats;
        } else if constexpr (std::is_same_v<T, rg::de::Begin>) {
          view.kind = rg::de::MessageKind::Begin;
          view.path = m.path;
        } else if constexpr (std::is_same_v<T, rg::de::End>) {
          view.kind = rg::de::MessageKind::End;
          view.path = m.path;
          view.binary_offset = m.binary_offset;
          view.stats = m.stats;
        } else {
          view.kind = std::is_same_v<T, rg::de::Match> ? rg::de::MessageKind::Match
                                                        : rg::de::MessageKind::Context;
          view.path = m.path;
          view.lines = m.lines;
          view.line_number = m.line_number;
          view.absolute_offset = m.absolute_offset;
          for (const auto& s : m.submatches) view.submatches.push_back({s.match, s.start, s.end});
        }
      },
      message);
  add(view);
}

ItemList build_items(const std::vector<rg::de::RgMessage>& messages) {
  ItemList list;
  list.reserve(messages.size());
  for (const auto& message : messages) list.add(message);
  return list;
}

std::vector<std::size_t> file_group(std::span<const Item> items, std::size_t index) {
  std::vector<std::size_t> group;
  std::size_t i = index;
  // Skips the header and leading context to the first match; reaching the file's end first means
  // no matches. The second loop stops only at an End or the end of the list. Starting at a later
  // match leaves out the earlier ones.
  for (; i < items.size() && items[i].kind != ItemKind::Match; ++i) {
    if (items[i].kind == ItemKind::End) return group;
  }
  for (; i < items.size() && items[i].kind != ItemKind::End; ++i) {
    if (items[i].kind == ItemKind::Match) group.push_back(i);
  }
  return group;
}

}  // namespace ui::line::item
