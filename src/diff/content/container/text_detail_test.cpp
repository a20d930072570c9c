/*
 * Pins down the numbers text_detail reports and the labels its verdicts lead to. A table covers
 * the whitespace and word classes, a second one the listed lines, and random short texts check
 * that the listing and counting modes agree. The rest tests the bounds: lines kept, bytes kept of
 * each, and the edit limit.
 */
#include "diff/content/container/text_detail.h"

#include <gtest/gtest.h>

namespace diff::content::container {
namespace {

TEST(TextDetail, CountsClassesAndVerdicts) {
  struct Case {
    const char* what;
    const char* before;
    const char* after;
    std::uint64_t before_lines, after_lines, removed, added;
    std::optional<Whitespace> whitespace;
    bool words_kept;
    const char* label;
  };
  // The rows reach each outcome of the text verdict. In the first, 3 changed lines are within the
  // half of 3.5, hence "edited". In "rewritten with the same words" all 4 lines change, past the
  // half of 2, but the words survive. The line-endings row has equal lines, so the detail returns
  // early and words_kept stays false although the words are the same.
  const Case cases[] = {
      {"one line lost, two gained", "a\nb\nc\n", "a\nB\nc\nd\n", 3, 4, 1, 2, std::nullopt, false,
       "edited"},
      {"line endings only", "a\r\nb\r\n", "a\nb", 2, 2, 0, 0, std::nullopt, false, "identical"},
      {"trailing spaces and blank lines", "a\nb\n", "a  \nb\t\n\n\n", 2, 4, 2, 4,
       Whitespace::Trailing, true, "whitespace"},
      {"indentation", "if x:\ny\n", "if x:\n    y\n", 2, 2, 1, 1, Whitespace::Anywhere, true,
       "formatting"},
      {"rewritten with the same words", "one two\nthree four\n", "four three\ntwo one\n", 2, 2, 2,
       2, std::nullopt, true, "rewritten"},
      {"replaced", "alpha\nbeta\n", "gamma\ndelta\n", 2, 2, 2, 2, std::nullopt, false, "replaced"},
      {"empty before", "", "new\n", 0, 1, 0, 1, std::nullopt, false, "replaced"},
  };
  for (const Case& c : cases) {
    const TextDetail d = text_detail(c.before, c.after);
    EXPECT_EQ(d.before_lines, c.before_lines) << c.what;
    EXPECT_EQ(d.after_lines, c.after_lines) << c.what;
    EXPECT_EQ(d.removed, c.removed) << c.what;
    EXPECT_EQ(d.added, c.added) << c.what;
    EXPECT_EQ(d.whitespace, c.whitespace) << c.what;
    EXPECT_EQ(d.words_kept, c.words_kept) << c.what;
    EXPECT_EQ(verdict(d).label_in(VerdictContext::Text), c.label) << c.what;
  }
}

TEST(TextDetail, ListedLinesAreTheCountedOnes) {
  struct Case {
    const char* before;
    const char* after;
    std::vector<ChangedLine> lines;
  };
  // In the first case "keep", "keep too" and "tail" match, which leaves two gaps: the old lines
  // against "new 1", and "more" at the end. In the swapped case only "b" is matched, so "a" is
  // listed as both removed and added.
  const Case cases[] = {
      {"keep\nold 1\nold 2\nkeep too\ntail\n", "keep\nnew 1\nkeep too\ntail\nmore\n",
       {{'-', "old 1"}, {'-', "old 2"}, {'+', "new 1"}, {'+', "more"}}},
      // A change that only adds within a line is still that line's change.
      {"keep\nx = 1;\n", "keep\nx = 12;\n", {{'-', "x = 1;"}, {'+', "x = 12;"}}},
      {"a\nb\n", "b\na\n", {{'-', "a"}, {'+', "a"}}},
      {"", "new\n", {{'+', "new"}}},
      {"gone\n", "", {{'-', "gone"}}},
  };
  for (const Case& c : cases) {
    const TextDetail d = text_detail(c.before, c.after, Lines::Listed);
    EXPECT_EQ(d.lines, c.lines) << c.before << " -> " << c.after;
    EXPECT_TRUE(text_detail(c.before, c.after).lines.empty()) << "only a listing keeps lines";
  }
  // Random texts: every listed line is counted and every counted line listed.
  std::uint32_t seed = 7;
  // A fixed seed and wrapping unsigned arithmetic give the same texts on every run.
  auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  for (int round = 0; round < 300; ++round) {
    std::string before, after;
    // At most five lines a side, so at most ten changed lines: exactly kListedLines, and the cap
    // never hides one. Raising the line count without the cap would break the equalities below.
    // Four letters make shared and repeated lines common.
    for (std::uint32_t i = next() % 6; i-- > 0;) before += std::string(1, char('a' + next() % 4)) + "\n";
    for (std::uint32_t i = next() % 6; i-- > 0;) after += std::string(1, char('a' + next() % 4)) + "\n";
    const TextDetail listed = text_detail(before, after, Lines::Listed);
    const TextDetail counted = text_detail(before, after);
    std::uint64_t minus = 0, plus = 0;
    for (const ChangedLine& line : listed.lines) ++(line.sign == '-' ? minus : plus);
    EXPECT_EQ(minus, counted.removed) << before << " -> " << after;
    EXPECT_EQ(plus, counted.added) << before << " -> " << after;
    EXPECT_EQ(listed.removed, counted.removed);
    EXPECT_EQ(listed.added, counted.added);
  }
}

TEST(TextDetail, ListedLinesAreBounded) {
  // A long run of zeros, as a decompressed bomb holds, against one line.
  const std::string zeros(4 << 20, '\0');
  const TextDetail d = text_detail(zeros, "x\n", Lines::Listed);
  ASSERT_EQ(d.lines.size(), 2u);
  EXPECT_EQ(d.lines[0], (ChangedLine{'-', std::string(kListedLineBytes, '\0'), (4u << 20) - kListedLineBytes}));
  EXPECT_EQ(d.lines[1], (ChangedLine{'+', "x", 0}));

  std::string many;
  for (int i = 0; i < 50; ++i) many += "line " + std::to_string(i) + "\n";
  const TextDetail m = text_detail("", many, Lines::Listed);
  EXPECT_EQ(m.added, 50u);
  ASSERT_EQ(m.lines.size(), kListedLines);
  // All 50 lines are counted but only the first ten, numbered from 0, are listed.
  EXPECT_EQ(m.lines.back().text, "line 9");

  // A cut falls before a character, never inside it.
  const std::string wide = std::string(kListedLineBytes - 1, 'a') + "\xc3\xa9";
  EXPECT_EQ(text_detail(wide, "", Lines::Listed).lines[0].text, std::string(kListedLineBytes - 1, 'a'));
}

// No line is shared, so an alignment would need 12000 edits, more than kTextEditLimit, and the
// counts stay at the full line totals.
TEST(TextDetail, PastTheEditLimitEveryLineCounts) {
  std::string before, after;
  for (int i = 0; i < 6000; ++i) {
    before += "b" + std::to_string(i) + "\n";
    after += "a" + std::to_string(i) + "\n";
  }
  const TextDetail d = text_detail(before, after);
  EXPECT_EQ(d.removed, 6000u);
  EXPECT_EQ(d.added, 6000u);
}

}  // namespace
}  // namespace diff::content::container
