/*
 * Compares the two range lists of class_list_diff with written-out dumps. A dump line gives the
 * operation, the range on its own side, the quoted word and the destination on the other side, so
 * the lists are also checked for pointing at each other. A separate test checks that ranges cover
 * words alone, whatever separates them.
 */
#include "diff/text/class_list_diff.h"

#include <gtest/gtest.h>

#include "diff/text/ranges_test_util.h"

namespace diff::text::plain_text_diff {
namespace {

using render_options::RenderOptions;

struct Case {
  std::string name, before, after;
  std::string before_dump, after_dump;
};

TEST(ClassListDiff, Cases) {
  // A Delete or Insert has an empty destination right after the preceding matched word: with
  // "large" gone that is 0:7-0:7, the end of "btn big". Columns alone do not make a Move: in the
  // last case "c" is Move at 0:4-0:5 on both sides, while in the second "a" stays Identical going
  // from column 0 to 2.
  const Case cases[] = {
      {"equal lists", "btn primary", "btn primary",
       "Identical 0:0-0:3 \"btn\" -> 0:0-0:3\nIdentical 0:4-0:11 \"primary\" -> 0:4-0:11\n",
       "Identical 0:0-0:3 \"btn\" -> 0:0-0:3\nIdentical 0:4-0:11 \"primary\" -> 0:4-0:11\n"},
      {"one word moved to the front", "a b c", "c a b",
       "Identical 0:0-0:1 \"a\" -> 0:2-0:3\nIdentical 0:2-0:3 \"b\" -> 0:4-0:5\n"
       "Move 0:4-0:5 \"c\" -> 0:0-0:1\n",
       "Move 0:0-0:1 \"c\" -> 0:4-0:5\nIdentical 0:2-0:3 \"a\" -> 0:0-0:1\n"
       "Identical 0:4-0:5 \"b\" -> 0:2-0:3\n"},
      {"a class removed from the end", "btn big large", "btn big",
       "Identical 0:0-0:3 \"btn\" -> 0:0-0:3\nIdentical 0:4-0:7 \"big\" -> 0:4-0:7\n"
       "Delete 0:8-0:13 \"large\" -> 0:7-0:7\n",
       "Identical 0:0-0:3 \"btn\" -> 0:0-0:3\nIdentical 0:4-0:7 \"big\" -> 0:4-0:7\n"},
      {"an empty list", "", "x  y",
       "",
       "Insert 0:0-0:1 \"x\" -> 0:0-0:0\nInsert 0:3-0:4 \"y\" -> 0:0-0:0\n"},
      {"words in the changed stretch are displaced", "a b c d", "a x c y",
       "Identical 0:0-0:1 \"a\" -> 0:0-0:1\nDelete 0:2-0:3 \"b\" -> 0:1-0:1\n"
       "Move 0:4-0:5 \"c\" -> 0:4-0:5\nDelete 0:6-0:7 \"d\" -> 0:5-0:5\n",
       "Identical 0:0-0:1 \"a\" -> 0:0-0:1\nInsert 0:2-0:3 \"x\" -> 0:1-0:1\n"
       "Move 0:4-0:5 \"c\" -> 0:4-0:5\nInsert 0:6-0:7 \"y\" -> 0:5-0:5\n"},
  };
  for (const Case& c : cases) {
    const TextDiff out = class_list_diff(c.before, c.after, RenderOptions{});
    EXPECT_EQ(testing::dump(out.before, c.before), c.before_dump) << c.name;
    EXPECT_EQ(testing::dump(out.after, c.after), c.after_dump) << c.name;
  }
}

TEST(ClassListDiff, BlanksAndLineFeedsAreNeverPainted) {
  const std::string before = "a  b\n c", after = "a b\n\n\tc";
  const TextDiff out = class_list_diff(before, after, RenderOptions{});
  for (const auto& [list, text] : {std::pair{out.before, before}, std::pair{out.after, after}}) {
    ASSERT_EQ(list.size(), 3u);
    for (const auto& m : list) {
      EXPECT_EQ(m.source.start_line, 0u);
      // The words are one byte long, so width 1 and a non-blank first byte show that no separator
      // is covered.
      EXPECT_EQ(m.source.end_column - m.source.start_column, 1u);
      EXPECT_EQ(std::string_view(" \n\t").find(text[m.source.start_column]), std::string_view::npos);
      EXPECT_EQ(m.operation, render_options::TextOperation::Identical);
    }
  }
  // A line feed is one more byte, not a new row: in this text "c" is byte 6, hence column 6 of row
  // 0.
  EXPECT_EQ(out.after[2].source, (text_range::TextRange{0, 6, 0, 7}));
}

TEST(ClassListDiff, TwoWordsSwapped) {
  // One word aligns, the other moves across it: both are painted moved.
  const TextDiff out = class_list_diff("a b", "b a", RenderOptions::minimal());
  ASSERT_EQ(out.before.size(), 2u);
  ASSERT_EQ(out.after.size(), 2u);
  for (const auto& list : {out.before, out.after}) {
    for (const auto& m : list) EXPECT_EQ(m.operation, render_options::TextOperation::Move);
  }
  EXPECT_EQ(out.before[0].destination, (text_range::TextRange{0, 2, 0, 3}));
}

}  // namespace
}  // namespace diff::text::plain_text_diff
