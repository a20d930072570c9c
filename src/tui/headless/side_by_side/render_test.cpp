/*
 * Checks the whole rendered text for small hand-made diffs. The helpers build one-line ranges and
 * session data, and `layout` calls render without annotation or patch, so that rows come from
 * ranges or node lines. The last test calls render itself to cover the patch and its records. Most
 * expected texts use width 52, the narrowest width tried here that is accepted.
 */
#include "tui/headless/side_by_side/render.h"

#include <gtest/gtest.h>

namespace tui::headless::side_by_side {
namespace {

using diff::text::render_options::RangeMatch;
using diff::text::render_options::TextOperation;

// Covers one row from column 0 to `end_column`, with the same columns on row `there` of the other
// side.
RangeMatch range(TextOperation op, std::size_t row, std::size_t end_column, std::size_t there) {
  return {{row, 0, row, end_column}, {there, 0, there, end_column}, op};
}

std::string sp(std::size_t n) { return std::string(n, ' '); }

actions::DiffSessionData data(std::string before, std::string after, std::vector<RangeMatch> before_ranges,
                              std::vector<RangeMatch> after_ranges) {
  actions::DiffSessionData d;
  d.before_path = "a.txt";
  d.after_path = "b.txt";
  d.before_contents = std::move(before);
  d.after_contents = std::move(after);
  d.before_ranges = std::move(before_ranges);
  d.after_ranges = std::move(after_ranges);
  return d;
}

// a b c against a B c, line 2 updated.
actions::DiffSessionData updated_pair() {
  return data("a\nb\nc\n", "a\nB\nc\n",
              {range(TextOperation::Identical, 0, 1, 0), range(TextOperation::Update, 1, 1, 1),
               range(TextOperation::Identical, 2, 1, 2)},
              {range(TextOperation::Identical, 0, 1, 0), range(TextOperation::Update, 1, 1, 1),
               range(TextOperation::Identical, 2, 1, 2)});
}

// Unless node lines are passed, the rows are chosen from the ranges in `d`.
std::optional<std::string> layout(const actions::DiffSessionData& d, Layout choice, std::size_t width,
                                  bool color = false, std::size_t context = 3,
                                  const alignment::NodeLines* node_lines = nullptr) {
  return render(d, color, context, nullptr, nullptr, node_lines, {choice, width});
}

// Fits width 52 only: 25 columns on the left, the divider, and 26 on the right, where the extra
// one is the space before each right cell.
const std::string kHeader = "── before: a.txt ────────┬─ after: b.txt ───────────\n";

TEST(SideBySideRender, MatchedLinesShareARow) {
  // Width 52: halves of 25, code columns of 20.
  EXPECT_EQ(layout(updated_pair(), Layout::SideBySide, 52),
            kHeader +                                   //
                "1    a" + sp(19) + "│ 1    a\n" +      //
                "2  ~ b" + sp(19) + "│ 2  ~ B\n" +      //
                "3    c" + sp(19) + "│ 3    c\n");
  const std::string colored = *layout(updated_pair(), Layout::SideBySide, 52, true);
  // Compares just the first row below the header. The offset works with colour on because the
  // header is written without escapes.
  EXPECT_EQ(colored.substr(kHeader.size(), colored.find('\n', kHeader.size()) + 1 - kHeader.size()),
            "\x1b[90m1 \x1b[0m   a" + sp(19) + "\x1b[90m│\x1b[0m \x1b[90m1 \x1b[0m   a\n");
}

// The explicit layout accepts 20 code columns and declines 19; the automatic one accepts 40, at
// width 92, and declines 39.
TEST(SideBySideRender, NarrowColumnsDecline) {
  EXPECT_EQ(layout(updated_pair(), Layout::SideBySide, 50), std::nullopt);  // code 19
  EXPECT_EQ(layout(updated_pair(), Layout::Auto, 90), std::nullopt);        // code 39
  EXPECT_TRUE(layout(updated_pair(), Layout::Auto, 92));
  EXPECT_EQ(layout(updated_pair(), Layout::Stacked, 200), std::nullopt);
  // Without a known width there is nothing to divide into columns, so even the explicit request
  // declines.
  EXPECT_EQ(render(updated_pair(), false, 3, nullptr, nullptr, nullptr, {Layout::SideBySide, std::nullopt}),
            std::nullopt);
}

TEST(SideBySideRender, AutoDeclinesWhenTooManyRowsWrap) {
  // Ten shown rows; code columns of 40 at width 94 (two gutter digits).
  std::string text;
  std::vector<RangeMatch> ranges;
  for (std::size_t i = 0; i < 10; ++i) {
    // Two lines are one column too wide for the 40 code columns, and the other eight fill them
    // exactly.
    text += std::string(i < 2 ? 41 : 40, 'x') + "\n";
    ranges.push_back(range(TextOperation::Update, i, 1, i));
  }
  const auto two_wide = data(text, text, ranges, ranges);
  EXPECT_EQ(layout(two_wide, Layout::Auto, 94), std::nullopt);  // 80% fit
  // The share of fitting rows matters to the automatic layout only, so an explicit request still
  // renders.
  EXPECT_TRUE(layout(two_wide, Layout::SideBySide, 94));
  // Shortens the first line to 40 columns. `two_wide` is not touched, as it was built from copies
  // of the text.
  text.replace(0, 1, "");  // now only one line is too wide: 90% fit
  EXPECT_TRUE(layout(data(text, text, ranges, ranges), Layout::Auto, 94));
}

TEST(SideBySideRender, LongLinesWrapInsideTheirColumn) {
  const auto d = data("abcdefghijklmnopqrstuvwxyz0123\n", "short\n",
                      {range(TextOperation::Update, 0, 30, 0)}, {range(TextOperation::Update, 0, 5, 0)});
  // The 30 characters split into 20 and 10, and the second left row is padded by 10 columns up to
  // the divider. The right side has no second row, so nothing follows the divider there.
  EXPECT_EQ(layout(d, Layout::SideBySide, 52),
            kHeader +                                              //
                "1  ~ abcdefghijklmnopqrst│ 1  ~ short\n" +         //
                "     uvwxyz0123" + sp(10) + "│\n");
}

TEST(SideBySideRender, MovedLinesCarryTheirTarget) {
  // m moved from the top to the bottom; x and y stay matched.
  const auto d = data("m\nx\ny\n", "x\ny\nm\n",
                      {range(TextOperation::Move, 0, 1, 2), range(TextOperation::Identical, 1, 1, 0),
                       range(TextOperation::Identical, 2, 1, 1)},
                      {range(TextOperation::Identical, 0, 1, 1), range(TextOperation::Identical, 1, 1, 2),
                       range(TextOperation::Move, 2, 1, 0)});
  alignment::NodeLines node_lines;
  // Only x and y are paired, as before row, after row and support. Each m therefore stands alone
  // in its row, which is the condition for getting a move tag.
  node_lines.line_pairs = {{1, 0, 1}, {2, 1, 1}};
  node_lines.before_classes = {alignment::Moved{2}, alignment::Matched{}, alignment::Matched{}};
  node_lines.after_classes = {alignment::Matched{}, alignment::Matched{}, alignment::Moved{0}};
  // The tag takes 3 columns and a space, leaving 16 for code. The letter m uses one, so 15 blanks
  // plus the separating space make 16. Targets 2 and 0 are shown as 3 and 1.
  EXPECT_EQ(layout(d, Layout::SideBySide, 52, false, 3, &node_lines),
            "Refactor - code moved, no content changes\n\n" + kHeader +                                         //
                "1 |  m" + sp(16) + "→ 3│\n" +                //
                "2    x" + sp(19) + "│ 1    x\n" +             //
                "3    y" + sp(19) + "│ 2    y\n" +             //
                sp(25) + "│ 3 |  m" + sp(16) + "← 1\n");
}

TEST(SideBySideRender, GapRowsCountEachSide) {
  // The blank before line has no counterpart, so three before lines and
  // two after lines are hidden above the insertion.
  const auto d = data("p\n\nq\n", "p\nq\nX\n",
                      {range(TextOperation::Identical, 0, 1, 0), range(TextOperation::Identical, 2, 1, 1)},
                      {range(TextOperation::Identical, 0, 1, 0), range(TextOperation::Identical, 1, 1, 2),
                       range(TextOperation::Insert, 2, 1, 2)});
  // With a context of 0 even the matched row right above the insertion is hidden. The inserted
  // line has no before line, so its left half is 25 blanks.
  EXPECT_EQ(layout(d, Layout::SideBySide, 52, false, 0),
            kHeader + "      ... 3 unchanged lines before, 2 unchanged lines after ...\n" + sp(25) +
                "│ 3  + X\n");
}

TEST(SideBySideRender, IdenticalFilesShowTheSummary) {
  const auto d = data("a\nb\n", "a\nb\n",
                      {range(TextOperation::Identical, 0, 1, 0), range(TextOperation::Identical, 1, 1, 1)},
                      {range(TextOperation::Identical, 0, 1, 0), range(TextOperation::Identical, 1, 1, 1)});
  // No row is of interest, so a single gap reaches the end of the rows. Both sides hide two lines,
  // and equal counts are given as one number.
  EXPECT_EQ(layout(d, Layout::SideBySide, 52),
            "No changes - files are identical\n\n" + kHeader + "      ... 2 unchanged lines ...\n");
}

TEST(SideBySideRender, PatchRowsAndRecords) {
  const auto d = updated_pair();
  const osc1717::Annotation annotation("b.txt", osc1717::Patch::parse("@@ -2 +2 @@\n-b\n+B\n"), 3, 3);
  const auto out = render(d, false, 0, &annotation, nullptr, nullptr, {Layout::SideBySide, 52});
  // Wraps a record body in an OSC escape sequence, closed by ESC and a backslash.
  auto rec = [](std::string_view body) { return "\x1b]1717;1;" + std::string(body) + ";b.txt\x1b\\"; };
  // The file record comes before the header, and the heading before the gap that leads to its
  // block. The closing gap has no heading because no block follows it. On the changed row, each
  // side's record stands directly before its own cell, the right one after the divider.
  EXPECT_EQ(out, rec("f;;") + kHeader + rec("h;2;") + "      ... 1 unchanged line ...\n" + rec("d;2;2") +
                     "2  ~ b" + sp(19) + "│" + rec("a;2;") + " 2  ~ B\n" +
                     "      ... 1 unchanged line ...\n");
}

}  // namespace
}  // namespace tui::headless::side_by_side
