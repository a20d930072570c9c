/*
 * Checks hashing, shared affixes, line diffs and token diffs against worked examples, then runs
 * random texts for which only the structure of the result is tested. Expected ranges are mostly
 * built with m and compared as whole lists, so order, merging and destinations count as much as
 * the operations. Rows and columns are zero-based, columns count bytes, and range ends are
 * exclusive. The tests share no state and can run in any order.
 */
#include "diff/text/plain_text_diff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "diff/text/range_match_test_printers.h"

namespace diff::text::plain_text_diff {
namespace {

using render_options::RangeMatch;
using render_options::TextOperation;
using List = std::vector<RangeMatch>;

constexpr auto kId = TextOperation::Identical;
constexpr auto kUpd = TextOperation::Update;
constexpr auto kIns = TextOperation::Insert;
constexpr auto kDel = TextOperation::Delete;

// The first four numbers are the source range and the next four the destination, both as start
// line, start column, end line, end column. In a list for the after text the source therefore lies
// in the after text.
RangeMatch m(std::size_t sl, std::size_t sc, std::size_t el, std::size_t ec, std::size_t dsl,
             std::size_t dsc, std::size_t del, std::size_t dec, TextOperation op) {
  return {{sl, sc, el, ec}, {dsl, dsc, del, dec}, op};
}

// The running number makes the lines differ from one another, so none can match inside its own
// text: ("q", 3) gives q0, q1 and q2, each with a line feed.
std::string numbered_lines(const std::string& stem, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += stem + std::to_string(i) + "\n";
  return out;
}

TEST(HashLines, EqualStringsOnly) {
  std::vector<std::string_view> lines{"", "a", "ab", "abcd", "abcdefgh", "abcdefghijklmnopq",
                                      "abcdefghijklmnopqrstuvwxyz0123456789", "b", "abce"};
  auto keys = hash_lines(lines);
  ASSERT_EQ(keys.size(), lines.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    for (std::size_t j = i + 1; j < keys.size(); ++j) EXPECT_NE(keys[i], keys[j]) << i << " " << j;
  }
  // The copy lives in a buffer of its own, so equal keys show that the key depends on the bytes
  // and not on their address.
  std::string copy(lines[6]);
  EXPECT_EQ(hash_string(copy), keys[6]);
  // Long strings differing only in one middle chunk or only at the end.
  std::string x(100, 'x'), y = x, z = x;
  y[40] = 'y';
  z[99] = 'z';
  EXPECT_NE(hash_string(x), hash_string(y));
  EXPECT_NE(hash_string(x), hash_string(z));
}

TEST(SharedAffix, HalfOfTheLongerLine) {
  struct Case {
    std::string_view x, y;
    std::optional<std::pair<std::size_t, std::size_t>> want;
  } cases[] = {
      {"abc", "abXc", std::pair{2, 1}},
      {"foo(1)", "foo(2)", std::pair{4, 1}},
      {"abc", "xyz", std::nullopt},
      {"same", "same", std::nullopt},  // equal lines are no pair
      {"", "", std::nullopt},
      {"ab", "abcd", std::pair{2, 0}},    // exactly half
      {"ab", "abcde", std::nullopt},      // below half
      {"aXXb", "aYYb", std::pair{1, 1}},  // exactly half
      // Character-wise: é and è share their first byte, which is no character.
      {"xy\xc3\xa9", "xy\xc3\xa8", std::pair{2, 0}},
  };
  // The threshold is measured on the longer line: "ab" against "abcd" shares 2 of 4 bytes and
  // passes, while 2 of 5 against "abcde" does not.
  for (const auto& c : cases) EXPECT_EQ(shared_affix(c.x, c.y), c.want) << c.x << " / " << c.y;
}

TEST(PlainTextLineDiff, IdenticalTexts) {
  auto d = plain_text_line_diff("a\nb\n", "a\nb\n");
  const List want{m(0, 0, 1, 0, 0, 0, 1, 0, kId), m(1, 0, 2, 0, 1, 0, 2, 0, kId)};
  EXPECT_EQ(d.before, want);
  EXPECT_EQ(d.after, want);
}

// Whole rows end at column 0 of the next row, even for a last line without a line feed: "abc" ends
// at (1, 0). Pieces of a paired line end at their own column instead, as ")" in "foo(1)" does at
// (0, 6), which leaves the line feed uncovered. A change that exists on one side only is still an
// Update on both: the X of "abXc" spans columns 2 to 3 there and is zero-width at column 2 of
// "abc".
TEST(PlainTextLineDiff, Cases) {
  struct Case {
    const char* name;
    std::string before, after;
    List want_before, want_after;
  } cases[] = {
      {"changed argument", "foo(1)\n", "foo(2)\n",
       {m(0, 0, 0, 4, 0, 0, 0, 4, kId), m(0, 4, 0, 5, 0, 4, 0, 5, kUpd), m(0, 5, 0, 6, 0, 5, 0, 6, kId)},
       {m(0, 0, 0, 4, 0, 0, 0, 4, kId), m(0, 4, 0, 5, 0, 4, 0, 5, kUpd), m(0, 5, 0, 6, 0, 5, 0, 6, kId)}},
      {"no shared affix", "abc", "xyz", {m(0, 0, 1, 0, 0, 0, 0, 0, kDel)}, {m(0, 0, 1, 0, 0, 0, 0, 0, kIns)}},
      {"inserted character", "abc\n", "abXc\n",
       {m(0, 0, 0, 2, 0, 0, 0, 2, kId), m(0, 2, 0, 2, 0, 2, 0, 3, kUpd), m(0, 2, 0, 3, 0, 3, 0, 4, kId)},
       {m(0, 0, 0, 2, 0, 0, 0, 2, kId), m(0, 2, 0, 3, 0, 2, 0, 2, kUpd), m(0, 3, 0, 4, 0, 2, 0, 3, kId)}},
      {"trailing blanks only", "x = 1  \ny\n", "x = 1\ny\n",
       {m(0, 0, 0, 5, 0, 0, 1, 0, kId), m(0, 5, 0, 7, 0, 5, 0, 5, kDel), m(0, 7, 1, 0, 0, 0, 1, 0, kId),
        m(1, 0, 2, 0, 1, 0, 2, 0, kId)},
       {m(0, 0, 1, 0, 0, 0, 1, 0, kId), m(1, 0, 2, 0, 1, 0, 2, 0, kId)}},
      {"empty before", "", "a\nb\nc\n", {}, {m(0, 0, 3, 0, 0, 0, 0, 0, kIns)}},
      {"empty after", "a\nb", "", {m(0, 0, 2, 0, 0, 0, 0, 0, kDel)}, {}},
      {"carriage returns", "a\r\nb\r\n", "a\nb\n",
       {m(0, 0, 1, 0, 0, 0, 1, 0, kId), m(1, 0, 2, 0, 1, 0, 2, 0, kId)},
       {m(0, 0, 1, 0, 0, 0, 1, 0, kId), m(1, 0, 2, 0, 1, 0, 2, 0, kId)}},
      // Deleted and inserted rows of one gap point at the gap's start on the
      // other side, wherever they lie in it.
      {"gap runs", "keep\nold one\nzzz\nkeep2\n", "keep\nqqqqqqqq\nkeep2\n",
       {m(0, 0, 1, 0, 0, 0, 1, 0, kId), m(1, 0, 3, 0, 1, 0, 1, 0, kDel), m(3, 0, 4, 0, 2, 0, 3, 0, kId)},
       {m(0, 0, 1, 0, 0, 0, 1, 0, kId), m(1, 0, 2, 0, 1, 0, 1, 0, kIns), m(2, 0, 3, 0, 3, 0, 4, 0, kId)}},
  };
  for (const auto& c : cases) {
    auto d = plain_text_line_diff(c.before, c.after);
    EXPECT_EQ(d.before, c.want_before) << c.name;
    EXPECT_EQ(d.after, c.want_after) << c.name;
  }
}

TEST(PlainTextLineDiff, LookAheadOfSixteenRows) {
  // The modified line is paired across 16 inserted rows, not across 17.
  for (int inserted : {16, 17}) {
    const std::string before = "common\nvalue = compute(1)\n";
    const std::string after = "common\n" + numbered_lines("q", inserted) + "value = compute(2)\n";
    auto d = plain_text_line_diff(before, after);
    // The value line follows row 0 and the inserted rows, so it stands on row 17 after 16
    // insertions and on row 18 after 17.
    const std::size_t last = 1 + static_cast<std::size_t>(inserted);
    if (inserted == 16) {
      EXPECT_EQ(d.before, (List{m(0, 0, 1, 0, 0, 0, 1, 0, kId), m(1, 0, 1, 16, last, 0, last, 16, kId),
                                m(1, 16, 1, 17, last, 16, last, 17, kUpd), m(1, 17, 1, 18, last, 17, last, 18, kId)}));
      // Five entries are the common row, one run of inserted rows and the three pieces of the
      // paired line. The size is asserted first because the next check indexes the list.
      ASSERT_EQ(d.after.size(), 5u);
      EXPECT_EQ(d.after[1], m(1, 0, last, 0, 1, 0, 1, 0, kIns));
    } else {
      // Without a pair the old value line is a plain Delete, and the new one joins the inserted
      // rows in a single Insert of 18 rows.
      EXPECT_EQ(d.before, (List{m(0, 0, 1, 0, 0, 0, 1, 0, kId), m(1, 0, 2, 0, 1, 0, 1, 0, kDel)}));
      EXPECT_EQ(d.after, (List{m(0, 0, 1, 0, 0, 0, 1, 0, kId), m(1, 0, last + 1, 0, 1, 0, 1, 0, kIns)}));
    }
  }
}

TEST(PlainTextLineDiff, LookAheadOverDeletedRows) {
  const std::string before = "common\n" + numbered_lines("q", 3) + "value = compute(1)\n";
  const std::string after = "common\nvalue = compute(2)\n";
  auto d = plain_text_line_diff(before, after);
  // The three q rows fill rows 1 to 3, so the value line is paired from row 4 to row 1. The Delete
  // before it points at row 1, column 0, where the gap starts in the after text.
  EXPECT_EQ(d.before, (List{m(0, 0, 1, 0, 0, 0, 1, 0, kId), m(1, 0, 4, 0, 1, 0, 1, 0, kDel),
                            m(4, 0, 4, 16, 1, 0, 1, 16, kId), m(4, 16, 4, 17, 1, 16, 1, 17, kUpd),
                            m(4, 17, 4, 18, 1, 17, 1, 18, kId)}));
}

TEST(PlainTextLineDiff, OverBudgetPaintsWholeTexts) {
  // Only "a" is common, so the alignment needs two deletions and two insertions. A budget of 3 is
  // too small, and then even the common row is painted as deleted and inserted.
  auto d = plain_text_line_diff_with_max_edit("a\nb\nc\n", "a\nx\ny\n", 3);
  EXPECT_EQ(d.before, (List{m(0, 0, 3, 0, 0, 0, 0, 0, kDel)}));
  EXPECT_EQ(d.after, (List{m(0, 0, 3, 0, 0, 0, 0, 0, kIns)}));
  // At the budget it succeeds.
  auto within = plain_text_line_diff_with_max_edit("a\nb\nc\n", "a\nx\ny\n", 4);
  // A budget equal to the 4 edits needed is enough, which shows in the first row being matched
  // again.
  EXPECT_EQ(within.before.front().operation, kId);
  // The default budget: 10001 line edits give up, trailing blanks and all.
  const std::string before = numbered_lines("before  ", 5001);
  const std::string after = numbered_lines("after ", 5000);
  // No line occurs in both texts, so all 5001 old lines are deleted and all 5000 new ones
  // inserted, one edit more than kMaxEdit.
  auto big = plain_text_line_diff(before, after);
  EXPECT_EQ(big.before, (List{m(0, 0, 5001, 0, 0, 0, 0, 0, kDel)}));
  EXPECT_EQ(big.after, (List{m(0, 0, 5000, 0, 0, 0, 0, 0, kIns)}));
}

TEST(Tokens, WordsBlanksAndSingles) {
  using T = std::vector<Token>;
  // Empty text has no tokens, not one empty token.
  EXPECT_EQ(tokens(""), T{});
  // Offsets count bytes, and a run of blanks stays one token, here 5 to 7, while "+" and "=" are
  // split although they stand side by side.
  EXPECT_EQ(tokens("foo_1  +=x"), (T{{0, 5}, {5, 7}, {7, 8}, {8, 9}, {9, 10}}));
  // Letters and digits of any script are word characters; U+00A0 is blank.
  EXPECT_EQ(tokens("caf\xc3\xa9\xc2\xa0\xd9\xa3!"), (T{{0, 5}, {5, 7}, {7, 9}, {9, 10}}));
}

// Updates are narrowed inside the word, so foo against fox changes only column 2 to 3. Sites are
// counted more coarsely than ranges: the two edits of "foo bar" have only a blank between them and
// make one site, while the unchanged word bar keeps those of "foo bar qux" apart as two.
TEST(TokenDiff, Cases) {
  struct Case {
    const char* before;
    const char* after;
    std::size_t sites;
    List changed_before, changed_after;  // entries other than Identical
  } cases[] = {
      {"a.b.c", "a.x.c", 1, {m(0, 2, 0, 3, 0, 2, 0, 3, kUpd)}, {m(0, 2, 0, 3, 0, 2, 0, 3, kUpd)}},
      {"foo bar", "fox baz", 1,
       {m(0, 2, 0, 3, 0, 2, 0, 3, kUpd), m(0, 6, 0, 7, 0, 6, 0, 7, kUpd)},
       {m(0, 2, 0, 3, 0, 2, 0, 3, kUpd), m(0, 6, 0, 7, 0, 6, 0, 7, kUpd)}},
      {"foo bar qux", "fox bar quz", 2,
       {m(0, 2, 0, 3, 0, 2, 0, 3, kUpd), m(0, 10, 0, 11, 0, 10, 0, 11, kUpd)},
       {m(0, 2, 0, 3, 0, 2, 0, 3, kUpd), m(0, 10, 0, 11, 0, 10, 0, 11, kUpd)}},
      {"", "", 0, {}, {}},
      // A blank gap against a word is a Delete and an Insert, never an Update.
      {"a  b", "a-b", 1, {m(0, 1, 0, 3, 0, 1, 0, 1, kDel)}, {m(0, 1, 0, 2, 0, 1, 0, 1, kIns)}},
  };
  for (const auto& c : cases) {
    auto d = token_diff(c.before, c.after);
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->change_sites, c.sites) << c.before;
    // Identical entries are dropped so that the cases do not depend on how unchanged text is
    // divided into ranges.
    auto changed = [](const List& list) {
      List out;
      for (const auto& e : list) {
        if (e.operation != kId) out.push_back(e);
      }
      return out;
    };
    EXPECT_EQ(changed(d->before), c.changed_before) << c.before;
    EXPECT_EQ(changed(d->after), c.changed_after) << c.before;
  }
}

TEST(TokenDiff, InsertedWordWithoutDelete) {
  auto d = token_diff("hello world", "hello there world");
  ASSERT_TRUE(d.has_value());
  EXPECT_EQ(d->change_sites, 1u);
  // A pure insertion must leave no mark in the before list, not even a zero-width one.
  for (const auto& e : d->before) EXPECT_EQ(e.operation, kId);
  List inserts;
  for (const auto& e : d->after) {
    if (e.operation != kId) inserts.push_back(e);
  }
  ASSERT_EQ(inserts.size(), 1u);
  EXPECT_EQ(inserts[0].operation, kIns);
  // The word and one blank, on either side of it.
  EXPECT_EQ(inserts[0].source.end_column - inserts[0].source.start_column, 6u);
  // Before and after lists tile their texts.
  std::size_t column = 0;
  // Each entry has to start where the one before it ended. The text is a single row, so comparing
  // columns is enough, and the final 17 is its full length.
  for (const auto& e : d->after) {
    EXPECT_EQ(e.source.start_column, column);
    column = e.source.end_column;
  }
  EXPECT_EQ(column, 17u);
}

TEST(TextLayerDiff, LineFeedTakesTheLineDiff) {
  EXPECT_EQ(text_layer_diff("a b\n", "a c\n"), plain_text_line_diff("a b\n", "a c\n"));
  // One line feed in either text is enough to choose the line diff; here only the after text has
  // one.
  EXPECT_EQ(text_layer_diff("a b", "a\nc"), plain_text_line_diff("a b", "a\nc"));
  auto tokens_only = token_diff("a b", "a c");
  ASSERT_TRUE(tokens_only.has_value());
  auto layer = text_layer_diff("a b", "a c");
  EXPECT_EQ(layer.before, tokens_only->before);
  EXPECT_EQ(layer.after, tokens_only->after);
}

}  // namespace
}  // namespace diff::text::plain_text_diff

namespace diff::text::plain_text_diff {
namespace {

// Byte offset of a (line, column) position; the text's length for the
// position after its last line.
std::size_t offset_of(std::string_view text, std::size_t line, std::size_t column) {
  std::size_t start = 0;
  for (std::size_t l = 0; l < line; ++l) {
    const std::size_t lf = text.find('\n', start);
    // A whole-row range may end on a row the text does not have, such as (1, 0) for "abc", and
    // that has to count as the end of the text.
    if (lf == std::string_view::npos) return text.size();
    start = lf + 1;
  }
  return std::min(start + column, text.size());
}

// One side's list is ordered, its entries do not overlap, it leaves only
// line ends uncovered, and it holds no operation of the other side.
void expect_tiles(std::string_view text, const List& list, TextOperation foreign) {
  std::vector<bool> covered(text.size(), false);
  std::size_t previous_end = 0;
  for (const auto& e : list) {
    EXPECT_NE(e.operation, foreign);
    const std::size_t start = offset_of(text, e.source.start_line, e.source.start_column);
    const std::size_t end = offset_of(text, e.source.end_line, e.source.end_column);
    // Touching and zero-width entries are allowed, so an Update with nothing on this side does not
    // break the order.
    EXPECT_LE(previous_end, start);
    EXPECT_LE(start, end);
    // offset_of never returns more than the text's size, so the index stays inside covered.
    for (std::size_t i = start; i < end; ++i) covered[i] = true;
    previous_end = std::max(previous_end, end);
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!covered[i]) {
      EXPECT_TRUE(text[i] == '\n' || text[i] == '\r') << "byte " << i << " of\n" << text;
    }
  }
}

TEST(PlainTextLineDiff, ListsTileTheirTexts) {
  // Lines from a small stock, with trailing blanks and line ends varied, so
  // that gaps pair, trailing runs cut identical lines and blank rows repeat.
  const char* stock[] = {"alpha = 1", "alpha = 2", "beta(x)", "beta(y, z)", "", "}", "gamma"};
  // Half of the entries are empty, so about half of the lines carry no trailing blanks and can
  // match exactly.
  const char* tails[] = {"", "", "", " ", "\t", "  "};
  // The fixed seed and plain remainders, instead of library distributions, give the same texts in
  // every run, so a failing round can be repeated.
  std::mt19937_64 rng(5);
  auto random_text = [&] {
    std::string out;
    const std::size_t lines = rng() % 12;
    for (std::size_t i = 0; i < lines; ++i) {
      out += stock[rng() % std::size(stock)];
      out += tails[rng() % std::size(tails)];
      out += rng() % 8 == 0 ? "\r\n" : "\n";
    }
    // This removes only the last byte: a text ending in "\n" loses its final line feed, and one
    // ending in "\r\n" keeps a lone carriage return.
    if (!out.empty() && rng() % 4 == 0) out.pop_back();
    return out;
  };
  for (int round = 0; round < 400; ++round) {
    const std::string before = random_text();
    const std::string after = random_text();
    const TextDiff d = plain_text_line_diff(before, after);
    // The texts are random, so a failure could not be understood without printing both of them.
    SCOPED_TRACE(before + "----\n" + after);
    expect_tiles(before, d.before, TextOperation::Insert);
    expect_tiles(after, d.after, TextOperation::Delete);
  }
}

}  // namespace
}  // namespace diff::text::plain_text_diff
