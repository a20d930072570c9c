// Texts without a syntax tree, compared line by line, and single-line texts
// compared token by token.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "diff/text/range_match.h"
#include "diff/text/text_diff.h"

namespace diff::text::plain_text_diff {

// Edit budget of the line and token alignments.
inline constexpr std::size_t kMaxEdit = 10000;

// 64-bit key of a string; only compared for equality.
std::uint64_t hash_string(std::string_view text);

// One key per string, in order.
std::vector<std::uint64_t> hash_lines(std::span<const std::string_view> lines);

TextDiff plain_text_line_diff(std::string_view before, std::string_view after);

// Gives up past `max_edit` line edits: the whole texts become one Delete and
// one Insert.
TextDiff plain_text_line_diff_with_max_edit(std::string_view before, std::string_view after,
                                            std::size_t max_edit);

// (prefix bytes, suffix bytes) when two different lines share at least half
// of the longer one as prefix plus suffix.
std::optional<std::pair<std::size_t, std::size_t>> shared_affix(std::string_view x,
                                                                std::string_view y);

// Pairs, deletes and inserts the unmatched before rows [b0, b1) and after
// rows [a0, a1) and appends their ranges.
void emit_gap(std::span<const std::string_view> before_lines,
              std::span<const std::string_view> after_lines, std::size_t b0, std::size_t b1,
              std::size_t a0, std::size_t a1, std::vector<render_options::RangeMatch>& before_out,
              std::vector<render_options::RangeMatch>& after_out);

// A byte span [start, end) of a text.
struct Token {
  std::size_t start;
  std::size_t end;
  friend bool operator==(const Token&, const Token&) = default;
};

// Words, runs of whitespace, and every other character on its own.
std::vector<Token> tokens(std::string_view text);

struct TokenDiff {
  std::vector<render_options::RangeMatch> before;
  std::vector<render_options::RangeMatch> after;
  // Separate places that changed; edits joined by one word count once.
  std::size_t change_sites = 0;
};

// Row-0 ranges of a token alignment; none when it gives up.
std::optional<TokenDiff> token_diff(std::string_view before, std::string_view after);

// Token diff for single-line texts, line diff otherwise or when the tokens
// give up.
TextDiff text_layer_diff(std::string_view before, std::string_view after);

}  // namespace diff::text::plain_text_diff
