/*
 * Compares two texts without a syntax tree and returns a range list for each side. Lines or tokens
 * are hashed, myers_lcs finds the common ones, and the gaps between matches are then described:
 * the line path pairs similar rows inside a gap, while the token path narrows a gap to its
 * differing middle. text_layer_diff picks tokens if neither text has a line feed, and lines
 * otherwise. Matches and gaps are visited from front to back, so ranges are appended in order of
 * position.
 */
#include "diff/text/plain_text_diff.h"

#include <algorithm>
#include <cstring>

#include "common/lines.h"
#include "common/panic.h"
#include "diff/apted/common/myers.h"
#include "diff/text/chars.h"
#include "diff/text/trailing_whitespace.h"

namespace diff::text::plain_text_diff {
namespace {

using render_options::RangeMatch;
using render_options::TextOperation;
using text_range::TextRange;

constexpr std::uint64_t kSeed1 = 0x243f6a8885a308d3;
constexpr std::uint64_t kSeed2 = 0x13198a2e03707344;
constexpr std::uint64_t kChunkConstant = 0xa4093822299f31d0;
constexpr std::uint64_t kMultiplier = 0xf1357aea2e62a9c5;

// memcpy allows any alignment; the caller must make sure that eight bytes are there.
std::uint64_t load64(const char* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return v;  // little-endian targets only, as the key need not be portable
}

std::uint64_t load32(const char* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// Folds the 128-bit product by xoring its halves, so that the high half counts too. A product of
// 2^64 + 3 gives 1 ^ 3 = 2.
std::uint64_t multiply_mix(std::uint64_t x, std::uint64_t y) {
  const unsigned __int128 full = static_cast<unsigned __int128>(x) * y;
  return static_cast<std::uint64_t>(full) ^ static_cast<std::uint64_t>(full >> 64);
}

std::uint64_t compress_bytes(std::string_view bytes) {
  const std::size_t len = bytes.size();
  const char* p = bytes.data();
  std::uint64_t s0 = kSeed1;
  std::uint64_t s1 = kSeed2;
  if (len <= 16) {
    if (len >= 8) {
      // The two loads may overlap, which covers 8 to 16 bytes without a loop. With 10 bytes they
      // read bytes 0 to 7 and 2 to 9.
      s0 ^= load64(p);
      s1 ^= load64(p + len - 8);
    } else if (len >= 4) {
      s0 ^= load32(p);
      s1 ^= load32(p + len - 4);
    } else if (len > 0) {
      // For one to three bytes some of these are the same byte: with two, the middle index is 1
      // and so is the last. The length mixed in at the end helps to tell such inputs apart.
      const auto lo = static_cast<unsigned char>(p[0]);
      const auto mid = static_cast<unsigned char>(p[len / 2]);
      const auto hi = static_cast<unsigned char>(p[len - 1]);
      s0 ^= lo;
      s1 ^= (static_cast<std::uint64_t>(hi) << 8) | mid;
    }
  } else {
    // Stops short of the last 16 bytes, which are read from the end below. With 40 bytes the loop
    // runs at 0 and 16, and the tail reads 24 to 39, so eight bytes are used twice but none is
    // missed.
    for (std::size_t off = 0; off < len - 16; off += 16) {
      const std::uint64_t x = load64(p + off);
      const std::uint64_t y = load64(p + off + 8);
      const std::uint64_t t = multiply_mix(s0 ^ x, kChunkConstant ^ y);
      s0 = s1;
      s1 = t;
    }
    s0 ^= load64(p + len - 16);
    s1 ^= load64(p + len - 8);
  }
  return multiply_mix(s0, s1) ^ len;
}

TextRange range(std::size_t line, std::size_t column, std::size_t end_line, std::size_t end_column) {
  return TextRange{line, column, end_line, end_column};
}

// Each list has its own file as the source, so the same pair is stored with the sides swapped.
void push_pair(std::vector<RangeMatch>& before_out, std::vector<RangeMatch>& after_out,
               TextRange before, TextRange after, TextOperation op) {
  before_out.push_back({before, after, op});
  after_out.push_back({after, before, op});
}

// One step of a gap plan.
struct Step {
  enum Kind { Pair, Delete, Insert } kind;
  std::size_t before_row;
  std::size_t after_row;
};

// Goes through both row ranges once and greedily, giving each row exactly one step and keeping the
// rows of a side in order. The row that a Delete or an Insert does not use is set to 0 and must
// not be read.
std::vector<Step> plan_gap(std::span<const std::string_view> before_lines,
                           std::span<const std::string_view> after_lines, std::size_t b0,
                           std::size_t b1, std::size_t a0, std::size_t a1) {
  constexpr std::size_t kLookAhead = 16;
  std::vector<Step> steps;
  std::size_t i = b0;
  std::size_t j = a0;
  while (i < b1 && j < a1) {
    if (shared_affix(before_lines[i], after_lines[j])) {
      steps.push_back({Step::Pair, i, j});
      ++i, ++j;
      continue;
    }
    bool resynced = false;
    for (std::size_t k = 1; k <= kLookAhead && !resynced; ++k) {
      // The nearest similar row wins, and at equal distance the after side is tried first. If row
      // j + 2 is the first that resembles row i, rows j and j + 1 become inserts, and the next
      // turn of the outer loop pairs i with j + 2.
      if (j + k < a1 && shared_affix(before_lines[i], after_lines[j + k])) {
        for (std::size_t r = j; r < j + k; ++r) steps.push_back({Step::Insert, 0, r});
        j += k;
        resynced = true;
      } else if (i + k < b1 && shared_affix(before_lines[i + k], after_lines[j])) {
        for (std::size_t r = i; r < i + k; ++r) steps.push_back({Step::Delete, r, 0});
        i += k;
        resynced = true;
      }
    }
    // Giving up one row on each side guarantees progress when nothing similar is near.
    if (!resynced) {
      steps.push_back({Step::Delete, i, 0});
      steps.push_back({Step::Insert, 0, j});
      ++i, ++j;
    }
  }
  // One side is used up by now, so at most one of these two loops adds steps.
  for (; i < b1; ++i) steps.push_back({Step::Delete, i, 0});
  for (; j < a1; ++j) steps.push_back({Step::Insert, 0, j});
  return steps;
}

// Rows [first, end) of an open run, or none.
struct Run {
  bool open = false;
  std::size_t first = 0;
  std::size_t end = 0;
};

}  // namespace

// The diffs compare only these keys, so two texts with the same key count as equal.
std::uint64_t hash_string(std::string_view text) {
  std::uint64_t state = (0 + compress_bytes(text)) * kMultiplier;
  state = (state + 0xff) * kMultiplier;
  // Rotates left by 26, which brings high bits, the best mixed after a multiplication, down to the
  // low end.
  return (state << 26) | (state >> 38);
}

// Hashes the lines as given, trailing whitespace included, unlike the trimmed keys of the line
// diff.
std::vector<std::uint64_t> hash_lines(std::span<const std::string_view> lines) {
  std::vector<std::uint64_t> keys;
  keys.reserve(lines.size());
  for (auto line : lines) keys.push_back(hash_string(line));
  return keys;
}

// Returns the byte lengths of the common prefix and suffix if together they make up at least half
// of the longer line. "total = 1;" and "total = 25;" share 8 and 1 bytes, and 9 of 11 is enough.
// Two empty lines, lines too different and equal lines give nothing.
std::optional<std::pair<std::size_t, std::size_t>> shared_affix(std::string_view x,
                                                                std::string_view y) {
  const std::size_t p = common_prefix_byte_len(x, y);
  // The prefix is cut off first so that no byte counts twice: "aa" and "aaa" give 2 and 0, not 2
  // and 2.
  const std::size_t s = common_suffix_byte_len(x.substr(p), y.substr(p));
  const std::size_t longer = std::max(x.size(), y.size());
  if (longer == 0) return std::nullopt;
  if ((p + s) * 100 < longer * 50) return std::nullopt;
  // Equal lines would leave no middle to show as an Update.
  if (x.size() == p + s && y.size() == p + s) return std::nullopt;
  return std::pair{p, s};
}

// Writes the before rows [b0, b1) and after rows [a0, a1) that lie between two matches.
// Neighbouring deletes grow into one range, as do inserts, and a whole-line range ends at column 0
// of the row after it.
void emit_gap(std::span<const std::string_view> before_lines,
              std::span<const std::string_view> after_lines, std::size_t b0, std::size_t b1,
              std::size_t a0, std::size_t a1, std::vector<RangeMatch>& before_out,
              std::vector<RangeMatch>& after_out) {
  if (b0 == b1 && a0 == a1) return;
  Run deletes;
  Run inserts;
  auto close_deletes = [&] {
    if (!deletes.open) return;
    // A deleted run has no partner, so it faces the empty position where the gap starts in the
    // other file.
    before_out.push_back({range(deletes.first, 0, deletes.end, 0), range(a0, 0, a0, 0),
                          TextOperation::Delete});
    deletes.open = false;
  };
  auto close_inserts = [&] {
    if (!inserts.open) return;
    after_out.push_back({range(inserts.first, 0, inserts.end, 0), range(b0, 0, b0, 0),
                         TextOperation::Insert});
    inserts.open = false;
  };
  // Lengthens the run if the row follows directly, and otherwise writes it out and starts a new
  // one. Rows 4, 5 and 6 end up as 4:0-7:0.
  auto extend = [](Run& run, std::size_t row, auto& close) {
    if (run.open && run.end == row) {
      ++run.end;
      return;
    }
    close();
    run = {true, row, row + 1};
  };

  for (const Step& step : plan_gap(before_lines, after_lines, b0, b1, a0, a1)) {
    switch (step.kind) {
      case Step::Delete:
        extend(deletes, step.before_row, close_deletes);
        break;
      case Step::Insert:
        extend(inserts, step.after_row, close_inserts);
        break;
      case Step::Pair: {
        // Open runs lie before this pair, so they must be written first or the lists would lose
        // their order.
        close_deletes();
        close_inserts();
        const std::size_t i = step.before_row;
        const std::size_t j = step.after_row;
        const std::string_view x = before_lines[i];
        const std::string_view y = after_lines[j];
        // A Step carries only rows, so the lengths are worked out again.
        const auto affix = shared_affix(x, y);
        ::common::check(affix.has_value(), "plan_gap only emits Pair for rows shared_affix accepted");
        const auto [p, s] = *affix;
        const std::size_t n = x.size();
        const std::size_t m = y.size();
        if (p > 0) push_pair(before_out, after_out, range(i, 0, i, p), range(j, 0, j, p), TextOperation::Identical);
        // The middle may be empty on one side: "ab" against "axb" gives columns 1 to 1 and 1 to 2.
        push_pair(before_out, after_out, range(i, p, i, n - s), range(j, p, j, m - s), TextOperation::Update);
        if (s > 0) {
          push_pair(before_out, after_out, range(i, n - s, i, n), range(j, m - s, j, m),
                    TextOperation::Identical);
        }
        break;
      }
    }
  }
  close_deletes();
  close_inserts();
}

TextDiff plain_text_line_diff(std::string_view before, std::string_view after) {
  return plain_text_line_diff_with_max_edit(before, after, kMaxEdit);
}

TextDiff plain_text_line_diff_with_max_edit(std::string_view before, std::string_view after,
                                            std::size_t max_edit) {
  const std::vector<std::string_view> before_lines = common::split_terminated_lines(before);
  const std::vector<std::string_view> after_lines = common::split_terminated_lines(after);
  // Trailing whitespace is left out of the keys, so lines that differ only there still match. That
  // difference is brought back at the end from trailing.
  auto trimmed_keys = [](const std::vector<std::string_view>& lines) {
    std::vector<std::uint64_t> keys;
    keys.reserve(lines.size());
    for (auto line : lines) keys.push_back(hash_string(trim_end_whitespace(line)));
    return keys;
  };
  const auto matches =
      apted::common::myers::myers_lcs(trimmed_keys(before_lines), trimmed_keys(after_lines), max_edit);

  TextDiff out;
  // Without a result from the search, the files are shown as wholly deleted and wholly inserted;
  // an empty file gets no range.
  if (!matches) {
    if (!before_lines.empty()) {
      out.before.push_back({range(0, 0, before_lines.size(), 0), range(0, 0, 0, 0), TextOperation::Delete});
    }
    if (!after_lines.empty()) {
      out.after.push_back({range(0, 0, after_lines.size(), 0), range(0, 0, 0, 0), TextOperation::Insert});
    }
    return out;
  }

  // Found before the lists are built, so that its working memory is gone
  // again when theirs is needed.
  auto trailing = trailing_whitespace::changed_trailing_whitespace(before, after);

  // Mostly one entry per line; a few more where lines pair up.
  out.before.reserve(before_lines.size() + before_lines.size() / 16 + 16);
  out.after.reserve(after_lines.size() + after_lines.size() / 16 + 16);
  // b and a are the first rows not yet written. After the match (0, 0), a match at (3, 1) leaves
  // before rows 1 and 2 as the gap and none on the after side.
  std::size_t b = 0;
  std::size_t a = 0;
  for (const auto& [v, w] : *matches) {
    emit_gap(before_lines, after_lines, b, v, a, w, out.before, out.after);
    push_pair(out.before, out.after, range(v, 0, v + 1, 0), range(w, 0, w + 1, 0), TextOperation::Identical);
    b = v + 1;
    a = w + 1;
  }
  // Covers the rows behind the last match, or both files whole if there was no match.
  emit_gap(before_lines, after_lines, b, before_lines.size(), a, after_lines.size(), out.before,
           out.after);

  trailing_whitespace::without_trailing_runs(out.before, before);
  trailing_whitespace::without_trailing_runs(out.after, after);
  // Merging nothing in would only copy the list.
  if (!trailing.before.empty()) out.before = trailing_whitespace::merged_by_position(out.before, trailing.before);
  if (!trailing.after.empty()) out.after = trailing_whitespace::merged_by_position(out.after, trailing.after);
  return out;
}

// Joins neighbouring word characters, and neighbouring whitespace, into one token each; any other
// character stands alone. The tokens cover the text without holes: "a += 10" gives a, blank, +, =,
// blank and 10.
std::vector<Token> tokens(std::string_view text) {
  enum class Kind { Word, Blank, Other };
  std::vector<Token> out;
  Kind last = Kind::Other;
  for (std::size_t pos = 0; pos < text.size();) {
    const DecodedChar ch = decode_char(text, pos);
    const Kind kind = is_word_char(ch.code) ? Kind::Word
                      : is_whitespace(ch.code) ? Kind::Blank
                                               : Kind::Other;
    if (kind != Kind::Other && !out.empty() && last == kind) {
      out.back().end = pos + ch.length;
    } else {
      out.push_back({pos, pos + ch.length});
    }
    last = kind;
    pos += ch.length;
  }
  return out;
}

// Columns are byte offsets into the whole text and the row is always 0, so the positions only fit
// texts of a single line. Returns nothing if the search gives no result.
std::optional<TokenDiff> token_diff(std::string_view before, std::string_view after) {
  const std::vector<Token> before_tokens = tokens(before);
  const std::vector<Token> after_tokens = tokens(after);
  auto keys = [](std::string_view text, const std::vector<Token>& toks) {
    std::vector<std::uint64_t> out;
    out.reserve(toks.size());
    for (const Token& t : toks) out.push_back(hash_string(text.substr(t.start, t.end - t.start)));
    return out;
  };
  const auto matches = apted::common::myers::myers_lcs(keys(before, before_tokens),
                                                       keys(after, after_tokens), kMaxEdit);
  if (!matches) return std::nullopt;

  struct TokenRun {
    std::size_t before_token, after_token, length;
  };
  std::vector<TokenRun> runs;
  for (const auto& [i, j] : *matches) {
    // Matches that follow each other on both sides become one run: (2, 2), (3, 3), (4, 5) give a
    // run of two and a run of one.
    if (!runs.empty()) {
      TokenRun& last = runs.back();
      if (last.before_token + last.length == i && last.after_token + last.length == j) {
        ++last.length;
        continue;
      }
    }
    runs.push_back({i, j, 1});
  }
  // An empty run behind both ends makes the loop below handle the gap after the last match as
  // well.
  runs.push_back({before_tokens.size(), after_tokens.size(), 0});

  auto before_start = [&](std::size_t i) { return i < before_tokens.size() ? before_tokens[i].start : before.size(); };
  auto after_start = [&](std::size_t j) { return j < after_tokens.size() ? after_tokens[j].start : after.size(); };

  TokenDiff out;
  bool open = true;
  std::size_t t = 0;
  std::size_t u = 0;
  for (const TokenRun& run : runs) {
    const std::size_t o = before_start(run.before_token);
    const std::size_t p = after_start(run.after_token);
    const std::string_view before_gap = before.substr(t, o - t);
    const std::string_view after_gap = after.substr(u, p - u);
    if (!trim_whitespace(before_gap).empty() && !trim_whitespace(after_gap).empty()) {
      // Tokens are whole words, so a gap can still begin or end alike. For count1 and count23 the
      // first five bytes become Identical, and the Update holds 1 and 23.
      const std::size_t x = common_prefix_byte_len(before_gap, after_gap);
      const std::size_t s = common_suffix_byte_len(before_gap.substr(x), after_gap.substr(x));
      if (x > 0) push_pair(out.before, out.after, range(0, t, 0, t + x), range(0, u, 0, u + x), TextOperation::Identical);
      push_pair(out.before, out.after, range(0, t + x, 0, o - s), range(0, u + x, 0, p - s), TextOperation::Update);
      if (s > 0) push_pair(out.before, out.after, range(0, o - s, 0, o), range(0, p - s, 0, p), TextOperation::Identical);
    } else {
      // With nothing but whitespace on one side there is no text to pair up, so each side is shown
      // on its own.
      if (!before_gap.empty()) out.before.push_back({range(0, t, 0, o), range(0, u, 0, u), TextOperation::Delete});
      if (!after_gap.empty()) out.after.push_back({range(0, u, 0, p), range(0, t, 0, t), TextOperation::Insert});
    }
    const bool gap_changed = !before_gap.empty() || !after_gap.empty();
    if (gap_changed && open) ++out.change_sites;
    if (gap_changed) open = false;

    if (run.length > 0) {
      const std::size_t t_next = before_start(run.before_token + run.length);
      const std::size_t u_next = after_start(run.after_token + run.length);
      push_pair(out.before, out.after, range(0, o, 0, t_next), range(0, p, 0, u_next), TextOperation::Identical);
      const std::string_view matched = before.substr(o, t_next - o);
      // Only a matched run with both whitespace and other text separates two change sites. From "a
      // b" to "c d" just the blank matches, so the two changes count as one site.
      if (contains_whitespace(matched) && !trim_whitespace(matched).empty()) open = true;
      t = t_next;
      u = u_next;
    } else {
      t = o;
      u = p;
    }
  }
  return out;
}

// A line feed in either text rules out the token diff, whose positions know only row 0. The line
// diff also steps in when token_diff returns nothing.
TextDiff text_layer_diff(std::string_view before, std::string_view after) {
  if (before.find('\n') == std::string_view::npos && after.find('\n') == std::string_view::npos) {
    if (auto tokens_diff = token_diff(before, after)) {
      return {std::move(tokens_diff->before), std::move(tokens_diff->after)};
    }
  }
  return plain_text_line_diff(before, after);
}

}  // namespace diff::text::plain_text_diff
