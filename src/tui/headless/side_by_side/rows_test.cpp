#include "tui/headless/side_by_side/rows.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tui::headless::side_by_side {
namespace {

using diff::text::render_options::RangeMatch;
using diff::text::render_options::TextOperation;

// "b.a" per row: the before and after line numbers (1-based), "-" when absent.
std::string show(const std::vector<Row>& rows) {
  std::string out;
  for (const Row& r : rows) {
    out += r.before ? std::to_string(*r.before + 1) : "-";
    out += '.';
    out += r.after ? std::to_string(*r.after + 1) : "-";
    out += ' ';
  }
  return out;
}

TEST(SideBySideRows, FromAPatch) {
  // before a b c d e f g h, after a B c d X Y e g h
  const auto patch = osc1717::Patch::parse("@@ -2 +2 @@\n-b\n+B\n@@ -4,0 +5,2 @@\n+X\n+Y\n@@ -6 +7,0 @@\n-f\n");
  ASSERT_TRUE(patch);
  EXPECT_EQ(show(rows_from_patch(*patch, 8, 9)), "1.1 2.2 3.3 4.4 -.5 -.6 5.7 6.- 7.8 8.9 ");
  // Changed runs of different lengths stand top-aligned.
  const auto uneven = osc1717::Patch::parse("@@ -2,3 +2 @@\n@@ -7 +5,0 @@\n");
  ASSERT_TRUE(uneven);
  EXPECT_EQ(show(rows_from_patch(*uneven, 7, 5)), "1.1 2.2 3.- 4.- 5.3 6.4 7.- -.5 ");
}

TEST(SideBySideRows, FromAnchors) {
  const std::vector<std::string_view> before = {"b1", "b2", "b3", "b4", "b5", "b6"};
  const std::vector<std::string_view> after = {"a1", "a2", "a3", "a4", "a5"};
  const std::vector<std::pair<std::size_t, std::size_t>> anchors = {{0, 0}, {2, 3}, {4, 4}};
  EXPECT_EQ(show(rows_from_anchors(anchors, before, after)), "1.1 2.- -.2 -.3 3.4 4.- 5.5 6.- ");
  EXPECT_EQ(show(rows_from_anchors({}, std::span(before).first(2), std::span(after).first(1))), "1.- 2.- -.1 ");
}

// Between anchors, lines equal on both sides share a row, as a line diff
// pairs them; the rest stand alone, before lines first.
TEST(SideBySideRows, EqualLinesInsideAGapShareARow) {
  struct Case {
    const char* name;
    std::vector<std::string_view> before, after;
    std::vector<std::pair<std::size_t, std::size_t>> anchors;
    const char* rows;
  };
  const Case cases[] = {
      {"blank lines around a changed one", {"x", "", "old", "", "y"}, {"x", "", "new", "", "y"},
       {{0, 0}, {4, 4}}, "1.1 2.2 3.- -.3 4.4 5.5 "},
      {"a closing line after an insertion", {"f()", "old", "}", "g()"}, {"f()", "new", "more", "}", "g()"},
       {{0, 0}, {3, 4}}, "1.1 2.- -.2 -.3 3.4 4.5 "},
      {"no anchors at all", {"a", "b"}, {"b"}, {}, "1.- 2.1 "},
      {"after the last anchor", {"a", "x", ""}, {"a", "y", ""}, {{0, 0}}, "1.1 2.- -.2 3.3 "},
  };
  for (const Case& c : cases) EXPECT_EQ(show(rows_from_anchors(c.anchors, c.before, c.after)), c.rows) << c.name;
}

TEST(SideBySideRows, PairsFromRanges) {
  const std::vector<RangeMatch> before = {
      {{0, 0, 2, 0}, {0, 0, 2, 0}, TextOperation::Identical},  // rows 0 and 1
      {{3, 2, 3, 2}, {9, 0, 9, 1}, TextOperation::Update},     // empty: skipped
      {{4, 0, 5, 3}, {7, 0, 7, 9}, TextOperation::Move},       // clamped to row 7
      {{6, 0, 6, 1}, {1, 0, 1, 1}, TextOperation::Insert},     // not a pairing
  };
  const std::vector<RangeMatch> after = {
      {{1, 0, 1, 4}, {1, 0, 1, 4}, TextOperation::Identical},
  };
  const std::vector<LinePair> expected = {{0, 0, 1}, {1, 1, 2}, {4, 7, 1}, {5, 7, 1}};
  EXPECT_EQ(pairs_from_ranges(before, after, 8, 8), expected);
}

}  // namespace
}  // namespace tui::headless::side_by_side
