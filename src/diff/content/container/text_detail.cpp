/*
 * Measures how two texts differ, line by line and then by white space and words. text_detail
 * splits both sides into lines, aligns their hashes with Myers' algorithm and derives the removed
 * and added counts from the lines in common. Only when some line changed does it go on to the
 * whitespace class and the word comparison. The listing, when asked for, walks the same matches
 * that gave the counts.
 */
#include "diff/content/container/text_detail.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/lines.h"
#include "common/utf8.h"
#include "common/utf8_decode.h"
#include "diff/apted/common/myers.h"
#include "diff/text/plain_text_diff.h"

namespace diff::content::container {

namespace {

namespace myers = diff::apted::common::myers;
namespace plain = diff::text::plain_text_diff;

// Trims the end of each line, drops blank lines at the end and joins the rest without a final
// newline, so "a  \nb\t\n\n\n" and "a\nb\n" both become "a\nb".
std::string trailing_normalised(std::string_view text) {
  std::vector<std::string_view> lines = common::split_terminated_lines(text);
  for (auto& line : lines) line = common::trim_white_space_end(line);
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out.push_back('\n');
    out.append(lines[i]);
  }
  return out;
}

// Calls `on_char(start, length, is_space)` for each character.
template <class F>
void each_char(std::string_view text, F&& on_char) {
  for (std::size_t pos = 0; pos < text.size();) {
    const common::Decoded d = common::decode_utf8(text, pos);
    // Bytes that do not decode are never white space, so they stay part of the words and of the
    // stripped text.
    on_char(pos, d.length, d.valid && common::is_white_space(d.code_point));
    pos += d.length;
  }
}

std::string without_white_space(std::string_view text) {
  std::string out;
  each_char(text, [&](std::size_t pos, std::size_t length, bool space) {
    if (!space) out.append(text.substr(pos, length));
  });
  return out;
}

// The words are views into the text, which must outlive them. A start of npos means the scan is
// between words.
std::vector<std::string_view> words(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t start = std::string_view::npos;
  each_char(text, [&](std::size_t pos, std::size_t length, bool space) {
    if (space) {
      if (start != std::string_view::npos) out.push_back(text.substr(start, pos - start));
      start = std::string_view::npos;
    } else if (start == std::string_view::npos) {
      start = pos;
    }
    (void)length;
  });
  // A word that runs to the end of the text has no space after it to close it.
  if (start != std::string_view::npos) out.push_back(text.substr(start));
  return out;
}

// Compares the words as counted sets, ignoring their order: at least half must be shared. For "a b
// c" against "a B c d" the larger counts add up to 5 and the smaller to 2, and 4 is less than 5,
// so the words are not kept. Two texts without words count as kept.
bool words_kept(std::string_view before, std::string_view after) {
  std::unordered_map<std::string_view, std::pair<std::uint64_t, std::uint64_t>> counts;
  for (auto w : words(before)) ++counts[w].first;
  for (auto w : words(after)) ++counts[w].second;
  std::uint64_t larger = 0, smaller = 0;
  for (const auto& [word, c] : counts) {
    larger += std::max(c.first, c.second);
    smaller += std::min(c.first, c.second);
  }
  return 2 * smaller >= larger;
}

ChangedLine listed_line(char sign, std::string_view line) {
  std::size_t kept = std::min(line.size(), kListedLineBytes);
  // A character is cut before, not inside; texts need not be UTF-8.
  for (int back = 0; back < 3 && !common::is_char_boundary(line, kept); ++back) --kept;
  return {sign, std::string(line.substr(0, kept)), line.size() - kept};
}

// The first changed lines between the matched lines, removed before added
// in each place.
std::vector<ChangedLine> changed_lines(std::span<const myers::Match> matches,
                                       std::span<const std::string_view> before_lines,
                                       std::span<const std::string_view> after_lines) {
  std::vector<ChangedLine> out;
  std::size_t i = 0, j = 0;
  auto gap = [&](std::size_t w, std::size_t v) {
    for (; i < w && out.size() < kListedLines; ++i) out.push_back(listed_line('-', before_lines[i]));
    for (; j < v && out.size() < kListedLines; ++j) out.push_back(listed_line('+', after_lines[j]));
    // Steps over the matched pair itself, so the next gap starts on the lines after it. This
    // relies on matches coming in ascending order on both sides.
    i = w + 1;
    j = v + 1;
  };
  for (const auto& [w, v] : matches) {
    if (out.size() == kListedLines) break;
    gap(w, v);
  }
  // The lines after the last match; with no matches at all, this is both whole texts.
  gap(before_lines.size(), after_lines.size());
  return out;
}

}  // namespace

TextDetail text_detail(std::string_view before, std::string_view after, Lines lines) {
  TextDetail detail;
  const auto before_lines = common::split_terminated_lines(before);
  const auto after_lines = common::split_terminated_lines(after);
  detail.before_lines = before_lines.size();
  detail.after_lines = after_lines.size();
  // Every line counts as changed until an alignment says otherwise; these totals stand when one
  // side is empty or the edit limit is passed.
  detail.removed = detail.before_lines;
  detail.added = detail.after_lines;
  // Listed lines are the very ones counted: both come from one alignment.
  std::vector<myers::Match> matches;
  if (!before_lines.empty() && !after_lines.empty()) {
    const auto a = plain::hash_lines(before_lines);
    const auto b = plain::hash_lines(after_lines);
    // Removing all of one side and adding all of the other is the most an alignment can need, so
    // small texts get a small limit and a small work array.
    const std::size_t limit = std::min<std::size_t>(a.size() + b.size(), kTextEditLimit);
    if (lines == Lines::Listed) {
      if (auto found = myers::myers_lcs(a, b, limit)) {
        matches = std::move(*found);
        detail.removed = detail.before_lines - matches.size();
        detail.added = detail.after_lines - matches.size();
      }
    } else {
      std::vector<std::uint64_t> v(2 * limit + 3, 0);
      if (const auto d = myers::myers_forward(a, b, limit, v, {0, limit, false}, nullptr)) {
        // Each common line is counted on both sides and each edit on one. With 3 and 4 lines and 3
        // edits, (3 + 4 - 3) / 2 = 2 lines are common, leaving 1 removed and 2 added.
        const std::uint64_t common_lines = (a.size() + b.size() - *d) / 2;
        detail.removed = detail.before_lines - common_lines;
        detail.added = detail.after_lines - common_lines;
      }
    }
  }
  // Texts that differ only in line endings can stop here, with no whitespace class and words_kept
  // still false.
  if (detail.removed + detail.added == 0) return detail;
  // The narrower class is tried first, or a trailing-only change would be reported as Anywhere.
  if (trailing_normalised(before) == trailing_normalised(after)) {
    detail.whitespace = Whitespace::Trailing;
  } else if (without_white_space(before) == without_white_space(after)) {
    detail.whitespace = Whitespace::Anywhere;
  }
  detail.words_kept = words_kept(before, after);
  if (lines == Lines::Listed) detail.lines = changed_lines(matches, before_lines, after_lines);
  return detail;
}

}  // namespace diff::content::container
