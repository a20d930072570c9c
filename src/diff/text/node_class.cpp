/*
 * Decides how a node of the diffed trees is to be shown and cuts a changed pair of texts into
 * unchanged and changed ranges. classify_node sorts a node by its mapping kind and by the text it
 * holds outside its children. For rewritten text, narrowing chooses how finely the pair may be
 * cut, and intra_node_update_ranges applies that choice by trimming the shared prefix and suffix.
 * A middle that spans lines goes to line_split_ranges, which hands each changed block back to
 * update_ranges with splitting turned off.
 */
#include "diff/text/node_class.h"

#include <algorithm>
#include <array>

#include "common/lines.h"
#include "common/ascii.h"
#include "common/utf8.h"
#include "diff/apted/common/myers.h"
#include "diff/nodes.h"
#include "diff/text/chars.h"
#include "diff/text/plain_text_diff.h"
#include "diff/text/summary.h"
#include "diff/unicode.h"

namespace diff::text {

using common::is_all_white_space;
using diff::unicode::is_alphabetic;
using diff::unicode::is_numeric;
using render_options::RangeMatch;
using render_options::TextOperation;

namespace {

// Digits are accepted after the first character, so "x1" is a name and "1x" is not. Empty text and
// invalid UTF-8 are refused before anything is decoded.
bool is_name(std::string_view text) {
  if (text.empty() || !common::is_valid_utf8(text)) return false;
  bool first = true;
  for (std::size_t i = 0; i < text.size();) {
    const DecodedChar ch = decode_char(text, i);
    const bool ok = is_alphabetic(ch.code) || ch.code == '_' || ch.code == '$' ||
                    (!first && is_numeric(ch.code));
    if (!ok) return false;
    first = false;
    i += ch.length;
  }
  return true;
}

// '_' and '$' count as punctuation here although is_name takes them too. A blank does not, so "+="
// passes and "+ =" fails.
bool is_ascii_punctuation_only(std::string_view text) {
  if (text.empty()) return false;
  return std::all_of(text.begin(), text.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u >= 33 && u <= 47) || (u >= 58 && u <= 64) || (u >= 91 && u <= 96) ||
           (u >= 123 && u <= 126);
  });
}

// Every byte from 0x80 up counts as part of a word, so widening a cut to whole words does not stop
// inside a multi-byte character.
bool is_word_byte(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' ||
         u >= 0x80;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Needs at least one digit: "-1.5" and "1_000" pass, while "-", "1e5" and "0x1F" do not.
bool is_number_like(std::string_view text) {
  bool digit = false;
  for (char c : text) {
    if (is_digit(c)) {
      digit = true;
    } else if (c != '+' && c != '-' && c != '.' && c != '_') {
      return false;
    }
  }
  return digit;
}

}  // namespace

// The substring searches are case-sensitive. narrowing lowercases the kind before asking; the
// rename checks pass it as it is.
bool is_text_like_kind(std::string_view kind) {
  return nodes::is_literal_kind(kind) || nodes::is_comment(kind) ||
         kind.find("string") != std::string_view::npos ||
         kind.find("comment") != std::string_view::npos ||
         kind.find("raw_text") != std::string_view::npos;
}

// Joins the bytes that no child covers: a node over 0 to 10 with children at 2 to 4 and 6 to 9
// gives bytes 0-2, 4-6 and 9-10. A leaf gives its whole text. The conversion to UTF-8 runs once,
// on the joined bytes.
std::string own_content(TSNode node, std::string_view text) {
  std::string bytes;
  std::size_t cursor = ts_node_start_byte(node);
  for (TSNode child : children_of(node)) {
    const std::size_t start = ts_node_start_byte(child);
    if (cursor < start) bytes += clamped_slice(text, cursor, start);
    cursor = std::max<std::size_t>(cursor, ts_node_end_byte(child));
  }
  bytes += clamped_slice(text, cursor, ts_node_end_byte(node));
  return common::lossy_utf8(bytes);
}

// Gives the one non-empty stretch outside the children, or nothing when there are none or several.
// classify_node relies on this to tell whether two nodes' own texts can be compared as a single
// pair.
std::optional<Gap> own_content_span(TSNode node) {
  std::optional<Gap> found;
  int non_empty = 0;
  std::size_t cursor = ts_node_start_byte(node);
  Position at = start_position(node);
  auto consider = [&](std::size_t end) {
    if (cursor < end) {
      ++non_empty;
      found = Gap{at.row, at.column, cursor, end};
    }
  };
  for (TSNode child : children_of(node)) {
    consider(ts_node_start_byte(child));
    cursor = std::max<std::size_t>(cursor, ts_node_end_byte(child));
    at = end_position(child);
  }
  consider(ts_node_end_byte(node));
  if (non_empty != 1) return std::nullopt;
  return found;
}

// A node with n children gives n + 1 gaps, empty ones included, so gaps can be addressed by the
// children around them. The first has no left neighbour and the last no right one.
std::vector<ChildGap> gaps_between_children(TSNode node) {
  std::vector<ChildGap> out;
  std::size_t cursor = ts_node_start_byte(node);
  Position at = start_position(node);
  std::optional<code::NodeId> left;
  for (TSNode child : children_of(node)) {
    // A child that starts before the cursor gives an empty gap instead of one that ends before it
    // begins.
    const std::size_t end = std::max<std::size_t>(cursor, ts_node_start_byte(child));
    out.push_back({left, {at.row, at.column, cursor, end}, code::node_id(child)});
    cursor = std::max<std::size_t>(cursor, ts_node_end_byte(child));
    at = end_position(child);
    left = code::node_id(child);
  }
  const std::size_t end = std::max<std::size_t>(cursor, ts_node_end_byte(node));
  out.push_back({left, {at.row, at.column, cursor, end}, std::nullopt});
  return out;
}

NodeClass classify_node(TSNode node, code::NodeId partner, MappingKind kind, const NodeCache& cache,
                        std::string_view walked_text, std::string_view other_text) {
  using K = NodeClass::Kind;
  auto partner_node = [&]() -> std::optional<TSNode> {
    // Id 0 stands for no partner.
    if (partner == 0) return std::nullopt;
    return cache.get_in_any(partner);
  };
  switch (kind) {
    case MappingKind::Identical:
      return {K::Matched, partner_node()};
    case MappingKind::Update:
      return {K::Rewritten, partner_node()};
    case MappingKind::Insert:
    case MappingKind::InsertSubtree:
    case MappingKind::Delete:
    case MappingKind::DeleteSubtree: {
      const bool insert = kind == MappingKind::Insert || kind == MappingKind::InsertSubtree;
      const TextOperation op = insert ? TextOperation::Insert : TextOperation::Delete;
      // A one-sided leaf is an edge of its own. An inner node counts as one if it holds non-blank
      // text outside its children; otherwise the walk goes on to the children, which have mappings
      // of their own.
      if (ts_node_child_count(node) == 0) return {K::EdgeLeaf, std::nullopt, op};
      if (!is_all_white_space(own_content(node, walked_text))) {
        return {K::EdgeInner, std::nullopt, op};
      }
      return {K::Descend, std::nullopt};
    }
    case MappingKind::Match: {
      auto other = partner_node();
      if (!other) return {K::Descend, std::nullopt};
      // A leaf matched to a node with children has no gaps to set against the other's, so it is
      // treated as rewritten.
      if (ts_node_child_count(node) == 0 && ts_node_child_count(*other) > 0) {
        return {K::Rewritten, other};
      }
      if (summary::whitespace_stripped_equal(own_content(node, walked_text),
                                             own_content(*other, other_text))) {
        return {K::Descend, std::nullopt};
      }
      // With one stretch of own text on each side the two can be compared directly; in other cases
      // the change has to be sought gap by gap.
      if (own_content_span(node) && own_content_span(*other)) return {K::OwnTextChanged, other};
      return {K::GapsChanged, other};
    }
    case MappingKind::None:
      break;
  }
  return {K::Descend, std::nullopt};
}

bool is_renamed_identifier(std::string_view kind, std::string_view a, std::string_view b) {
  if (is_text_like_kind(kind) || kind == "text") return false;
  return is_name(a) && is_name(b);
}

// Also accepts a change between two punctuation tokens, such as "+" to "-". A name against
// punctuation is not a rename.
bool is_renamed_name(std::string_view kind, std::string_view a, std::string_view b) {
  if (is_renamed_identifier(kind, a, b)) return true;
  if (is_text_like_kind(kind) || kind == "text") return false;
  return is_ascii_punctuation_only(a) && is_ascii_punctuation_only(b);
}

UpdateNarrowing narrowing(const render_options::RenderOptions& options, std::string_view kind,
                          std::string_view a, std::string_view b) {
  // Tokens that are not to be cut even where they share characters: "==" against "!=" would
  // otherwise show just its first character as changed, and "true" against "false" would keep the
  // final "e". One side being in the list is enough.
  static constexpr std::array<std::string_view, 19> kWholeTokens = {
      "==", "!=", "<=", ">=", "++", "--", "+=", "-=", "*=", ">>",
      "<<", "/>", ".=", "===", "!==", "true", "false", "private", "protected"};
  auto whole = [](std::string_view t) {
    return std::find(kWholeTokens.begin(), kWholeTokens.end(), t) != kWholeTokens.end();
  };
  // The checks run from the strongest option down, so whole_pair_updates wins over the token,
  // identifier and word rules.
  if (options.whole_pair_updates) return UpdateNarrowing::Whole;
  if (whole(a) || whole(b)) return UpdateNarrowing::Whole;
  if (options.whole_identifier_updates && is_renamed_identifier(kind, a, b)) {
    return UpdateNarrowing::Whole;
  }
  if (!options.whole_word_updates) return UpdateNarrowing::Characters;
  if (is_text_like_kind(common::ascii_lower(kind))) return UpdateNarrowing::Words;
  // A number on either side is cut by words, so 10 against 12 changes as a whole and not just in
  // its last digit.
  if (is_number_like(a) || is_number_like(b)) return UpdateNarrowing::Words;
  return UpdateNarrowing::Characters;
}

namespace {

// Past this many line edits a leaf's middle stays one change.
constexpr std::size_t kMaxLeafLineEdits = 1000;

// Declared ahead because line_split_ranges and update_ranges call each other.
std::vector<RangeMatch> update_ranges(text_range::TextRange& partner,
                                      const text_range::TextRange& source, const TextPiece& pa,
                                      const TextPiece& pb, bool is_before, bool swap,
                                      UpdateNarrowing narrow, bool split_lines);

Position at(const TextPiece& p, std::size_t bytes) {
  return advance(p.start, p.text.substr(0, bytes));
}

// For range ends; starts use the plain position from `at`.
Position end_at(const TextPiece& p, std::size_t bytes) {
  return normalize_end(at(p, bytes), p.row_lengths);
}

// The piece begins at its real position and keeps the same row lengths, so positions stay in the
// coordinates of the piece it was cut from.
TextPiece slice(const TextPiece& p, std::size_t from, std::size_t to) {
  return {p.text.substr(from, to - from), at(p, from), p.row_lengths};
}


// The changed middle of a multi-line leaf (a usage text, a doc comment) that
// still shares whole lines: each run of changed lines is a change of its
// own, as a line diff shows it, rather than one update over every unchanged
// line between the first change and the last. None when no line is shared.
std::optional<std::vector<RangeMatch>> line_split_ranges(text_range::TextRange& partner,
                                                         const TextPiece& pa, const TextPiece& pb,
                                                         std::size_t prefix, std::size_t suffix,
                                                         bool is_before, UpdateNarrowing narrow) {
  const std::string_view a = pa.text, b = pb.text;
  const std::size_t a_end = a.size() - suffix, b_end = b.size() - suffix;
  // Backs up to the start of the line that holds the first change. The bytes before `prefix` are
  // shared, so the same `start` serves both texts. Prefix 0 is handled apart because prefix - 1
  // would wrap around.
  const std::size_t last_feed = prefix == 0 ? std::string_view::npos : a.rfind('\n', prefix - 1);
  const std::size_t start = last_feed == std::string_view::npos ? 0 : last_feed + 1;
  auto line_end = [](std::string_view t, std::size_t end) {
    // Searching from end - 1 keeps a region that already ends in a line feed from taking in the
    // next line: for "x\ny\n" and end 2 the result is 2. The caller passes non-empty middles, so
    // `end` is at least 1.
    const std::size_t feed = t.find('\n', end - 1);
    return feed == std::string_view::npos ? t.size() : feed + 1;
  };
  const std::size_t ea = line_end(a, a_end), eb = line_end(b, b_end);
  // The suffix is shared, so both regions must end on the same line of it.
  if (ea - a_end != eb - b_end) return std::nullopt;
  // Lines keep their feeds, because the loop below adds up their sizes to get byte offsets.
  const std::vector<std::string_view> la = common::split_lines_with_feeds(a.substr(start, ea - start));
  const std::vector<std::string_view> lb = common::split_lines_with_feeds(b.substr(start, eb - start));
  if (la.size() < 2 && lb.size() < 2) return std::nullopt;
  const auto matches = apted::common::myers::myers_lcs(
      plain_text_diff::hash_lines(la), plain_text_diff::hash_lines(lb), kMaxLeafLineEdits);
  // Without a result or a shared line the caller falls back to one update over the middle.
  if (!matches || matches->empty()) return std::nullopt;

  std::vector<RangeMatch> out;
  auto identical = [&](std::size_t x0, std::size_t x1, std::size_t y0, std::size_t y1) {
    if (x1 > x0)
      out.push_back({range_of(at(pa, x0), end_at(pa, x1)), range_of(at(pb, y0), end_at(pb, y1)),
                     TextOperation::Identical});
  };
  auto changed = [&](std::size_t x0, std::size_t x1, std::size_t y0, std::size_t y1) {
    if (x1 == x0 && y1 == y0) return;
    if (x1 > x0 && y1 > y0) {
      const TextPiece sa = slice(pa, x0, x1), sb = slice(pb, y0, y1);
      // The last argument turns splitting off, so a changed block is trimmed once and does not
      // come back here.
      const auto inner = update_ranges(partner, range_of(sa.start, end_at(pa, x1)), sa, sb,
                                       is_before, false, narrow, false);
      out.insert(out.end(), inner.begin(), inner.end());
      return;
    }
    const bool other_has_more = y1 > y0;
    // Lines found just in the after text become Insert on both lists, and lines found just in the
    // before text become Delete.
    const TextOperation op =
        (other_has_more == is_before) ? TextOperation::Insert : TextOperation::Delete;
    out.push_back({range_of(at(pa, x0), end_at(pa, x1)), zero_width(partner), op});
  };
  identical(0, start, 0, start);
  // x and y are byte offsets, i and j line indices, and each pair moves in step. With lines of 2,
  // 3 and 2 bytes against 2 and 2, start 0 and matches (0, 0) and (2, 1), bytes 0-2 are identical,
  // 2-5 are changed against nothing, and 5-7 pair with 2-4.
  std::size_t x = start, y = start, i = 0, j = 0;
  for (const auto& [mi, mj] : *matches) {
    std::size_t x1 = x, y1 = y;
    for (; i < mi; ++i) x1 += la[i].size();
    for (; j < mj; ++j) y1 += lb[j].size();
    changed(x, x1, y, y1);
    identical(x1, x1 + la[mi].size(), y1, y1 + lb[mj].size());
    x = x1 + la[mi].size();
    y = y1 + lb[mj].size();
    i = mi + 1;
    j = mj + 1;
  }
  // Whatever follows the last match is one more changed block; beyond ea and eb both texts hold
  // the same tail of the suffix.
  changed(x, ea, y, eb);
  identical(ea, a.size(), eb, b.size());
  return out;
}

}  // namespace

// `pa` is the side whose list is being built and `pb` the other; `is_before` tells whether `pa` is
// the before text.
std::vector<RangeMatch> intra_node_update_ranges(text_range::TextRange& partner,
                                                 const text_range::TextRange& source,
                                                 const TextPiece& pa, const TextPiece& pb,
                                                 bool is_before, bool swap,
                                                 UpdateNarrowing narrow) {
  return update_ranges(partner, source, pa, pb, is_before, swap, narrow, true);
}

namespace {

std::vector<RangeMatch> update_ranges(text_range::TextRange& partner,
                                      const text_range::TextRange& source, const TextPiece& pa,
                                      const TextPiece& pb, bool is_before, bool swap,
                                      UpdateNarrowing narrow, bool split_lines) {
  const std::string_view a = pa.text, b = pb.text;
  std::size_t prefix = common_prefix_byte_len(a, b);
  // Measured after the prefix is removed, so the two cannot overlap: "aa" against "aaa" gives
  // prefix 2 and suffix 0, not 2 and 2.
  std::size_t suffix = common_suffix_byte_len(a.substr(prefix), b.substr(prefix));
  const std::size_t shorter = std::min(a.size(), b.size());

  if (narrow == UpdateNarrowing::Words) {
    // Both sides are asked, so that the two walks cut one word alike: a word
    // that only grew (http, https) is an update of the word on either side.
    auto after_cut_is_word = [&] {
      // "foo bar" against "foo baz" shares 6 bytes, but the cut falls inside a word, so the prefix
      // shrinks to 4 and the whole word changes.
      return (prefix < a.size() && is_word_byte(a[prefix])) ||
             (prefix < b.size() && is_word_byte(b[prefix]));
    };
    while (prefix > 0 && is_word_byte(a[prefix - 1]) && after_cut_is_word()) --prefix;
    auto before_suffix_is_word = [&] {
      // The mirror step for the suffix: "cat sat" against "bat sat" goes from 6 shared bytes to
      // the 4 of " sat".
      return (a.size() > suffix && is_word_byte(a[a.size() - suffix - 1])) ||
             (b.size() > suffix && is_word_byte(b[b.size() - suffix - 1]));
    };
    while (suffix > 0 && is_word_byte(a[a.size() - suffix]) && before_suffix_is_word()) --suffix;
    // A time or ratio keeps its separator with the changed part: 12:30.
    if (prefix > 1 && prefix + suffix < shorter && (a[prefix - 1] == '/' || a[prefix - 1] == ':') &&
        is_digit(a[prefix - 2]) && is_digit(a[prefix]) && is_digit(b[prefix])) {
      // Reached when both middles are non-empty, which keeps a[prefix] and b[prefix] in range. For
      // 12:30 against 12:45 the prefix goes from 3 to 2.
      --prefix;
    }
  }

  if (!swap && prefix + suffix == shorter) {
    const std::string_view longer = a.size() >= b.size() ? a : b;
    const std::size_t end = longer.size() - suffix;
    // Lines added to or removed from one text (a doc comment's new tag) slide
    // onto whole lines where the text allows it, as a line diff shows them,
    // rather than taking the next line's leading " *" along.
    if (end > prefix && longer.substr(prefix, end - prefix).find('\n') != std::string_view::npos) {
      // Each step moves the middle one byte left, which is allowed while the byte entering it
      // equals the one leaving. Adding "*b\n" between "*a\n" and "*c\n" first gives the middle
      // "b\n*"; one step left it is "*b\n", which starts and ends on line bounds. If no such place
      // is found, nothing moves.
      for (std::size_t k = 0; k <= prefix; ++k) {
        if (k > 0 && longer[end - k] != longer[prefix - k]) break;
        if ((k == prefix || longer[prefix - k - 1] == '\n') && longer[end - k - 1] == '\n') {
          prefix -= k;
          suffix += k;
          break;
        }
      }
    }
  }

  if (!swap && prefix + suffix == shorter) {
    // A pure insertion or removal that ends in blanks slides left across
    // them, so the blank run keeps its first character unchanged.
    const std::string_view longer = a.size() >= b.size() ? a : b;
    std::size_t k = 0;
    // "a b" against "a c b" first gives the middle "c "; one step left turns it into " c".
    while (k < prefix && longer.size() - suffix > prefix) {
      const char c = longer[longer.size() - suffix - 1 - k];
      if ((c != ' ' && c != '\t') || c != longer[prefix - 1 - k]) break;
      ++k;
    }
    // What the prefix loses the suffix gains, so the length of the middle stays the same.
    prefix -= k;
    suffix += k;
  }

  const bool a_middle = a.size() > prefix + suffix;
  const bool b_middle = b.size() > prefix + suffix;
  // Needs text in both middles; a pure insertion or removal is already a single change.
  if (split_lines && !swap && narrow != UpdateNarrowing::Whole && a_middle && b_middle) {
    const std::string_view am = a.substr(prefix, a.size() - suffix - prefix);
    const std::string_view bm = b.substr(prefix, b.size() - suffix - prefix);
    if (am.find('\n') != std::string_view::npos || bm.find('\n') != std::string_view::npos) {
      auto split = line_split_ranges(partner, pa, pb, prefix, suffix, is_before, narrow);
      if (split) return *split;
    }
  }

  // With nothing shared, or a pair to be kept whole, the caller's source range is used as it
  // stands.
  if (narrow == UpdateNarrowing::Whole || (prefix == 0 && suffix == 0)) {
    return {{source, zero_width(partner), TextOperation::Update}};
  }

  std::vector<RangeMatch> out;
  if (prefix > 0) {
    out.push_back({range_of(pa.start, end_at(pa, prefix)), range_of(pb.start, end_at(pb, prefix)),
                   TextOperation::Identical});
  }
  if (a_middle || b_middle) {
    TextOperation op = TextOperation::Update;
    // With `swap` set the change stays an Update even if one side has no middle.
    if (!swap && !(a_middle && b_middle)) {
      // Text only the other side has is an insertion seen from the before
      // side and a deletion seen from the after side, and the reverse.
      const bool other_has_more = b_middle;
      op = (other_has_more == is_before) ? TextOperation::Insert : TextOperation::Delete;
    }
    // When just the other side has text, this source range is empty and marks the place where that
    // text would stand.
    out.push_back({range_of(at(pa, prefix), end_at(pa, a.size() - suffix)), zero_width(partner), op});
  }
  if (suffix > 0) {
    out.push_back({range_of(at(pa, a.size() - suffix), end_at(pa, a.size())),
                   range_of(at(pb, b.size() - suffix), end_at(pb, b.size())),
                   TextOperation::Identical});
  }
  return out;
}

}  // namespace

}  // namespace diff::text
