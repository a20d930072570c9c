/*
 * Decides whether a node that kept its text is painted Move or Identical, by comparing the row it
 * starts on with its partner's. decide_move takes the decoded rows and their common prefix and
 * suffix from RangeWalk::row_pair and weighs them with the options and the mapping's origin. The
 * verdict feeds later calls: a Move enters moved_nodes, which bracket_rule reads, and an Identical
 * sets partner_range, against which later partners are checked for order. Calls must therefore
 * come in walk order, an opening bracket before its closing one. Range columns are bytes, while
 * prefix, suffix and uniqueness count characters.
 */
#include "diff/text/edit_spacing.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "diff/text/chars.h"

namespace diff::text {

using render_options::TextOperation;
using text_range::TextRange;

namespace {

// Rows longer than this are too costly to search for a run's repeats.
constexpr std::size_t kMaxUniquenessRow = 2000;

// A row past the end gives nullopt, which callers tell apart from an empty row. `lengths` must
// belong to `source`, since only its size guards the index into line_starts.
std::optional<std::string_view> row_text(const text_range::SourceText& source,
                                         std::span<const std::size_t> lengths, std::size_t row) {
  if (row >= lengths.size()) return std::nullopt;
  return source.text.substr(source.line_starts[row], lengths[row]);
}

// `starts` receives the byte offset of each character, parallel to the result: a two-byte
// character followed by "=" gives 0, 2. It is appended to, so it must come in empty.
std::vector<char32_t> decode_row(std::string_view text, std::vector<std::size_t>& starts) {
  std::vector<char32_t> out;
  out.reserve(text.size());
  starts.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const DecodedChar ch = decode_char(text, i);
    out.push_back(ch.code);
    starts.push_back(i);
    i += ch.length;
  }
  return out;
}

// Characters of a row before byte `column` (all of them past its end).
std::size_t chars_before(std::span<const std::size_t> starts, std::size_t column) {
  // A column inside a multi-byte character counts that character: with starts 0, 2 both column 1
  // and column 2 give 1.
  return static_cast<std::size_t>(std::lower_bound(starts.begin(), starts.end(), column) - starts.begin());
}

// Counted in bytes to be compared with byte_prefix; the version below counts characters to be
// compared with prefix.
std::size_t leading_whitespace_bytes(std::string_view row) {
  std::size_t i = 0;
  while (i < row.size()) {
    const DecodedChar ch = decode_char(row, i);
    if (!is_whitespace(ch.code)) break;
    i += ch.length;
  }
  return i;
}

std::size_t leading_whitespace_chars(std::span<const char32_t> row) {
  std::size_t i = 0;
  while (i < row.size() && is_whitespace(row[i])) ++i;
  return i;
}

std::optional<code::NodeId> parent_id(TSNode node, const code::Code& code) {
  if (code.metadata.ast) {
    if (auto parent = code.metadata.ast->parents.get(code::node_id(node))) return parent;
    // A node that the metadata knows but records no parent for has none. Only nodes unknown to it
    // go on to the tree-sitter lookup.
    if (code.metadata.ast->node_metadata.contains(code::node_id(node))) return std::nullopt;
  }
  TSNode parent = ts_node_parent(node);
  if (ts_node_is_null(parent)) return std::nullopt;
  return code::node_id(parent);
}

// Lines added or removed above a node renumber its row without moving it:
// the row still corresponds when the node sits on the same row of its
// mapped parent on both sides.
bool keeps_its_row(const RangeWalk& walk, TSNode n, TSNode p, std::size_t sr, std::size_t psr) {
  if (sr == psr) return true;
  const auto np = parent_id(n, walk.walked);
  const auto pp = parent_id(p, walk.other);
  if (!np || !pp) return false;
  const auto m = walk.diff.mapping_for_node(*np);
  if (!m || m->first != *pp) return false;
  const auto parent = walk.cache.get_in_any(*np);
  const auto partner = walk.cache.get_in_any(*pp);
  if (!parent || !partner) return false;
  const std::size_t row = ts_node_start_point(*parent).row;
  const std::size_t partner_row = ts_node_start_point(*partner).row;
  // The order tests come first because the subtractions are unsigned and would wrap. A node on row
  // 0 of a parent starting on row 0, paired with row 2 under a parent on row 2, gives 0 == 0; were
  // that parent on row 1, it would be 0 against 1.
  return row <= sr && partner_row <= psr && sr - row == psr - partner_row;
}

bool bracket_rule(const RangeWalk& walk, TSNode n) {
  const std::string_view kind = ts_node_type(n);
  std::string_view opener;
  if (kind == ")") {
    opener = "(";
  } else if (kind == "]") {
    opener = "[";
  } else if (kind == "}") {
    opener = "{";
  } else {
    return false;
  }
  // The nearest earlier sibling of the opening kind decides. It must have had its own verdict
  // already, or it is not in moved_nodes yet.
  for (TSNode sib = ts_node_prev_sibling(n); !ts_node_is_null(sib); sib = ts_node_prev_sibling(sib)) {
    if (ts_node_type(sib) == opener) return walk.moved_nodes.contains(code::node_id(sib));
  }
  return false;
}

}  // namespace

namespace node_uniquely_placed_on_its_row {

std::optional<std::size_t> only_occurrence_of(std::span<const char32_t> row,
                                              std::span<const char32_t> run) {
  if (run.size() > row.size()) return std::nullopt;
  std::optional<std::size_t> found;
  for (std::size_t i = 0; i + run.size() <= row.size(); ++i) {
    if (std::equal(run.begin(), run.end(), row.begin() + static_cast<std::ptrdiff_t>(i))) {
      // A second match settles the answer. An empty run matches at every position, so it gives a
      // result only in an empty row; decide_move rules it out beforehand.
      if (found) return std::nullopt;
      found = i;
    }
  }
  return found;
}

}  // namespace node_uniquely_placed_on_its_row

// Keeps just the last pair of rows, which serves successive nodes on the same rows. The shared
// pointer keeps a pair alive for its holder after another has replaced it in the cache.
std::shared_ptr<const RowPair> RangeWalk::row_pair(std::size_t a, std::size_t b) {
  if (row_pair_cache && row_pair_cache->walked_row == a && row_pair_cache->other_row == b) {
    return row_pair_cache;
  }
  auto pair = std::make_shared<RowPair>();
  pair->walked_row = a;
  pair->other_row = b;
  const std::string_view w_text = row_text(walked_text, walked_row_lengths, a).value_or("");
  const std::string_view o_text = row_text(other_text, other_row_lengths, b).value_or("");
  if (row_text(walked_text, walked_row_lengths, a)) pair->walked = decode_row(w_text, pair->walked_starts);
  if (row_text(other_text, other_row_lengths, b)) pair->other = decode_row(o_text, pair->other_starts);
  const std::size_t shorter_bytes = std::min(w_text.size(), o_text.size());
  while (pair->byte_prefix < shorter_bytes && w_text[pair->byte_prefix] == o_text[pair->byte_prefix]) {
    ++pair->byte_prefix;
  }
  pair->leading_white_space = std::max(leading_whitespace_bytes(w_text), leading_whitespace_bytes(o_text));
  pair->walked_present = pair->walked.has_value();
  pair->other_present = pair->other.has_value();
  static const std::vector<char32_t> kEmpty;
  const auto& w = pair->walked ? *pair->walked : kEmpty;
  const auto& o = pair->other ? *pair->other : kEmpty;
  const std::size_t shorter = std::min(w.size(), o.size());
  while (pair->prefix < shorter && w[pair->prefix] == o[pair->prefix]) ++pair->prefix;
  // Counted independently of the prefix, so the two may overlap: "aa" against "aaa" has prefix 2
  // and suffix 2. decide_move trims the suffix before using both.
  while (pair->suffix < shorter && w[w.size() - 1 - pair->suffix] == o[o.size() - 1 - pair->suffix]) {
    ++pair->suffix;
  }
  row_pair_cache = std::move(pair);
  return row_pair_cache;
}

bool later_rows_read_the_same(const RangeWalk& walk, const TextRange& s, const TextRange& p) {
  if (s.end_line < s.start_line) return false;
  const std::size_t rows = s.end_line - s.start_line;
  // Starts at the second row; decide_move checks the first by its tail, since the text before the
  // node may differ there.
  for (std::size_t i = 1; i <= rows; ++i) {
    auto w = row_text(walk.walked_text, walk.walked_row_lengths, s.start_line + i);
    auto o = row_text(walk.other_text, walk.other_row_lengths, p.start_line + i);
    if (i < rows) {
      if (!w || !o || *w != *o) return false;
      continue;
    }
    // The last row may be the end of the text itself, where a range ending
    // after a final line without a line feed stops: it reads as empty.
    if (!w && s.start_line + i == walk.walked_row_lengths.size() && s.end_column == 0) w = "";
    if (!o && p.start_line + i == walk.other_row_lengths.size() && p.end_column == 0) o = "";
    if (!w || !o) return false;
    const bool w_fits = s.end_column <= w->size();
    const bool o_fits = p.end_column <= o->size();
    if (!w_fits || !o_fits) return !w_fits && !o_fits;
    if (w->substr(0, s.end_column) != o->substr(0, p.end_column)) return false;
  }
  return true;
}

TextOperation decide_move(RangeWalk& walk, TSNode n, TSNode p, const TextRange& s, const TextRange& pr,
                          const ASTMapping& mapping) {
  const auto& opts = walk.options;
  const std::size_t sr = s.start_line, sc = s.start_column, er = s.end_line, ec = s.end_column;
  const std::size_t psr = pr.start_line, psc = pr.start_column, per = pr.end_line,
                    pec = pr.end_column;

  auto walked_len = [&](std::size_t row) {
    return row < walk.walked_row_lengths.size() ? walk.walked_row_lengths[row] : 0;
  };
  auto other_len = [&](std::size_t row) {
    return row < walk.other_row_lengths.size() ? walk.other_row_lengths[row] : 0;
  };
  // A node that takes in its line feed ends at column 0 of the next row, such as 0:0-1:0 for
  // "a();", and still counts as one row. Its end column is then the length of its first row.
  const bool single_row = er == sr || (er == sr + 1 && ec == 0);
  const std::size_t ec_star = er == sr ? ec : walked_len(sr);
  const bool p_single_row = per == psr || (per == psr + 1 && pec == 0);
  const std::size_t pec_star = per == psr ? pec : (p_single_row ? other_len(psr) : pec);
  // The partner starts ahead of that of the last node left in place, so the order was reversed.
  // Requiring er > sr limits this to nodes that reach the end of their row or go beyond it.
  const bool before_current =
      er > sr && Position{psr, psc} < start_of(walk.partner_range);

  const auto rows = walk.row_pair(sr, psr);
  const std::size_t len_w = rows->walked ? rows->walked->size() : 0;
  const std::size_t len_o = rows->other ? rows->other->size() : 0;
  const std::size_t sc_c = chars_before(rows->walked_starts, sc);
  const std::size_t psc_c = chars_before(rows->other_starts, psc);
  const std::size_t ec_c = chars_before(rows->walked_starts, ec_star);
  const std::size_t pec_c = chars_before(rows->other_starts, pec_star);

  // From the node's start to the row's end both rows hold the same characters. For "int x = f("
  // from column 8 and "int xy = f(" from column 9, that is 2 characters each, within a common
  // suffix of 5.
  const bool tails_equal = rows->walked_present && rows->other_present && len_w >= sc_c &&
                           len_o >= psc_c && len_w - sc_c == len_o - psc_c &&
                           rows->suffix >= len_w - sc_c;

  bool same = false;
  // With displaced moves unpainted, an equal row count, end column and first-row tail are enough.
  // Otherwise a multi-row node also needs mapped parents and equal later rows, checked below.
  if (!opts.paint_displaced_moves && per - psr == er - sr && ec == pec && tails_equal) same = true;
  const bool same_in_row = same;
  if (!same && !single_row) {
    auto np = parent_id(n, walk.walked);
    auto pp = parent_id(p, walk.other);
    bool parents_mapped = false;
    if (np && pp) {
      auto m = walk.diff.mapping_for_node(*np);
      parents_mapped = m && m->first == *pp;
    }
    same = parents_mapped && per - psr == er - sr && ec == pec &&
           later_rows_read_the_same(walk, s, pr) && tails_equal;
  }

  bool moved = false;
  if (!single_row) {
    // A change of start row alone or start column alone is no move for a multi-row node; it takes
    // both, and text that does not read the same.
    moved = before_current || (sc != psc && psr != sr && !same);
  } else {
    // The node runs to its row's end, so its column shift can be put down to the text before it.
    const bool anchored = er > sr && (psr == sr || same_in_row);
    // The rows have nothing in common beyond indentation, so prefix and suffix are not consulted
    // and the start column decides. "x = (a," against "  x = (a," has byte prefix 0 and
    // indentation 2, so "(" going from column 4 to 6 is a Move.
    if (opts.paint_displaced_moves && psr != sr && rows->byte_prefix <= rows->leading_white_space) {
      moved = before_current || (sc != psc && !anchored);
    } else {
      const std::size_t prefix = rows->prefix;
      // Trimmed so that no character counts for both ends: "  b);" against "  bb);" has prefix 3
      // and suffix 3, but only 2 characters of the shorter row follow the prefix, leaving 2.
      const std::size_t sfx = std::min({rows->suffix, len_w - std::min(len_w, prefix),
                                        len_o - std::min(len_o, prefix)});
      const bool in_prefix = ec_c <= prefix && pec_c <= prefix;
      const bool in_suffix = sc_c + sfx >= len_w && psc_c + sfx >= len_o;
      bool displaced = true;
      // Tested before the option, so text added only in front of a node never displaces it, even
      // when displaced moves are painted.
      if (in_suffix) {
        displaced = false;
      } else if (opts.paint_displaced_moves) {
        displaced = !in_prefix;
      } else if (tails_equal || in_prefix) {
        displaced = false;
      } else {
        static const std::vector<char32_t> kEmpty;
        const auto& w = rows->walked ? *rows->walked : kEmpty;
        const auto& o = rows->other ? *rows->other : kEmpty;
        // The row changed on both sides of the node. It still stays if the rows share text at both
        // ends and the node's characters occur once in each: in "x(foo(bar));" and "x(zz(bar,
        // 1));" the prefix is 2, the suffix 3, and "bar" is found only at 6 and only at 5.
        bool unique = keeps_its_row(walk, n, p, sr, psr) && sfx > 0 && w.size() <= kMaxUniquenessRow &&
                      o.size() <= kMaxUniquenessRow &&
                      prefix > std::max(leading_whitespace_chars(w), leading_whitespace_chars(o)) &&
                      sc_c < ec_c && ec_c <= w.size() &&
                      psc_c < pec_c && pec_c <= o.size() && ec_c - sc_c == pec_c - psc_c;
        // The spans may be built only now: the tests above have shown that both runs are non-empty
        // and end within their rows.
        if (unique) {
          std::span<const char32_t> run(w.data() + sc_c, ec_c - sc_c);
          std::span<const char32_t> other_run(o.data() + psc_c, pec_c - psc_c);
          unique = std::equal(run.begin(), run.end(), other_run.begin(), other_run.end()) &&
                   node_uniquely_placed_on_its_row::only_occurrence_of(w, run) == sc_c &&
                   node_uniquely_placed_on_its_row::only_occurrence_of(o, run) == psc_c;
        }
        displaced = !unique;
      }
      if (sc == psc || anchored) {
        moved = before_current;
      } else if (displaced) {
        moved = true;
      } else {
        // A closing bracket that was not displaced itself still follows its moved opener, so that
        // the pair is painted alike.
        moved = before_current || (opts.paint_displaced_moves && bracket_rule(walk, n));
      }
    }
  }

  using Tag = MappingOrigin::Tag;
  const Tag tag = mapping.origin.tag;
  TextOperation verdict = moved ? TextOperation::Move : TextOperation::Identical;
  // The origin overrides the geometry: these two tags stay in place only while the option is off,
  // HeritageClauseGrowth whatever the options say.
  if (!opts.paint_reindent_only_moves &&
      (tag == Tag::NestedConditionCollapse || tag == Tag::RewrappedSubtrees)) {
    verdict = TextOperation::Identical;
  } else if (tag == Tag::HeritageClauseGrowth) {
    verdict = TextOperation::Identical;
  }
  if (verdict == TextOperation::Move) {
    walk.moved_nodes.insert(code::node_id(n));
  } else {
    // A Move leaves partner_range untouched, so one displaced node does not shift the mark that
    // later nodes are measured against.
    walk.partner_range = pr;
  }
  return verdict;
}

}  // namespace diff::text
