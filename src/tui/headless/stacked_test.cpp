#include "tui/headless/stacked.h"

#include <fmt/format.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "diff/text/range_match_test_printers.h"
#include "tui/osc1717.h"

namespace tui::headless {
namespace {

using diff::text::render_options::RangeMatch;
using diff::text::render_options::TextOperation;
using diff::text_range::TextRange;

// `source` lies on the side being rendered and `destination` on the other one, so a list for the
// after side holds after rows as its sources. The operation comes first here but last in
// `RangeMatch`, which lets callers leave out the destination.
RangeMatch range(TextOperation op, TextRange source, TextRange destination = {}) {
  return RangeMatch{source, destination, op};
}

// "l1\nl2\n...ln", without a final line feed.
std::string numbered(std::size_t n) {
  // The line feed goes in front of every line but the first, so `numbered(3)` is "l1\nl2\nl3" with
  // no empty row behind it. Row i - 1 holds "l" and i, which lets a test read the expected row
  // straight from its number.
  std::string text;
  for (std::size_t i = 1; i <= n; ++i) text += fmt::format("{}l{}", i > 1 ? "\n" : "", i);
  return text;
}

// The byte that opens every colour sequence; its absence shows that output is plain.
constexpr std::string_view kEsc = "\x1b";

// The final line feed of "a\nb\n" does not count as a third line in the gap. Each side still gets
// its header and a gap row even though nothing changed.
TEST(Stacked, IdenticalFilesShowTheSummaryAndOneGapPerSide) {
  actions::DiffSessionData data;
  data.before_path = data.after_path = "notes.txt";
  data.before_contents = data.after_contents = "a\nb\n";
  EXPECT_EQ(render_annotated_text_diff(data, false, 3),
            "No changes - files are identical\n\n"
            "=== before: notes.txt ===\n"
            "      ... 2 unchanged lines ...\n"
            "=== after: notes.txt ===\n"
            "      ... 2 unchanged lines ...\n");
  // Colour makes the summary bold and the gap rows grey but leaves the section headers bare. Each
  // reset stands before the line feed, so no colour runs on into the next row.
  EXPECT_EQ(render_annotated_text_diff(data, true, 3),
            "\x1b[1mNo changes - files are identical\x1b[0m\n\n"
            "=== before: notes.txt ===\n"
            "\x1b[90m      ... 2 unchanged lines ...\x1b[0m\n"
            "=== after: notes.txt ===\n"
            "\x1b[90m      ... 2 unchanged lines ...\x1b[0m\n");
}

TEST(Stacked, ContextDecidesWhichLinesShow) {
  const std::string text = numbered(30);
  const std::vector<RangeMatch> ranges = {range(TextOperation::Update, {9, 0, 9, 3})};
  struct Case {
    std::size_t context;
    std::string expected;
  } cases[] = {
      {3,
       "      ... 6 unchanged lines ...\n"
       " 7    l7\n"
       " 8    l8\n"
       " 9    l9\n"
       "10  ~ l10\n"
       "11    l11\n"
       "12    l12\n"
       "13    l13\n"
       "      ... 17 unchanged lines ...\n"},
      {0,
       "      ... 9 unchanged lines ...\n"
       "10  ~ l10\n"
       "      ... 20 unchanged lines ...\n"},
      {9,
       " 1    l1\n 2    l2\n 3    l3\n 4    l4\n 5    l5\n 6    l6\n 7    l7\n 8    l8\n"
       " 9    l9\n10  ~ l10\n11    l11\n12    l12\n13    l13\n14    l14\n15    l15\n16    l16\n"
       "17    l17\n18    l18\n19    l19\n"
       "      ... 11 unchanged lines ...\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(render_side(text, ranges, true, false, "n.txt", c.context), c.expected)
        << "context " << c.context;
  }
  // Any context, however large, keeps every line and never wraps around.
  for (std::size_t context : {std::size_t{30}, std::numeric_limits<std::size_t>::max(),
                              std::numeric_limits<std::size_t>::max() - 5}) {
    // A plain sum of row and context would wrap for the last two values: on 64 bits, 9 plus the
    // maximum less 5 comes to 3, so the kept window would end before the change itself.
    const std::string out = render_side(text, ranges, true, false, "n.txt", context);
    EXPECT_EQ(out.find("unchanged"), std::string::npos) << context;
    EXPECT_TRUE(out.starts_with(" 1    l1\n")) << context;
    EXPECT_TRUE(out.ends_with("30    l30\n")) << context;
  }
}

// Context counts rows on both sides of each interesting one and is cut at the first and last row.
// In the second case the windows 0-2 and 3-5 meet and keep all six rows. With nothing interesting,
// even the largest context keeps nothing, and an empty input gives an empty result.
TEST(Stacked, KeepAroundClipsAtBothEnds) {
  struct Case {
    std::vector<bool> interesting;
    std::size_t context;
    std::vector<bool> kept;
  } cases[] = {
      {{false, false, true, false, false, false}, 1, {false, true, true, true, false, false}},
      {{true, false, false, false, false, true}, 2, {true, true, true, true, true, true}},
      {{true, false, false, false, false, false}, 0, {true, false, false, false, false, false}},
      {{false, false, false}, std::numeric_limits<std::size_t>::max(), {false, false, false}},
      {{false, true, false}, std::numeric_limits<std::size_t>::max(), {true, true, true}},
      {{}, 3, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(keep_around(c.interesting, c.context), c.kept);
}

// With no context, changing the middle row of three leaves one hidden row on either side, so both
// the leading and the trailing gap have to use the singular.
TEST(Stacked, GapOfOneLineIsSingular) {
  const std::vector<RangeMatch> ranges = {range(TextOperation::Delete, {1, 0, 1, 1})};
  EXPECT_EQ(render_side("a\nb\nc", ranges, true, false, "x.txt", 0),
            "      ... 1 unchanged line ...\n"
            "2  - b\n"
            "      ... 1 unchanged line ...\n");
}

TEST(Stacked, InsertedLineIsMarkedAndPaintedGreen) {
  // A whole-line insert ends at column 0 of the next line, which stays unmarked.
  const std::vector<RangeMatch> ranges = {range(TextOperation::Insert, {1, 0, 2, 0})};
  const std::string text = "a\nnew\nc\n";
  EXPECT_EQ(render_side(text, ranges, false, false, "x.txt", 1),
            "1    a\n"
            "2  + new\n"
            "3    c\n");
  // The number with its trailing space, the marker and the text each open and reset their own
  // colour, so the blanks between them stay unpainted.
  EXPECT_EQ(render_side(text, ranges, false, true, "x.txt", 0),
            "\x1b[90m      ... 1 unchanged line ...\x1b[0m\n"
            "\x1b[90m2 \x1b[0m \x1b[32m+\x1b[0m \x1b[32mnew\x1b[0m\n"
            "\x1b[90m      ... 1 unchanged line ...\x1b[0m\n");
}

// The first character depends on the move flag alone and the second on the edit flags, so a moved
// line can also show an edit. A position with nothing to show stays a bare space in colour too,
// which keeps the columns aligned in both modes.
TEST(Stacked, MarkersInEveryCombination) {
  struct Case {
    LineFlags flags;
    std::string plain, colored;
  } cases[] = {
      {{}, "   ", "   "},
      {{.moved = true}, "|  ", "\x1b[90m|\x1b[0m  "},
      {{.inserted = true}, " + ", " \x1b[32m+\x1b[0m "},
      {{.deleted = true}, " - ", " \x1b[31m-\x1b[0m "},
      {{.updated = true}, " ~ ", " \x1b[33m~\x1b[0m "},
      // Update wins over delete, delete over insert.
      {{.inserted = true, .deleted = true}, " - ", " \x1b[31m-\x1b[0m "},
      {{.moved = true, .inserted = true, .deleted = true, .updated = true}, "|~ ",
       "\x1b[90m|\x1b[0m\x1b[33m~\x1b[0m "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(markers(c.flags, false), c.plain);
    EXPECT_EQ(markers(c.flags, true), c.colored);
  }
}

TEST(Stacked, MovedBlockIsFramedByItsNoteAndASeparator) {
  const std::string text = numbered(25);
  const std::vector<RangeMatch> before = {
      range(TextOperation::Move, {2, 0, 5, 0}, {19, 0, 22, 0})};
  // The same move seen from the other side: source and destination trade places, and the note says
  // "from" instead of "to".
  const std::vector<RangeMatch> after = {
      range(TextOperation::Move, {19, 0, 22, 0}, {2, 0, 5, 0})};
  EXPECT_EQ(render_side(text, before, true, false, "m.txt", 0),
            "      ... 2 unchanged lines ...\n"
            "Moved to lines 20-22\n"
            " 3 |  l3\n"
            " 4 |  l4\n"
            " 5 |  l5\n"
            "--------------------\n"
            "      ... 20 unchanged lines ...\n");
  EXPECT_EQ(render_side(text, after, false, false, "m.txt", 0),
            "      ... 19 unchanged lines ...\n"
            "Moved from lines 3-5\n"
            "20 |  l20\n"
            "21 |  l21\n"
            "22 |  l22\n"
            "--------------------\n"
            "      ... 3 unchanged lines ...\n");
  // Moves are never painted, only marked.
  const std::string colored = render_side(text, before, true, true, "m.txt", 0);
  EXPECT_NE(colored.find("\x1b[90m 3 \x1b[0m\x1b[90m|\x1b[0m  l3\n"), std::string::npos) << colored;
  EXPECT_NE(colored.find("\x1b[90mMoved to lines 20-22\x1b[0m\n"), std::string::npos);
  EXPECT_NE(colored.find("\x1b[90m--------------------\x1b[0m\n"), std::string::npos);
}

TEST(Stacked, MoveNoteNamesTheDestinationRows) {
  struct Case {
    std::vector<RangeMatch> ranges;
    bool is_before;
    std::string note;
  } cases[] = {
      {{range(TextOperation::Move, {4, 0, 4, 6}, {7, 2, 7, 8})}, true, "Moved to line 8"},
      {{range(TextOperation::Move, {4, 0, 4, 6}, {7, 2, 8, 0})}, false, "Moved from line 8"},
      // Only the rows the moves reached, not the span from first to last.
      {{range(TextOperation::Move, {4, 0, 4, 6}, {7, 0, 7, 3}),
        range(TextOperation::Move, {5, 0, 5, 2}, {12, 0, 13, 1})},
       true, "Moved to lines 8, 13-14"},
      {{range(TextOperation::Move, {4, 0, 4, 1}, {7, 0, 7, 1}),
        range(TextOperation::Move, {4, 2, 4, 3}, {8, 0, 8, 1}),
        range(TextOperation::Move, {4, 4, 4, 5}, {20, 0, 20, 1}),
        range(TextOperation::Move, {5, 0, 5, 1}, {30, 0, 30, 1}),
        range(TextOperation::Move, {5, 2, 5, 3}, {40, 0, 40, 1})},
       true, "Moved to lines 8-9, 21, 31 and 1 more"},
      // Ranges outside the run, empty ones and other operations do not count.
      {{range(TextOperation::Move, {9, 0, 9, 1}, {1, 0, 1, 1}),
        range(TextOperation::Move, {4, 3, 4, 3}, {2, 0, 2, 1}),
        range(TextOperation::Update, {4, 0, 4, 1}, {3, 0, 3, 1})},
       true, "Moved to elsewhere"},
      {{}, false, "Moved from elsewhere"},
  };
  for (const Case& c : cases) EXPECT_EQ(move_note(c.ranges, c.is_before, 4, 5), c.note);
}

TEST(Stacked, NoMoveNoteNamesOnlyTheRowsItsLinesStandBeside) {
  struct Case {
    const char* what;
    std::vector<RangeMatch> ranges;
    std::optional<std::string> note;
  } cases[] = {
      {"its own line number", {range(TextOperation::Move, {4, 6, 4, 9}, {4, 2, 4, 5})}, std::nullopt},
      {"the row an unchanged range on it stands beside",
       {range(TextOperation::Identical, {3, 0, 4, 4}, {9, 0, 10, 4}),
        range(TextOperation::Move, {4, 6, 4, 9}, {10, 8, 10, 11})},
       std::nullopt},
      {"the row an edit on it names",
       {range(TextOperation::Update, {4, 0, 4, 5}, {10, 0, 10, 0}),
        range(TextOperation::Move, {4, 6, 4, 9}, {10, 3, 10, 6})},
       std::nullopt},
      {"a row beyond those", {range(TextOperation::Identical, {4, 0, 4, 4}, {10, 0, 10, 4}),
                              range(TextOperation::Move, {4, 6, 4, 9}, {10, 8, 11, 2})},
       "Moved to lines 11-12"},
      {"another row", {range(TextOperation::Move, {4, 6, 4, 9}, {10, 2, 10, 5})}, "Moved to line 11"},
  };
  for (const Case& c : cases) EXPECT_EQ(move_note(c.ranges, true, 4, 5), c.note) << c.what;
  // The row keeps its mark; only the note and its closing rule go.
  const std::vector<RangeMatch> displaced = {range(TextOperation::Move, {1, 4, 1, 5}, {1, 2, 1, 3})};
  // The moved token stays on row 1 and only changes column, from 4 to 2, so the row is moved
  // without having gone anywhere worth naming.
  const std::string out = render_side("a\nb = c\nd\n", displaced, true, false, "n.txt", 3);
  EXPECT_EQ(out.find("Moved"), std::string::npos) << out;
  EXPECT_EQ(out.find("----"), std::string::npos) << out;
  EXPECT_NE(out.find("2 |  b = c"), std::string::npos) << out;
}

// The move over rows 2 to 8 has to stay available for the runs 1-2, 5-6 and 8, since its end at
// column 1 still takes in row 8. The run 15-16 meets no move and must not pick up a leftover from
// an earlier one, nor use up the move at row 20 that the last run needs.
TEST(Stacked, MoveNotesAskedInOrderMatchEachRunAskedAlone) {
  // Unsorted, one move spanning two runs, one starting above the first run,
  // one that ends before the later runs.
  const std::vector<RangeMatch> ranges = {
      range(TextOperation::Move, {10, 0, 11, 4}, {40, 0, 40, 2}),
      range(TextOperation::Move, {0, 0, 3, 0}, {30, 0, 31, 0}),
      range(TextOperation::Move, {2, 0, 8, 1}, {50, 0, 52, 3}),
      range(TextOperation::Move, {20, 0, 20, 5}, {1, 0, 1, 5}),
      range(TextOperation::Update, {10, 0, 10, 1}, {3, 0, 3, 1}),
  };
  const std::pair<std::size_t, std::size_t> runs[] = {{1, 2}, {5, 6}, {8, 8}, {10, 12}, {15, 16}, {20, 20}};
  // One object serves all the runs because its state between calls is what is being tested; the
  // runs must therefore ascend without overlapping. It keeps pointers to the matches, not copies,
  // so `ranges` has to outlive it. `move_note` starts afresh each time and supplies the expected
  // answer.
  MoveNotes notes(ranges, true);
  for (const auto& [first, last] : runs) {
    EXPECT_EQ(notes.note(first, last), move_note(ranges, true, first, last)) << first << "-" << last;
  }
}

// A C function whose first line scrolls out of view above a change.
constexpr std::string_view kFunction =
    "int\tf(int x) {\n"
    "\tint a = 1;\n"
    "\tint b = 2;\n"
    "\tint c = 3;\n"
    "\tint d = 4;\n"
    "\treturn x;\n"
    "}\n";

TEST(Stacked, HiddenEnclosingFunctionIsNamedAboveTheBlock) {
  const std::vector<RangeMatch> ranges = {range(TextOperation::Update, {5, 8, 5, 9})};
  EXPECT_EQ(render_side(kFunction, ranges, false, false, "f.c", 1),
            "      ... 4 unchanged lines ...\n"
            "1 @ int f(int x) {\n"
            "5        int d = 4;\n"
            "6  ~     return x;\n"
            "7    }\n");
  // Shown, the first line needs no reference row.
  EXPECT_EQ(render_side(kFunction, ranges, false, false, "f.c", 5),
            "1    int f(int x) {\n"
            "2        int a = 1;\n"
            "3        int b = 2;\n"
            "4        int c = 3;\n"
            "5        int d = 4;\n"
            "6  ~     return x;\n"
            "7    }\n");
  // Without a grammar there is nothing to refer to.
  EXPECT_EQ(render_side(kFunction, ranges, false, false, "f.txt", 1).find(" @ "), std::string::npos);
}

// Tabs are widened to stops of four columns measured along the whole line, not within a piece: "a"
// and its tab fill columns 0-3, "bc" ends at column 6, and the next tab adds only two spaces. In
// the second case "é" takes bytes 1 and 2, so the Delete from byte 2 starts at 1. The Insert from
// byte 4 overlaps it, loses that byte to the earlier range and begins at 5, giving "o w".
TEST(Stacked, PaintedSpansKeepTabStopsAndCharacterBoundaries) {
  struct Case {
    std::string_view line;
    std::vector<RangeMatch> ranges;
    std::vector<Piece> pieces;
  } cases[] = {
      {"a\tbc\td",
       {range(TextOperation::Update, {0, 2, 0, 4})},
       {{"a   ", std::nullopt}, {"bc", kUpdated}, {"  d", std::nullopt}}},
      // A start inside "é" moves back to its first byte; overlaps paint once.
      {"h\xc3\xa9llo world",
       {range(TextOperation::Delete, {0, 2, 0, 5}), range(TextOperation::Insert, {0, 4, 0, 8})},
       {{"h", std::nullopt}, {"\xc3\xa9ll", kDeleted}, {"o w", kInserted}, {"orld", std::nullopt}}},
      // Ends past the line are clamped to it.
      {"ab", {range(TextOperation::Update, {0, 1, 0, 40})}, {{"a", std::nullopt}, {"b", kUpdated}}},
  };
  for (const Case& c : cases) {
    const SideLines side = SideLines::build(c.line, c.ranges);
    EXPECT_EQ(side.pieces(0, true), c.pieces) << c.line;
    std::string out;
    // `paint_pieces` takes no colour switch, so plain output depends on `pieces` leaving the
    // colours out when asked with false.
    paint_pieces(out, side.pieces(0, false));
    EXPECT_EQ(out.find(kEsc), std::string::npos);
  }
}

// Flags and spans are separate results: a move sets a flag but adds no span, so row 1 is moved and
// deleted yet has only the Delete span. That Delete runs from row 0, column 1 to row 1, column 2
// and is split per row, as 1-3 and 0-2.
TEST(Stacked, SideLinesSkipWhatCannotBePainted) {
  const std::string text = "one  \ntwo\n";
  const std::vector<RangeMatch> ranges = {
      range(TextOperation::Identical, {0, 0, 0, 3}),
      range(TextOperation::NotYetSet, {1, 0, 1, 3}),
      range(TextOperation::Update, {1, 1, 1, 1}),   // empty
      range(TextOperation::Insert, {7, 0, 8, 0}),   // past the last line
      range(TextOperation::Delete, {0, 1, 1, 2}),   // row 0 trimmed of its trailing spaces
      range(TextOperation::Move, {1, 0, 1, 3}),
  };
  const SideLines side = SideLines::build(text, ranges);
  // The final line feed leaves an empty third row here, though gap counts omit it. The check is
  // fatal because the lines below index up to row 2.
  ASSERT_EQ(side.lines.size(), 3u);
  EXPECT_EQ(side.flags[0], (LineFlags{.deleted = true}));
  EXPECT_EQ(side.flags[1], (LineFlags{.moved = true, .deleted = true}));
  EXPECT_EQ(side.flags[2], LineFlags{});
  EXPECT_EQ(side.spans[0], (std::vector<Span>{{1, 3, SpanKind::Delete}}));
  EXPECT_EQ(side.spans[1], (std::vector<Span>{{0, 2, SpanKind::Delete}}));
}

// Only `comment_only` differs between the last two cases, and it alone decides whether the line
// appears. The swapped lines show the flag also replacing the verdict for a pure move. Where no
// kind fits, the result is empty, not a blank line.
TEST(Stacked, SummaryLineByKind) {
  struct Case {
    std::string before, after;
    std::vector<RangeMatch> before_ranges, after_ranges;
    bool comment_only;
    std::optional<std::string> line;
  } cases[] = {
      {"a\n", "a\n", {}, {}, false, "No changes - files are identical\n\n"},
      // Equal only as shown (control characters made spaces): not identical.
      {"a \n", "a \n", {range(TextOperation::Delete, {0, 0, 1, 0})},
       {range(TextOperation::Insert, {0, 0, 1, 0})}, false, std::nullopt},
      {"", "a\n", {}, {range(TextOperation::Insert, {0, 0, 1, 0})}, false,
       "New file - everything inserted\n\n"},
      {"a b\n", "a  b\n", {}, {}, false, "Whitespace changes only\n\n"},
      {"x\ny\n", "y\nx\n", {range(TextOperation::Move, {0, 0, 0, 1}, {1, 0, 1, 1})},
       {range(TextOperation::Move, {1, 0, 1, 1}, {0, 0, 0, 1})}, true, "Comment changes only\n\n"},
      {"x\n", "y\n", {range(TextOperation::Update, {0, 0, 0, 1})},
       {range(TextOperation::Update, {0, 0, 0, 1})}, true, "Comment changes only\n\n"},
      {"x\n", "y\n", {range(TextOperation::Update, {0, 0, 0, 1})},
       {range(TextOperation::Update, {0, 0, 0, 1})}, false, std::nullopt},
  };
  for (const Case& c : cases) {
    actions::DiffSessionData data;
    data.before_contents = c.before;
    data.after_contents = c.after;
    data.before_ranges = c.before_ranges;
    data.after_ranges = c.after_ranges;
    data.comment_only = c.comment_only;
    EXPECT_EQ(summary_header(data, false), c.line) << c.before << "|" << c.after;
  }
}

// The escape byte in the path is printed as the four characters \x1b, so a file name cannot switch
// on colour in plain output. Context 3 covers every line, hence no gaps, and a deletion paired
// with an insertion earns no summary line.
TEST(Stacked, WholeOutputWithoutColourHoldsNoEscape) {
  actions::DiffSessionData data;
  data.before_path = "dir/\x1b[31mred.txt";
  data.after_path = "b.txt";
  data.before_contents = "keep\nold\n\tend\n";
  data.after_contents = "keep\nnew\n\tend\n";
  data.before_ranges = {range(TextOperation::Delete, {1, 0, 2, 0})};
  data.after_ranges = {range(TextOperation::Insert, {1, 0, 2, 0})};
  const std::string out = render_annotated_text_diff(data, false, 3);
  EXPECT_EQ(out,
            "=== before: dir/\\x1b[31mred.txt ===\n"
            "1    keep\n"
            "2  - old\n"
            "3        end\n"
            "=== after: b.txt ===\n"
            "1    keep\n"
            "2  + new\n"
            "3        end\n");
}

TEST(Stacked, LargeSidesRenderAsSmallOnesDo) {
  // Both texts past the threshold that moves the before side to a thread.
  std::string before = numbered(2000);
  std::string after = before + "\nextra";
  // Guards the fixture: were the text shortened below the threshold, the comparison would still
  // pass but no longer exercise the threaded path. `after` is longer still, so checking one side
  // is enough.
  ASSERT_GE(before.size(), 8192u);
  actions::DiffSessionData data;
  data.before_path = "big.txt";
  data.after_path = "big2.txt";
  data.before_contents = before;
  data.after_contents = after;
  data.after_ranges = {range(TextOperation::Insert, {2000, 0, 2000, 5})};
  const std::string out = render_annotated_text_diff(data, false, 1);
  EXPECT_EQ(out, "New file - everything inserted\n\n=== before: big.txt ===\n" + render_side(before, {}, true, false, "big.txt", 1) +
                     "=== after: big2.txt ===\n" +
                     render_side(after, data.after_ranges, false, false, "big2.txt", 1));
  EXPECT_TRUE(out.ends_with("2000    l2000\n2001  + extra\n")) << out.substr(out.size() - 80);
}

// Lines made interesting by the patch alone are shown with their context but get no "-" or "+"
// marker, since markers come from the ranges. The file record is repeated ahead of each section
// header.
TEST(Stacked, AnnotationRecordsLeadTheSectionsAndRows) {
  actions::DiffSessionData data;
  data.before_path = "a";
  data.after_path = "b";
  data.before_contents = "a\nb\nc\nd\ne\nf\ng\n";
  data.after_contents = "a\nb\nC\nd\ne\nf\ng\n";
  // The patch alone makes line 3 interesting: no ranges are given.
  const osc1717::Annotation annotation("t.txt", osc1717::Patch::parse("@@ -3 +3 @@\n-c\n+C\n"), 7, 7);
  // Stops the test if the annotation holds no patch, since the records expected below all rest on
  // it.
  ASSERT_NE(annotation.patch(), nullptr);
  // Builds an expected record with 1-based line numbers. Context rows carry 'c', the removed row
  // 'd' with two numbers, the added row 'a', and the gap ahead of the after side's first shown
  // block 'h' with the line that block starts at. Gaps on the before side and trailing gaps carry
  // none.
  auto r = [](char kind, std::optional<std::uint64_t> first, std::optional<std::uint64_t> second) {
    return osc1717::record(kind, first, second, "t.txt");
  };
  const std::string f = annotation.file_record();
  EXPECT_EQ(render_annotated_text_diff(data, false, 1, &annotation),
            f + "=== before: a ===\n"
                "      ... 1 unchanged line ...\n" +
                r('c', 2, {}) + "2    b\n" +
                r('d', 3, 3) + "3    c\n" +
                r('c', 4, {}) + "4    d\n"
                "      ... 3 unchanged lines ...\n" +
                f + "=== after: b ===\n" +
                r('h', 2, {}) + "      ... 1 unchanged line ...\n" +
                r('c', 2, {}) + "2    b\n" +
                r('a', 3, {}) + "3    C\n" +
                r('c', 4, {}) + "4    d\n"
                "      ... 3 unchanged lines ...\n");
  // Without an annotation the same data shows no change at all.
  EXPECT_EQ(render_annotated_text_diff(data, false, 1).find("=== before: a ===\n      ... 7 unchanged"),
            0u);
}

TEST(Stacked, ReferenceRowOfTheAfterTextNamesTheBlockItStarts) {
  actions::DiffSessionData data;
  data.before_path = "f.c";
  data.after_path = "f.c";
  data.before_contents = data.after_contents = std::string(kFunction);
  data.after_contents.replace(data.after_contents.find("return x"), 8, "return y");
  const osc1717::Annotation annotation(
      "f.c", osc1717::Patch::parse("@@ -6 +6 @@\n-\treturn x;\n+\treturn y;\n"), 7, 7);
  ASSERT_NE(annotation.patch(), nullptr);
  const std::string out = render_annotated_text_diff(data, false, 1, &annotation);
  // Cut down to the after section, so that a match in the before section cannot satisfy the check.
  const std::string after = out.substr(out.find("=== after"));
  const std::string h5 = osc1717::record('h', 5, std::nullopt, "f.c");
  // The gap names line 5, as does the reference row above it.
  EXPECT_NE(after.find(h5 + "      ... 4 unchanged lines ...\n" + h5 + "1 @ int f(int x) {\n"),
            std::string::npos)
      << after;
}

}  // namespace
}  // namespace tui::headless
