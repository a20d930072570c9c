/*
 * Aligns the rows of two texts by their content without trailing whitespace, and reports the
 * trailing runs that differ between aligned rows as Delete and Insert entries. The two list
 * functions fit those entries into another diff's result: one removes entries that already cover
 * exactly such a run, the other splices the runs in and cuts the list's entries around them. The
 * splice relies on its entries being sorted and disjoint, which the sorts at the end of the
 * finding step and the one run per row provide. Nothing is kept between calls.
 */
#include "diff/text/trailing_whitespace.h"

#include <algorithm>
#include <tuple>

#include "common/lines.h"
#include "diff/apted/common/myers.h"
#include "diff/text/chars.h"
#include "diff/text/plain_text_diff.h"
#include "diff/text/render_options.h"

namespace diff::text::trailing_whitespace {
namespace {

using render_options::RangeMatch;
using render_options::TextOperation;
using text_range::TextRange;

using Position = std::tuple<std::size_t, std::size_t>;

Position start_of(const TextRange& r) { return {r.start_line, r.start_column}; }
Position end_of(const TextRange& r) { return {r.end_line, r.end_column}; }

// Ends are exclusive, so ranges that only touch don't overlap: columns 2 to 4 and 4 to 6 fail
// because 4 < 4 is false.
bool overlaps(const TextRange& a, const TextRange& b) {
  return start_of(a) < end_of(b) && start_of(b) < end_of(a);
}

// Hashing the trimmed row makes "x = 1  " and "x = 1" the same key, so the alignment pairs rows
// that differ only at their ends.
std::vector<std::uint64_t> row_keys(const std::vector<std::string_view>& rows) {
  std::vector<std::uint64_t> keys;
  keys.reserve(rows.size());
  for (auto row : rows) keys.push_back(plain_text_diff::hash_string(trim_end_whitespace(row)));
  return keys;
}

}  // namespace

// The rows are views into `text`, which must outlive them.
std::vector<std::string_view> rows(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t lf = text.find('\n', start);
    std::string_view piece = text.substr(start, lf == std::string_view::npos ? text.size() - start : lf - start);
    if (!piece.empty() && piece.back() == '\r') piece.remove_suffix(1);
    out.push_back(piece);
    // After a final line feed `start` equals the text's size, the search finds nothing and an
    // empty piece is pushed. An empty text takes the same way and gives one empty row.
    if (lf == std::string_view::npos) return out;
    start = lf + 1;
  }
}

TextDiff changed_trailing_whitespace(std::string_view before, std::string_view after) {
  const std::vector<std::string_view> before_rows = rows(before);
  const std::vector<std::string_view> after_rows = rows(after);
  // Without a trailing run on either side every aligned pair has equal
  // (empty) runs: the row alignment would find nothing.
  const auto has_trailing_run = [](const std::vector<std::string_view>& list) {
    return std::ranges::any_of(list, [](std::string_view row) { return trim_end_whitespace(row).size() != row.size(); });
  };
  if (!has_trailing_run(before_rows) && !has_trailing_run(after_rows)) return {};
  const auto matches = apted::common::myers::myers_lcs(row_keys(before_rows), row_keys(after_rows),
                                                       plain_text_diff::kMaxEdit);
  TextDiff out;
  // An alignment that gives no result ends as an empty diff, which the caller can't tell from
  // unchanged whitespace.
  if (!matches) return out;

  // Matches increase in both indices, so a before row has at most one partner.
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::vector<std::size_t> partner(before_rows.size(), kNone);
  for (const auto& [i, j] : *matches) partner[i] = j;
  // Row 0 is never compared with a row before it, since the caller tests for 0 first. An unpaired
  // row holds kNone, which equals no row index.
  auto aligned = [&](std::size_t i, std::size_t j) { return i < partner.size() && partner[i] == j; };

  for (const auto& [i, j] : *matches) {
    const std::string_view before_row = before_rows[i];
    const std::string_view after_row = after_rows[j];
    // The trimmed length is also the column where the run starts: "x = 1  " has 5 bytes of content
    // out of 7, so its run is columns 5 to 7.
    const std::size_t before_content = trim_end_whitespace(before_row).size();
    const std::size_t after_content = trim_end_whitespace(after_row).size();
    if (before_content == 0) {
      // A blank row counts only inside unchanged context.
      const bool before_ok = i == 0 || j == 0 || aligned(i - 1, j - 1);
      const bool after_ok = i + 1 >= before_rows.size() || j + 1 >= after_rows.size() || aligned(i + 1, j + 1);
      // All blank rows share one key, so a match between two of them says little by itself. Both
      // neighbouring pairs must be aligned too, where the start or end of either text counts as
      // aligned. With "a", "c", blank, "b" against "a", "d", blank, "b", the rows above the blank
      // ones are unpaired and it is skipped.
      if (!before_ok || !after_ok) continue;
    }
    const std::string_view before_run = before_row.substr(before_content);
    const std::string_view after_run = after_row.substr(after_content);
    if (before_run == after_run) continue;
    const TextRange before_range{i, before_content, i, before_row.size()};
    const TextRange after_range{j, after_content, j, after_row.size()};
    // An empty run gets no entry of its own but still serves as the other entry's destination, an
    // empty range at the end of the content.
    if (!before_run.empty()) out.before.push_back({before_range, after_range, TextOperation::Delete});
    if (!after_run.empty()) out.after.push_back({after_range, before_range, TextOperation::Insert});
  }
  auto by_start = [](const RangeMatch& a, const RangeMatch& b) { return start_of(a.source) < start_of(b.source); };
  std::stable_sort(out.before.begin(), out.before.end(), by_start);
  std::stable_sort(out.after.begin(), out.after.end(), by_start);
  return out;
}

void without_trailing_runs(std::vector<RangeMatch>& list, std::string_view text) {
  // Lines as the text's line feeds cut it, a final empty piece included;
  // cut only once an entry could be a trailing run.
  std::vector<std::string_view> lines;
  bool cut = false;
  std::erase_if(list, [&](const RangeMatch& entry) {
    if (!render_options::is_insert_or_delete(entry.operation)) return false;
    const TextRange& r = entry.source;
    // A trailing run never crosses a line, so a longer entry is kept without cutting the text.
    if (r.start_line != r.end_line) return false;
    if (!cut) {
      lines = common::split_lines_keeping_cr(text);
      cut = true;
    }
    if (r.start_line >= lines.size()) return false;
    std::string_view line = lines[r.start_line];
    // The pieces still hold their carriage return, which has to go so that columns agree with
    // those from `rows`.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::size_t content = trim_end_whitespace(line).size();
    // On a line without trailing whitespace `content` equals the line's size, and the last test
    // keeps an empty entry that sits there.
    return r.start_column == content && r.end_column == line.size() && r.start_column < r.end_column;
  });
}

std::vector<RangeMatch> merged_by_position(const std::vector<RangeMatch>& list,
                                           const std::vector<RangeMatch>& entries) {
  // Entries are sorted and disjoint, so their ends are sorted too and the
  // entries overlapping a range form one stretch.
  std::vector<bool> dropped(entries.size(), false);
  for (const RangeMatch& element : list) {
    if (element.operation != TextOperation::Move && element.operation != TextOperation::Update) continue;
    const Position at = start_of(element.source);
    auto it = std::partition_point(entries.begin(), entries.end(),
                                   [&](const RangeMatch& e) { return end_of(e.source) <= at; });
    for (auto k = static_cast<std::size_t>(it - entries.begin());
         k < entries.size() && start_of(entries[k].source) < end_of(element.source); ++k) {
      if (overlaps(entries[k].source, element.source)) dropped[k] = true;
    }
  }
  std::vector<const RangeMatch*> kept;
  for (std::size_t k = 0; k < entries.size(); ++k) {
    if (!dropped[k]) kept.push_back(&entries[k]);
  }

  std::vector<RangeMatch> out;
  // An entry inside an element adds itself and splits the element in two, hence two extra places
  // for each.
  out.reserve(list.size() + kept.size() * 2);
  std::size_t next = 0;  // first entry not yet output
  std::size_t low = 0;   // no entry before it ends after the current element's start
  for (const RangeMatch& element : list) {
    const Position start = start_of(element.source);
    const Position end = end_of(element.source);
    while (next < kept.size() && start_of(kept[next]->source) < start) out.push_back(*kept[next++]);
    while (low < kept.size() && end_of(kept[low]->source) <= start) ++low;

    // The search starts at `low` and not at `next`, because an entry already output may reach from
    // the previous element into this one.
    std::vector<const RangeMatch*> cutting;
    for (std::size_t k = low; k < kept.size() && start_of(kept[k]->source) < end; ++k) {
      if (overlaps(kept[k]->source, element.source)) cutting.push_back(kept[k]);
    }
    if (cutting.empty()) {
      out.push_back(element);
      continue;
    }

    // The parts of the element outside every cutting entry.
    std::vector<RangeMatch> parts;
    Position cursor = start;
    for (const RangeMatch* cut : cutting) {
      if (start_of(cut->source) > cursor) {
        // Just the source is cut; each part keeps the element's whole destination.
        parts.push_back({TextRange{std::get<0>(cursor), std::get<1>(cursor), cut->source.start_line,
                                   cut->source.start_column},
                         element.destination, element.operation});
      }
      cursor = std::max(cursor, end_of(cut->source));
    }
    if (cursor < end) {
      parts.push_back({TextRange{std::get<0>(cursor), std::get<1>(cursor), element.source.end_line,
                                 element.source.end_column},
                       element.destination, element.operation});
    }
    // Interleave with the cutting entries not yet output; an entry starting
    // at or before a part goes first.
    std::size_t part = 0;
    // Entries starting at or after the element's end wait for a later element or for the last
    // loop.
    while (part < parts.size() || (next < kept.size() && start_of(kept[next]->source) < end)) {
      const bool entry_left = next < kept.size() && start_of(kept[next]->source) < end;
      if (entry_left && (part == parts.size() || start_of(kept[next]->source) <= start_of(parts[part].source))) {
        out.push_back(*kept[next++]);
      } else {
        out.push_back(parts[part++]);
      }
    }
  }
  while (next < kept.size()) out.push_back(*kept[next++]);
  return out;
}

}  // namespace diff::text::trailing_whitespace
