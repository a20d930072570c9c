/*
 * Checks row splitting, the search for changed trailing runs, the removal of entries that repeat
 * them and the splice into a sorted list. Expected lists are written out in full, so the order of
 * entries is tested along with their ranges.
 */
#include "diff/text/trailing_whitespace.h"

#include <gtest/gtest.h>

#include <string>

#include "diff/text/range_match_test_printers.h"

namespace diff::text::trailing_whitespace {
namespace {

using render_options::RangeMatch;
using render_options::TextOperation;
using List = std::vector<RangeMatch>;

constexpr auto kId = TextOperation::Identical;
constexpr auto kUpd = TextOperation::Update;
constexpr auto kMove = TextOperation::Move;
constexpr auto kIns = TextOperation::Insert;
constexpr auto kDel = TextOperation::Delete;

RangeMatch m(std::size_t sl, std::size_t sc, std::size_t el, std::size_t ec, std::size_t dsl,
             std::size_t dsc, std::size_t del, std::size_t dec, TextOperation op) {
  return {{sl, sc, el, ec}, {dsl, dsc, del, dec}, op};
}

TEST(Rows, FinalLineFeedLeavesAnEmptyRow) {
  using V = std::vector<std::string_view>;
  EXPECT_EQ(rows(""), V{""});
  EXPECT_EQ(rows("a\r\nb\n"), (V{"a", "b", ""}));
  // One carriage return goes from each piece, also from the last one, which no line feed follows.
  EXPECT_EQ(rows("a\r\r\nb\r"), (V{"a\r", "b"}));
}

// Columns count bytes: the non-breaking space takes two in UTF-8, so with the plain space before
// it the last case's run spans columns 1 to 4.
TEST(ChangedTrailingWhitespace, Cases) {
  struct Case {
    const char* name;
    std::string before, after;
    List want_before, want_after;
  } cases[] = {
      {"spaces removed", "x = 1  \n", "x = 1\n", {m(0, 5, 0, 7, 0, 5, 0, 5, kDel)}, {}},
      {"tab for two spaces", "a\t\n", "a  \n", {m(0, 1, 0, 2, 0, 1, 0, 3, kDel)}, {m(0, 1, 0, 3, 0, 1, 0, 2, kIns)}},
      {"blank row emptied between unchanged rows", "a\n   \nb\n", "a\n\nb\n", {m(1, 0, 1, 3, 1, 0, 1, 0, kDel)}, {}},
      // Directly after an edited row the blank row is skipped.
      {"blank row after an edit", "a\nc\n   \nb\n", "a\nd\n\nb\n", {}, {}},
      {"carriage return is no trailing run", "a \r\nb\r\n", "a\r\nb\n", {m(0, 1, 0, 2, 0, 1, 0, 1, kDel)}, {}},
      {"unchanged runs", "a \nb\t\n", "a \nb\t\n", {}, {}},
      {"added spaces, non-breaking too", "k\n", "k \xc2\xa0\n", {}, {m(0, 1, 0, 4, 0, 1, 0, 1, kIns)}},
  };
  for (const auto& c : cases) {
    auto d = changed_trailing_whitespace(c.before, c.after);
    EXPECT_EQ(d.before, c.want_before) << c.name;
    EXPECT_EQ(d.after, c.want_after) << c.name;
  }
}

TEST(ChangedTrailingWhitespace, OverBudgetGivesNothing) {
  std::string before, after;
  // The spaces on the before rows take the call past its early return. The two sides' rows start
  // with different letters, so just the final empty rows could pair.
  for (int i = 0; i < 5001; ++i) before += "b" + std::to_string(i) + " \n";
  for (int i = 0; i < 5001; ++i) after += "a" + std::to_string(i) + "\n";
  auto d = changed_trailing_whitespace(before, after);
  EXPECT_TRUE(d.before.empty());
  EXPECT_TRUE(d.after.empty());
}

TEST(WithoutTrailingRuns, DropsExactTrailingRunsOnly) {
  // The first line's run is columns 2 to 4, without the carriage return. The second line has no
  // run, so its empty entry at column 2 tests the check for a non-empty range.
  const std::string text = "ab  \r\ncd\n";
  List list{m(0, 0, 0, 2, 0, 0, 0, 2, kId), m(0, 2, 0, 4, 0, 2, 0, 2, kDel),  // exact run: dropped
            m(0, 2, 0, 3, 0, 2, 0, 2, kIns),                                  // part of it: kept
            m(0, 2, 0, 4, 0, 2, 0, 2, kUpd),                                  // not Insert/Delete
            m(1, 2, 1, 2, 1, 2, 1, 2, kIns)};                                 // empty run: kept
  without_trailing_runs(list, text);
  EXPECT_EQ(list, (List{m(0, 0, 0, 2, 0, 0, 0, 2, kId), m(0, 2, 0, 3, 0, 2, 0, 2, kIns),
                        m(0, 2, 0, 4, 0, 2, 0, 2, kUpd), m(1, 2, 1, 2, 1, 2, 1, 2, kIns)}));
}

// The element covers its line feed too, so a part from 3:7 to 4:0 remains behind the run. Both
// parts keep the destination 3:0 to 4:0.
TEST(MergedByPosition, CutsAnIdenticalLineAroundTheRun) {
  const List list{m(2, 0, 3, 0, 2, 0, 3, 0, kId), m(3, 0, 4, 0, 3, 0, 4, 0, kId), m(4, 0, 5, 0, 4, 0, 5, 0, kId)};
  const List entries{m(3, 5, 3, 7, 3, 5, 3, 5, kDel)};
  EXPECT_EQ(merged_by_position(list, entries),
            (List{m(2, 0, 3, 0, 2, 0, 3, 0, kId), m(3, 0, 3, 5, 3, 0, 4, 0, kId), m(3, 5, 3, 7, 3, 5, 3, 5, kDel),
                  m(3, 7, 4, 0, 3, 0, 4, 0, kId), m(4, 0, 5, 0, 4, 0, 5, 0, kId)}));
}

TEST(MergedByPosition, EntriesOverMovesAndUpdatesAreDropped) {
  const List list{m(0, 0, 0, 4, 0, 0, 0, 4, kUpd), m(1, 0, 2, 0, 5, 0, 6, 0, kMove)};
  // The first entry reaches past the Update's end at column 4, yet it is dropped whole and not
  // trimmed to columns 4 to 6.
  const List entries{m(0, 3, 0, 6, 0, 3, 0, 3, kDel), m(1, 2, 1, 3, 5, 2, 5, 2, kDel)};
  EXPECT_EQ(merged_by_position(list, entries), list);
}

TEST(MergedByPosition, EntriesBetweenAndAfterElements) {
  // Entries that overlap nothing go where their start puts them.
  const List list{m(0, 0, 0, 2, 0, 0, 0, 2, kId), m(2, 0, 2, 1, 2, 0, 2, 1, kId)};
  const List entries{m(1, 1, 1, 3, 1, 1, 1, 1, kIns), m(3, 1, 3, 2, 3, 1, 3, 1, kIns)};
  EXPECT_EQ(merged_by_position(list, entries),
            (List{list[0], entries[0], list[1], entries[1]}));
}

}  // namespace
}  // namespace diff::text::trailing_whitespace
