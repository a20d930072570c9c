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

TEST(TextDetail, ChangedLinesRemovedBeforeAddedInEachPlace) {
  const TextDetail d =
      text_detail("keep\nold 1\nold 2\nkeep too\ntail\n", "keep\nnew 1\nkeep too\ntail\nmore\n");
  EXPECT_EQ(d.lines, (std::vector<ChangedLine>{
                         {'-', "old 1"}, {'-', "old 2"}, {'+', "new 1"}, {'+', "more"}}));
}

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
