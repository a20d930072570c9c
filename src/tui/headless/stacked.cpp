/*
 * Prints a diff as two listings, the before side above the after side, each with line numbers,
 * change markers and folded unchanged stretches. render_annotated_text_diff has both sides
 * rendered and joins them under their headers; render_side builds the SideLines, lets side_rows
 * decide the sequence of rows, and formats each row. Within side_rows, keep_around chooses the
 * lines that stay visible and MoveNotes words where moved runs went or came from. MoveNotes keeps
 * its position between calls, so runs must be asked for from top to bottom.
 */
#include "tui/headless/stacked.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "code/code.h"
#include "code/language.h"
#include "common/panic.h"
#include "common/thread.h"
#include "diff/parallel_sides.h"
#include "diff/text/summary.h"
#include "tui/display_columns.h"
#include "tui/headless/printable.h"
#include "tui/headless/reference_line.h"
#include "tui/headless/summary.h"

namespace tui::headless {

namespace {

using diff::text::render_options::RangeMatch;
using diff::text::render_options::TextOperation;
using diff::text::summary::DiffSummary;

// Both texts at least this long: the before side is rendered on its own thread.

std::size_t digits(std::size_t n) {
  // Starting at 1 gives 0 one digit too; 120 is divided twice and gives 3.
  std::size_t count = 1;
  while (n >= 10) {
    n /= 10;
    ++count;
  }
  return count;
}

// A range's last row, not counting a row it only reaches at column 0.
std::size_t last_row(const diff::text_range::TextRange& range) {
  // Rows 3 to 5 with end column 0 give 4. A range within one row keeps that row, even when it is
  // empty.
  if (range.end_column == 0 && range.end_line > range.start_line) return range.end_line - 1;
  return range.end_line;
}

void push_code_row(std::string& out, const SideLines& side, std::size_t line, std::size_t width,
                   bool color) {
  const std::string gutter = fmt::format("{:>{}} ", line + 1, width);
  if (color) {
    out += "\x1b[90m";
    out += gutter;
    out += "\x1b[0m";
  } else {
    out += gutter;
  }
  out += markers(side.flags[line], color);
  paint_pieces(out, side.pieces(line, color));
  out += '\n';
}

// The empty text after a final line feed (all of an empty text) is no line
// of the file, unless something is painted there.
std::size_t shown_lines(const SideLines& side) {
  std::size_t count = side.lines.size();
  if (count > 0 && side.lines.back().empty() && !side.flags[count - 1].any() && !side.annotated[count - 1]) {
    --count;
  }
  return count;
}

std::vector<StackedRow> side_rows(const SideLines& side, std::span<const RangeMatch> ranges,
                                  bool is_before, const code::Code* parsed,
                                  code::Language language, std::size_t context,
                                  const osc1717::SectionRecords* records) {
  auto content = [&](std::size_t line) {
    return records ? records->content(line) : std::nullopt;
  };
  // heading takes line numbers from 1 while content takes indexes from 0, hence the + 1 in only
  // one of them.
  auto heading = [&](std::size_t line) {
    return records ? records->heading(static_cast<std::uint64_t>(line) + 1) : std::nullopt;
  };
  const std::size_t count = shown_lines(side);
  std::vector<bool> interesting(count);
  // Annotated lines count as interesting even when unchanged, so a line with a record of its own
  // is never folded away.
  for (std::size_t i = 0; i < count; ++i) interesting[i] = side.flags[i].any() || side.annotated[i];
  const std::vector<bool> kept = keep_around(interesting, context);
  std::vector<StackedRow> rows;
  MoveNotes notes(ranges, is_before);
  std::optional<std::string> noted;  // the note of the moved run the loop is in
  for (std::size_t i = 0; i < count;) {
    if (!kept[i]) {
      std::size_t end = i;
      while (end < count && !kept[end]) ++end;
      // A gap names the line that follows it, unless it runs to the end.
      rows.push_back({GapRow{end - i}, end < count ? heading(end) : std::nullopt});
      i = end;
      continue;
    }
    // Only the first line of a visible block can get a reference row, and only when the referenced
    // line is itself hidden; a visible one would be printed twice.
    if (parsed != nullptr && (i == 0 || !kept[i - 1])) {
      if (auto reference = nearest_reference_line(*parsed, language, i);
          reference && *reference < count && !kept[*reference]) {
        rows.push_back({ReferenceRow{*reference}, heading(i)});
      }
    }
    const bool moved = side.flags[i].moved;
    if (moved && (i == 0 || !side.flags[i - 1].moved)) {
      // Moved lines are flagged and therefore kept, so no gap can fall inside a run and the whole
      // run can be measured from the flags alone.
      std::size_t last = i;
      while (last + 1 < count && side.flags[last + 1].moved) ++last;
      noted = notes.note(i, last);
      if (noted) rows.push_back({MoveNoteRow{*noted}, std::nullopt});
    }
    rows.push_back({CodeRow{i}, content(i)});
    // The separator closes only a run that opened with a note. noted may still hold the text of an
    // earlier run, so moved is tested as well.
    if (moved && noted && (i + 1 == count || !side.flags[i + 1].moved)) {
      rows.push_back({SeparatorRow{}, std::nullopt});
    }
    ++i;
  }
  return rows;
}

}  // namespace

// Marks the lines within `context` of an interesting one, in one pass down and one pass up. With
// five lines, only index 2 interesting and a context of 1, the first pass keeps 2 and 3 and the
// second adds 1. If nothing is interesting, nothing is kept.
std::vector<bool> keep_around(const std::vector<bool>& interesting, std::size_t context) {
  const std::size_t count = interesting.size();
  std::vector<bool> kept(count, false);
  constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
  // Distance to the nearest interesting line before or at i, then after.
  std::size_t previous = kNone;
  for (std::size_t i = 0; i < count; ++i) {
    if (interesting[i]) previous = i;
    // kNone has to be ruled out first: subtracting it from i would wrap around to i + 1, which
    // could pass for a short distance.
    if (previous != kNone && i - previous <= context) kept[i] = true;
  }
  std::size_t next = kNone;
  // The comparison comes before the decrement, so index 0 is still visited and an empty list runs
  // no step at all.
  for (std::size_t i = count; i-- > 0;) {
    if (interesting[i]) next = i;
    if (next != kNone && next - i <= context) kept[i] = true;
  }
  return kept;
}

// The result is three columns wide whatever the flags, so the code stays aligned: the move bar,
// one change sign, and a space. When several changes meet on a line, an update outranks a deletion
// and a deletion outranks an insertion; a moved and updated line gives "|~ ".
std::string markers(const LineFlags& flags, bool color) {
  std::string out;
  if (flags.moved) {
    out += color ? "\x1b[90m|\x1b[0m" : "|";
  } else {
    out += ' ';
  }
  char change = ' ';
  std::string_view code;
  if (flags.updated) {
    change = '~';
    code = kUpdated;
  } else if (flags.deleted) {
    change = '-';
    code = kDeleted;
  } else if (flags.inserted) {
    change = '+';
    code = kInserted;
  }
  if (change != ' ' && color) {
    fmt::format_to(std::back_inserter(out), "\x1b[{}m{}\x1b[0m", code, change);
  } else {
    out += change;
  }
  out += ' ';
  return out;
}

void push_chrome_row(std::string& out, std::string_view text, bool color) {
  if (color) {
    out += "\x1b[90m";
    out += text;
    out += "\x1b[0m\n";
  } else {
    out += text;
    out += '\n';
  }
}

// Sorts the ranges anew for a single question. Code that asks about many runs of one side should
// keep one MoveNotes instead, as side_rows does.
std::optional<std::string> move_note(std::span<const RangeMatch> ranges, bool is_before,
                                     std::size_t first, std::size_t last) {
  return MoveNotes(ranges, is_before).note(first, last);
}

// Sorts the ranges into two lists for note: the moves by their first row on this side, and pairs
// of a row here with the row it stands beside on the other side. moves_ holds pointers into
// `ranges`, which must outlive this object.
MoveNotes::MoveNotes(std::span<const RangeMatch> ranges, bool is_before) : is_before_(is_before) {
  auto empty = [](const diff::text_range::TextRange& r) {
    return r.start_line == r.end_line && r.start_column == r.end_column;
  };
  for (const RangeMatch& range : ranges) {
    // Where a row's in-place text stands on the other side: each row of an
    // unchanged range, or the spot a changed one's zero-width destination
    // names.
    if (range.operation == TextOperation::Identical && !empty(range.source) && !empty(range.destination)) {
      const std::size_t rows = last_row(range.source) - range.source.start_line;
      // Rows 4 to 6 unchanged against rows 10 to 12 give the pairs 4 and 10, 5 and 11, 6 and 12.
      // Should the destination have fewer rows, the remaining ones pair with its last row.
      for (std::size_t k = 0; k <= rows; ++k) {
        beside_.emplace_back(range.source.start_line + k,
                             std::min(range.destination.start_line + k, last_row(range.destination)));
      }
    } else if (range.operation != TextOperation::Move && !empty(range.source) && empty(range.destination)) {
      beside_.emplace_back(range.source.start_line, range.destination.start_line);
    }
    if (range.operation != TextOperation::Move || empty(range.source)) continue;
    moves_.push_back(&range);
  }
  // note opens the moves in this order with an index that never goes back.
  std::stable_sort(moves_.begin(), moves_.end(), [](const RangeMatch* a, const RangeMatch* b) {
    return a->source.start_line < b->source.start_line;
  });
  // note finds its first pair by binary search, which needs the pairs in order.
  std::sort(beside_.begin(), beside_.end());
}

// Words the note for the moved run of rows `first` to `last`, or gives nullopt when it would tell
// the reader nothing. Moves that ended before the run are dropped for good, so each call must ask
// about a later run than the one before.
std::optional<std::string> MoveNotes::note(std::size_t first, std::size_t last) {
  while (next_ < moves_.size() && moves_[next_]->source.start_line <= last) open_.push_back(moves_[next_++]);
  // A move that ends before this run ends before every later one too.
  std::erase_if(open_, [&](const RangeMatch* range) { return last_row(range->source) < first; });
  // Seen from the before side the text went to the other place; seen from the after side it came
  // from there.
  const std::string_view word = is_before_ ? "to" : "from";
  std::vector<std::pair<std::size_t, std::size_t>> rows;  // destination rows, inclusive
  for (const RangeMatch* range : open_) {
    const std::size_t from = range->source.start_line, to = last_row(range->source);
    const std::size_t dest_from = range->destination.start_line, dest_to = last_row(range->destination);
    // A move joined over blank rows spans runs: each run names its own
    // share of the destination when the rows correspond one to one.
    if (to - from == dest_to - dest_from) {
      // With rows 10 to 14 moved to 30 to 34, the run 12 to 13 names 32 to 33. An open move always
      // overlaps the run, so lo cannot exceed hi.
      const std::size_t lo = std::max(from, first), hi = std::min(to, last);
      rows.emplace_back(dest_from + (lo - from), dest_from + (hi - from));
    } else {
      rows.emplace_back(dest_from, dest_to);
    }
  }
  // A run marked as moved with no move open over it still gets a note, but one without line
  // numbers.
  if (rows.empty()) return fmt::format("Moved {} elsewhere", word);
  std::sort(rows.begin(), rows.end());
  std::vector<std::pair<std::size_t, std::size_t>> merged;
  for (const auto& r : rows) {
    // The + 1 also joins ranges that merely touch: 3 to 4 and 5 to 6 become 3 to 6. Because the
    // rows are sorted, only the last merged range needs comparing.
    if (!merged.empty() && r.first <= merged.back().second + 1) {
      merged.back().second = std::max(merged.back().second, r.second);
    } else {
      merged.push_back(r);
    }
  }

  // The run's own rows and the rows its lines stand beside.
  std::vector<std::pair<std::size_t, std::size_t>> own = {{first, last}};
  // The 0 is the lowest possible partner, so the search lands on the first pair of row `first`,
  // even if that row has several.
  for (auto it = std::lower_bound(beside_.begin(), beside_.end(), std::pair<std::size_t, std::size_t>{first, 0});
       it != beside_.end() && it->first <= last; ++it) {
    own.emplace_back(it->second, it->second);
  }
  // The note is dropped only if each destination row is already known. A run at rows 5 to 6 that
  // moved to 5 to 6 gets none, but a destination of 5 to 7 does, unless a line of the run stands
  // beside row 7.
  const bool says_nothing = std::all_of(merged.begin(), merged.end(), [&](const auto& r) {
    for (std::size_t row = r.first; row <= r.second; ++row) {
      const bool known = std::any_of(own.begin(), own.end(), [&](const auto& o) {
        return o.first <= row && row <= o.second;
      });
      if (!known) return false;
    }
    return true;
  });
  if (says_nothing) return std::nullopt;

  constexpr std::size_t kShownRanges = 3;
  // "line" is used only for a single row; one range of several rows still reads "lines".
  std::string out = fmt::format("Moved {} line{} ", word,
                                merged.size() == 1 && merged[0].first == merged[0].second ? "" : "s");
  for (std::size_t i = 0; i < merged.size() && i < kShownRanges; ++i) {
    if (i > 0) out += ", ";
    if (merged[i].first == merged[i].second) {
      out += fmt::format("{}", merged[i].first + 1);
    } else {
      out += fmt::format("{}-{}", merged[i].first + 1, merged[i].second + 1);
    }
  }
  // Five ranges print the first three and then " and 2 more"; ranges are counted here, not lines.
  if (merged.size() > kShownRanges) out += fmt::format(" and {} more", merged.size() - kShownRanges);
  return out;
}

std::string summary_line(std::string_view text, bool color) {
  if (color) return fmt::format("\x1b[1m{}\x1b[0m\n\n", text);
  return fmt::format("{}\n\n", text);
}

std::optional<std::string> summary_header(const actions::DiffSessionData& data, bool color,
                                          const OriginalTexts* originals) {
  const std::optional<DiffSummary> kind = summary_kind(data, originals);
  if (!kind) return std::nullopt;
  return summary_line(diff::text::summary::summary_sentence(*kind), color);
}

std::string render_side(std::string_view text, std::span<const RangeMatch> ranges, bool is_before,
                        bool color, std::string_view path, std::size_t context,
                        const osc1717::SectionRecords* records, const std::optional<ParsedSide>& known,
                        std::string_view read) {
  std::vector<std::size_t> annotated;
  if (records) {
    // Line feeds plus one also covers the text after the last line feed. lists takes an index from
    // 0 and build a number from 1, hence the i + 1 below.
    const std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    for (std::size_t i = 0; i < lines; ++i) {
      if (records->lists(i)) annotated.push_back(i + 1);
    }
  }
  SideLines side = SideLines::build(text, ranges, annotated);
  // An empty `read` stands for no separate original, and the text is then shown as it is.
  if (!read.empty()) side.show_controls_of(read);
  const ShownTree shown(path, text, known);
  const code::Language language = shown.language().value_or(code::Language::Unknown);
  const std::size_t width = digits(shown_lines(side));
  std::string out;
  for (const StackedRow& row : side_rows(side, ranges, is_before, shown.code(),
                                         language, context, records)) {
    // The record goes out just before its row, without colour or an added line feed.
    if (row.record) out += *row.record;
    if (const auto* gap = std::get_if<GapRow>(&row.row)) {
      push_chrome_row(out,
                      fmt::format("      ... {} unchanged line{} ...", gap->hidden,
                                  gap->hidden == 1 ? "" : "s"),
                      color);
    } else if (const auto* reference = std::get_if<ReferenceRow>(&row.row)) {
      push_chrome_row(out,
                      fmt::format("{:>{}} @ {}", reference->line + 1, width,
                                  display_columns::expand_tabs(side.lines[reference->line])),
                      color);
    } else if (const auto* note = std::get_if<MoveNoteRow>(&row.row)) {
      push_chrome_row(out, note->text, color);
    } else if (const auto* code_row = std::get_if<CodeRow>(&row.row)) {
      push_code_row(out, side, code_row->line, width, color);
    } else {
      // Of the rows side_rows makes, only the separator is left for this branch.
      push_chrome_row(out, "--------------------", color);
    }
  }
  return out;
}

std::string render_annotated_text_diff(const actions::DiffSessionData& data, bool color,
                                       std::size_t context, const osc1717::Annotation* annotation,
                                       const OriginalTexts* originals, ParsedSides parsed) {
  // The lambdas below pass pointers into these two, so they must live until both sides are
  // rendered.
  std::optional<osc1717::SectionRecords> before_records, after_records;
  if (annotation != nullptr) {
    before_records = annotation->section(false);
    after_records = annotation->section(true);
  }
  auto render_before = [&] {
    const std::string_view read =
        originals != nullptr && originals->before ? std::string_view(*originals->before) : std::string_view();
    return render_side(data.before_contents, data.before_ranges, true, color, data.before_path,
                       context, before_records ? &*before_records : nullptr, parsed.before, read);
  };
  auto render_after = [&] {
    const std::string_view read =
        originals != nullptr && originals->after ? std::string_view(*originals->after) : std::string_view();
    return render_side(data.after_contents, data.after_ranges, false, color, data.after_path,
                       context, after_records ? &*after_records : nullptr, parsed.after, read);
  };
  // Neither lambda writes to anything the other uses, which allows them to run at the same time.
  // The results are joined only after both are done, so the order of the output does not depend on
  // which ends first.
  const auto [before, after] = diff::parallel_sides(
      data.before_contents.size(), data.after_contents.size(), render_before, render_after);
  const std::string file_record = annotation != nullptr ? annotation->file_record() : "";
  std::string out = summary_header(data, color, originals).value_or("");
  out += file_record;
  out += fmt::format("=== before: {} ===\n", printable_path(data.before_path));
  out += before;
  // The same file record is written again so that the after section carries it as well.
  out += file_record;
  out += fmt::format("=== after: {} ===\n", printable_path(data.after_path));
  out += after;
  return out;
}

}  // namespace tui::headless
