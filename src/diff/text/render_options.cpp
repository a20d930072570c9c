/*
 * Fits a list of painted ranges to what the display options ask for, and holds the option table,
 * the access to options by index and the texts of the presets. ranges_for_options drives the rest:
 * it notes which rows hold something other than an insert or delete, then drops, trims, splits or
 * widens one entry after another, and last colors the blanks between the pieces that remain.
 * Identical and unset entries pass through unchanged. These steps alter the source range alone; an
 * entry's destination and operation are carried along, also to the pieces cut from it. Rows come
 * without their line feed, and columns are byte offsets.
 */
#include "diff/text/render_options.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <tuple>
#include <utility>

#include "common/lines.h"
#include "common/utf8.h"
#include "diff/text/chars.h"
#include "diff/text/position.h"

namespace diff::text::render_options {

using common::is_all_white_space;

// The position in this table is the index that field() and toggle() take, so row and case must
// name the same option: interior_whitespace is row 7 here and case 7 there. Inserting a row in the
// middle means renumbering the cases after it.
const std::array<OptionInfo, RenderOptions::COUNT> OPTIONS = {{
    {"leading_whitespace", "Indentation of added lines", "indentation"},
    {"structural_punctuation", "Brackets and commas that shifted", "punctuation"},
    {"whole_pair_updates", "Changed text whole", "whole updates"},
    {"paint_reindent_only_moves", "Re-indented code", "re-indented moves"},
    {"paint_displaced_moves", "Code shifted by an edit beside it", "displaced moves"},
    {"paint_resized_moves", "Moves through rewritten code", "reshaped moves"},
    {"whole_identifier_updates", "Renamed names whole", "whole names"},
    {"interior_whitespace", "Spaces between colored pieces", "spaces between"},
    {"changed_trailing_whitespace", "Spaces at line ends", "trailing spaces"},
    {"whole_word_updates", "Changed words whole", "whole words"},
}};


bool* RenderOptions::field(std::size_t index) {
  // as_const picks the const overload; without it this function would call itself forever. Casting
  // the const away is sound because this overload runs on a non-const object.
  return const_cast<bool*>(std::as_const(*this).field(index));
}

const bool* RenderOptions::field(std::size_t index) const {
  switch (index) {
    case 0:
      return &leading_whitespace;
    case 1:
      return &structural_punctuation;
    case 2:
      return &whole_pair_updates;
    case 3:
      return &paint_reindent_only_moves;
    case 4:
      return &paint_displaced_moves;
    case 5:
      return &paint_resized_moves;
    case 6:
      return &whole_identifier_updates;
    case 7:
      return &interior_whitespace;
    case 8:
      return &changed_trailing_whitespace;
    case 9:
      return &whole_word_updates;
    default:
      // An index past the table gives null, which toggle() takes as nothing to do.
      return nullptr;
  }
}

void RenderOptions::toggle(std::size_t index) {
  if (bool* option = field(index)) *option = !*option;
}

RenderOptions preset_options(Preset preset) {
  return preset == Preset::Minimal ? RenderOptions::minimal() : RenderOptions::extended();
}

std::string_view preset_name(Preset preset) {
  return preset == Preset::Minimal ? "Minimal" : "Extended";
}

std::string_view preset_description(Preset preset) {
  if (preset == Preset::Minimal) {
    return "Color only the characters that changed, avoiding whitespace. Least to look at.";
  }
  return "Color all changed characters, and color some moved or surrounding code as well. "
         "The shape of a change is easier to see, but more characters will be highlighted.";
}

namespace {

// The characters that count as mere punctuation when structural_punctuation is off. Operators,
// dots, quotes and angle brackets are not among them, so a range with one of those is still
// painted.
bool is_structural_char(char32_t c) {
  switch (c) {
    case '(': case ')': case ',': case ':': case ';': case '[': case ']': case '{': case '}':
      return true;
    default:
      return false;
  }
}

// Whether the character that ends at byte `column` of `line` is
// whitespace, and where it starts; nothing for bytes that end no valid
// character there.
std::optional<std::size_t> whitespace_ending_at(std::string_view line, std::size_t column) {
  // The column must be at least 1, or the subtraction wraps; trim_trailing_whitespace handles
  // column 0 before it calls this.
  std::size_t start = column - 1;
  // Steps back over UTF-8 continuation bytes (10xxxxxx) to the lead byte, at most three steps
  // since a character has at most four bytes. For a three-byte space ending at column 3, start
  // goes from 2 to 0.
  while (start > 0 && column - start < 4 && (static_cast<unsigned char>(line[start]) & 0xC0) == 0x80) {
    --start;
  }
  const DecodedChar ch = decode_char(line, start);
  // The decoded character must end exactly at the column. This rejects stray or cut-off bytes,
  // which then count as text and stop the trimming.
  if (start + ch.length != column || !is_whitespace(ch.code)) return std::nullopt;
  return start;
}


// The entry's text row by row, or nothing when a position lies outside the
// text or inside a character.
std::optional<std::vector<std::string_view>> row_pieces(const RangeMatch& e,
                                                        std::span<const std::string_view> lines) {
  const Position s = start_of(e.source), end = end_of(e.source);
  if (end < s || s.row >= lines.size() || end.row >= lines.size()) return std::nullopt;
  std::vector<std::string_view> pieces;
  for (std::size_t r = s.row; r <= end.row; ++r) {
    std::string_view line = lines[r];
    const std::size_t from = r == s.row ? s.column : 0;
    const std::size_t to = r == end.row ? end.column : line.size();
    if (from > line.size() || to > line.size() || from > to) return std::nullopt;
    if (!common::is_char_boundary(line, from) || !common::is_char_boundary(line, to)) {
      return std::nullopt;
    }
    pieces.push_back(line.substr(from, to - from));
  }
  return pieces;
}

// Ranks moves below the other colored operations when a blank lies between two pieces that are not
// updates.
int precedence(TextOperation op) { return op == TextOperation::Move ? 1 : 2; }

// Entries for the blanks (spaces and tabs only) between colored pieces of
// one row.
void fill_interior_whitespace(std::vector<RangeMatch>& list, std::string_view text) {
  const text_range::SourceText source(text);
  struct Span {
    std::size_t start, end, k;
  };
  // Holds list indices rather than pointers, because the loop below appends to the list and may
  // relocate its entries.
  std::vector<Span> spans;
  for (std::size_t k = 0; k < list.size(); ++k) {
    const RangeMatch& e = list[k];
    if (e.operation == TextOperation::NotYetSet || e.operation == TextOperation::Identical) continue;
    auto start = source.offset_of(e.source.start_line, e.source.start_column);
    auto end = source.offset_of(e.source.end_line, e.source.end_column);
    if (!start || !end || *start >= *end) continue;
    spans.push_back({*start, *end, k});
  }
  std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) {
    return std::tie(a.start, a.end, a.k) < std::tie(b.start, b.end, b.k);
  });
  // p is the span that reaches furthest right so far, not simply the previous one. With spans
  // 0-10, 2-4 and 12-14 the gap is 10-12; measured from the nested 2-4 it would run over text that
  // is already colored.
  for (std::size_t i = 1, p = 0; i < spans.size(); ++i) {
    const Span& P = spans[p];
    const Span& S = spans[i];
    if (S.start > P.end) {
      std::string_view gap = text.substr(P.end, S.start - P.end);
      // Accepting nothing but spaces and tabs also keeps the gap within one row, since a line
      // break would fail the test. The entry built below relies on that when it uses a single row
      // for both ends.
      if (gap.find_first_not_of(" \t") == std::string_view::npos) {
        const RangeMatch& pe = list[P.k];
        const RangeMatch& se = list[S.k];
        const bool p_update = pe.operation == TextOperation::Update;
        const bool s_update = se.operation == TextOperation::Update;
        const RangeMatch* chosen = &pe;
        // The left piece gives the blank its operation and destination unless one of the cases
        // below applies.
        if (p_update != s_update) {
          // Next to exactly one update, the blank goes to the other piece, so an update does not
          // spread over spaces beside it.
          chosen = p_update ? &se : &pe;
        } else if (!p_update && text[P.end - 1] != ',' &&
                   precedence(pe.operation) < precedence(se.operation)) {
          // A move on the left yields to an insert or delete on the right, except after a comma:
          // in a moved "a," followed by an inserted "b" the blank stays with the move.
          chosen = &se;
        }
        const std::size_t row = se.source.start_line;
        const std::size_t row_start = source.line_starts[row];
        list.push_back({{row, P.end - row_start, row, S.start - row_start}, chosen->destination,
                        chosen->operation});
      }
    }
    if (S.end >= spans[p].end) p = i;
  }
}

}  // namespace

// Whitespace counts as structural too, so "), " passes and ")." does not. Empty text gives false,
// which is why ranges_for_options tests for empty rows separately.
bool is_structural_only(std::string_view text) {
  if (text.empty()) return false;
  for (std::size_t i = 0; i < text.size();) {
    const DecodedChar ch = decode_char(text, i);
    if (!is_whitespace(ch.code) && !is_structural_char(ch.code)) return false;
    i += ch.length;
  }
  return true;
}

// Moves the end of the source back over whitespace, across rows if needed, and gives nothing when
// no text is left or the range was empty. For "int b;" painted as 1:0-2:0, the end at column 0
// steps back to 1:6 and stops at the semicolon, which drops the line break from the range.
std::optional<RangeMatch> trim_trailing_whitespace(const RangeMatch& entry,
                                                   std::span<const std::string_view> lines) {
  RangeMatch e = entry;
  const Position start = start_of(e.source);
  while (start < end_of(e.source)) {
    auto& t = e.source;
    if (t.end_line >= lines.size()) {
      // Repeated steps back to the previous row's end end on the last line.
      t.end_line = lines.size() - 1;
      t.end_column = lines.back().size();
      continue;
    }
    const std::string_view line = lines[t.end_line];
    const std::size_t column = std::min(t.end_column, line.size());
    if (column == 0) {
      if (t.end_line == 0) return std::nullopt;
      --t.end_line;
      t.end_column = lines[t.end_line].size();
      continue;
    }
    auto blank = whitespace_ending_at(line, column);
    if (!blank) return e;
    t.end_column = *blank;
  }
  return std::nullopt;
}

// The counterpart for the start: it moves forward over whitespace, and from a row's end to column
// 0 of the next row. Nothing comes back when the start meets the end or runs past the last row.
std::optional<RangeMatch> trim_leading_whitespace(const RangeMatch& entry,
                                                  std::span<const std::string_view> lines) {
  RangeMatch e = entry;
  auto& t = e.source;
  while (start_of(t) < end_of(t) && t.start_line < lines.size()) {
    const std::string_view line = lines[t.start_line];
    if (t.start_column < line.size()) {
      const DecodedChar ch = decode_char(line, t.start_column);
      if (!is_whitespace(ch.code)) return e;
      t.start_column += ch.length;
    } else {
      ++t.start_line;
      t.start_column = 0;
    }
  }
  return std::nullopt;
}

// Cuts an entry at its row ends and trims each piece on both sides, so that neither indentation
// nor blank rows are colored. A range 1:2-3:0 yields at most two pieces, because the one on row 3
// is empty and the trimming discards it.
std::vector<RangeMatch> split_into_per_row_pieces(const RangeMatch& entry,
                                                  std::span<const std::string_view> lines) {
  std::vector<RangeMatch> pieces;
  const auto& s = entry.source;
  if (lines.empty()) return pieces;
  const std::size_t last = std::min(s.end_line, lines.size() - 1);
  for (std::size_t r = s.start_line; r <= last; ++r) {
    const std::size_t length = lines[r].size();
    RangeMatch piece{{r, r == s.start_line ? std::min(s.start_column, length) : 0, r,
                      r == s.end_line ? std::min(s.end_column, length) : length},
                     entry.destination, entry.operation};
    auto trimmed = trim_trailing_whitespace(piece, lines);
    if (trimmed) trimmed = trim_leading_whitespace(*trimmed, lines);
    if (trimmed) pieces.push_back(*trimmed);
  }
  return pieces;
}

std::vector<RangeMatch> ranges_for_options(std::span<const RangeMatch> ranges, std::string_view text,
                                           const RenderOptions& options) {
  const std::vector<std::string_view> lines = common::split_lines_keeping_cr(text);

  // Rows that hold something other than an insert or delete; any set
  // serves, and rows past the text are never asked about.
  std::vector<bool> anchored(lines.size(), false);
  for (const RangeMatch& e : ranges) {
    if (is_insert_or_delete(e.operation)) continue;
    const auto& s = e.source;
    if (s.end_line < s.start_line) continue;
    std::size_t last = s.end_line;
    // An end at column 0 covers nothing of that row: 0:0-1:0 anchors row 0 and leaves row 1 free.
    if (s.end_column == 0 && s.end_line > s.start_line) --last;
    last = std::min(last, lines.size() - 1);
    for (std::size_t r = s.start_line; r <= last; ++r) anchored[r] = true;
  }

  std::vector<RangeMatch> out;
  out.reserve(ranges.size());
  for (const RangeMatch& e : ranges) {
    const TextOperation op = e.operation;
    const auto& s = e.source;
    if (op == TextOperation::NotYetSet || op == TextOperation::Identical) {
      out.push_back(e);
      continue;
    }
    const bool edge = is_insert_or_delete(op);
    // Must come before the trimming below, which would discard an entry made of blanks alone. The
    // entry has to match the blanks at the row's end exactly, a final carriage return left out:
    // for "x  " followed by one, that is columns 1 to 3.
    if (edge && options.changed_trailing_whitespace && s.start_line == s.end_line &&
        s.start_line < lines.size()) {
      std::string_view line = lines[s.start_line];
      if (line.ends_with('\r')) line.remove_suffix(1);
      if (s.start_column == trim_end_whitespace(line).size() && s.end_column == line.size() &&
          s.start_column < s.end_column) {
        out.push_back(e);
        continue;
      }
    }
    if (edge && !options.leading_whitespace && s.end_line > s.start_line) {
      // Trimming the whole entry would clear the indentation of its first row alone, so an insert
      // or delete over several rows is cut up row by row.
      auto pieces = split_into_per_row_pieces(e, lines);
      out.insert(out.end(), pieces.begin(), pieces.end());
      continue;
    }
    if (!edge && !options.structural_punctuation) {
      auto pieces = row_pieces(e, lines);
      // Positions that do not fit the text leave no way to judge what the entry covers, so it is
      // kept as it is, without trimming.
      if (!pieces) {
        out.push_back(e);
        continue;
      }
      const bool structural = std::all_of(pieces->begin(), pieces->end(), [](std::string_view p) {
        return p.empty() || is_structural_only(p);
      });
      const bool empty_one_row = s.start_line == s.end_line && s.start_column == s.end_column;
      if (structural && !empty_one_row) continue;
    }
    // Entries that are blank throughout or have zero width end here.
    auto t = trim_trailing_whitespace(e, lines);
    if (!t) continue;
    if (!options.leading_whitespace) {
      if (auto lead = trim_leading_whitespace(*t, lines)) out.push_back(*lead);
      continue;
    }
    if (edge) {
      const std::size_t row = t->source.start_line;
      // Widens an insert or delete to column 0 when only indentation stands before it: added code
      // at 3:4 behind four spaces is painted from 3:0. On an anchored row the indentation stays
      // uncolored, because the row also holds something that was neither inserted nor deleted.
      if (row < lines.size() && !anchored[row]) {
        const std::string_view line = lines[row];
        if (is_all_white_space(line.substr(0, std::min(t->source.start_column, line.size())))) {
          t->source.start_column = 0;
        }
      }
    }
    out.push_back(*t);
  }

  // Runs last because the gaps have to be measured between the pieces as trimmed and filtered
  // above. The blanks are appended at the end, so the list is then no longer in order of position.
  if (options.interior_whitespace) fill_interior_whitespace(out, text);
  return out;
}

}  // namespace diff::text::render_options
