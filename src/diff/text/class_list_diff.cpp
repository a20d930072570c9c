/*
 * Compares two texts as lists of words separated by whitespace. Equal words are first aligned in
 * order, leftover words with the same text on both sides are then paired as moves, and what
 * remains becomes deletes and inserts. The steps share word indexes: the matched, moved and taken
 * flags all refer to positions in the two word lists. Entries go out per side with their
 * counterpart's range and are sorted by position at the end. When no alignment comes back,
 * text_layer_diff does the whole job instead.
 */
#include "diff/text/class_list_diff.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "diff/apted/common/myers.h"
#include "diff/text/chars.h"
#include "diff/text/plain_text_diff.h"

namespace diff::text::plain_text_diff {

using render_options::RangeMatch;
using render_options::TextOperation;
using text_range::TextRange;

namespace {

struct Word {
  std::size_t start, end;
};

std::vector<Word> words(std::string_view text) {
  constexpr std::size_t kNone = std::string_view::npos;
  std::vector<Word> out;
  std::size_t start = kNone;
  std::size_t i = 0;
  while (i < text.size()) {
    const DecodedChar ch = decode_char(text, i);
    if (is_whitespace(ch.code)) {
      if (start != kNone) out.push_back({start, i});
      start = kNone;
    } else if (start == kNone) {
      start = i;
    }
    i += ch.length;
  }
  // A word that runs to the end of the text has no whitespace after it to close it.
  if (start != kNone) out.push_back({start, text.size()});
  return out;
}

std::vector<std::uint64_t> keys(std::string_view text, const std::vector<Word>& ws) {
  std::vector<std::string_view> parts;
  parts.reserve(ws.size());
  for (const Word& w : ws) parts.push_back(text.substr(w.start, w.end - w.start));
  return hash_lines(parts);
}

TextRange span(const Word& w) { return {0, w.start, 0, w.end}; }
TextRange point(std::size_t c) { return {0, c, 0, c}; }

}  // namespace

TextDiff class_list_diff(std::string_view before, std::string_view after,
                         const render_options::RenderOptions& options) {
  const std::vector<Word> bw = words(before), aw = words(after);
  const auto bk = keys(before, bw), ak = keys(after, aw);
  auto aligned = apted::common::myers::myers_lcs(bk, ak, kMaxEdit);
  if (!aligned) return text_layer_diff(before, after);

  std::vector<bool> b_matched(bw.size()), a_matched(aw.size());
  for (auto [x, y] : *aligned) b_matched[x] = a_matched[y] = true;

  std::vector<std::pair<std::size_t, std::size_t>> moves;
  std::vector<bool> b_moved(bw.size()), a_taken(aw.size());
  for (std::size_t i = 0; i < bw.size(); ++i) {
    if (b_matched[i]) continue;
    const std::string_view text = before.substr(bw[i].start, bw[i].end - bw[i].start);
    // Takes the first free equal word, and a_taken keeps it from being used twice. If two equal
    // words are left over before and one after, the first becomes a move and the second a delete.
    for (std::size_t j = 0; j < aw.size(); ++j) {
      if (a_matched[j] || a_taken[j]) continue;
      if (after.substr(aw[j].start, aw[j].end - aw[j].start) != text) continue;
      moves.push_back({i, j});
      b_moved[i] = a_taken[j] = true;
      break;
    }
  }

  // First and last unmatched index of a side (moved words included).
  auto changed_span = [](const std::vector<bool>& matched) -> std::optional<std::pair<std::size_t, std::size_t>> {
    auto first = std::find(matched.begin(), matched.end(), false);
    if (first == matched.end()) return std::nullopt;
    auto last = std::find(matched.rbegin(), matched.rend(), false);
    return std::pair{static_cast<std::size_t>(first - matched.begin()),
                     static_cast<std::size_t>(matched.rend() - last - 1)};
  };
  const auto b_span = changed_span(b_matched), a_span = changed_span(a_matched);
  auto strictly_inside = [](const auto& span, std::size_t x) {
    return span && span->first < x && x < span->second;
  };

  // An aligned pair that is the only one crossing a move swapped places
  // with the moved word.
  std::vector<bool> swap_partner(aligned->size());
  for (auto [i, j] : moves) {
    std::optional<std::size_t> crossing;
    std::size_t count = 0;
    for (std::size_t k = 0; k < aligned->size(); ++k) {
      auto [x, y] = (*aligned)[k];
      // The pair crosses the move if it lies before the moved word on one side and not on the
      // other. From "a b" to "b a" with b aligned as (1, 0), a moves from 0 to 1: 1 < 0 is false,
      // 0 < 1 is true, so b crosses.
      if ((x < i) != (y < j)) {
        ++count;
        crossing = k;
      }
    }
    // With one crossing pair the two words simply traded places, so both are shown as moved. From
    // "a b c" to "b c a" the move of a crosses b and c, and neither is marked.
    if (count == 1) swap_partner[*crossing] = true;
  }

  TextDiff out;
  for (std::size_t k = 0; k < aligned->size(); ++k) {
    auto [x, y] = (*aligned)[k];
    TextOperation op = TextOperation::Identical;
    if (swap_partner[k] || (options.paint_displaced_moves &&
                            (strictly_inside(b_span, x) || strictly_inside(a_span, y)))) {
      op = TextOperation::Move;
    }
    out.before.push_back({span(bw[x]), span(aw[y]), op});
    out.after.push_back({span(aw[y]), span(bw[x]), op});
  }
  for (auto [i, j] : moves) {
    out.before.push_back({span(bw[i]), span(aw[j]), TextOperation::Move});
    out.after.push_back({span(aw[j]), span(bw[i]), TextOperation::Move});
  }
  // Where a lone word would stand on the other side: after the other side
  // of the last aligned pair before it.
  // Aligned pairs increase on both sides, so the last one below an index
  // is found by one pointer per side.
  for (std::size_t i = 0, k = 0, c = 0; i < bw.size(); ++i) {
    // c stays 0 until an aligned pair lies before word i. From "a x b" to "a b", the pair of a
    // sets c to 1, so the deleted x points at column 1, right after a.
    for (; k < aligned->size() && (*aligned)[k].first < i; ++k) {
      c = std::min(aw[(*aligned)[k].second].end, after.size());
    }
    if (!b_matched[i] && !b_moved[i]) out.before.push_back({span(bw[i]), point(c), TextOperation::Delete});
  }
  for (std::size_t j = 0, k = 0, c = 0; j < aw.size(); ++j) {
    for (; k < aligned->size() && (*aligned)[k].second < j; ++k) {
      c = std::min(bw[(*aligned)[k].first].end, before.size());
    }
    if (!a_matched[j] && !a_taken[j]) out.after.push_back({span(aw[j]), point(c), TextOperation::Insert});
  }
  auto by_start = [](const RangeMatch& a, const RangeMatch& b) {
    return std::pair{a.source.start_line, a.source.start_column} <
           std::pair{b.source.start_line, b.source.start_column};
  };
  // Entries were added by kind: aligned pairs, then moves, then lone words. Sorting by source
  // position puts each side back into text order.
  std::stable_sort(out.before.begin(), out.before.end(), by_start);
  std::stable_sort(out.after.begin(), out.after.end(), by_start);
  return out;
}

}  // namespace diff::text::plain_text_diff
