// Code whose order changed, with or without edits inside it, seen through
// the whole pipeline: moved on both sides, and a summary that says so.
#include <algorithm>
#include <cctype>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "tui/headless/stacked.h"
#include "tui/headless/summary.h"
#include "tui/job/diff_computation.h"

namespace tui::headless {
namespace {

using diff::text::render_options::RangeMatch;
using diff::text::render_options::TextOperation;
using diff::text::summary::DiffSummary;

// 1-based rows some Move range covers.
std::set<std::size_t> moved_rows(const std::vector<RangeMatch>& ranges) {
  // A set keeps the rows sorted and counts a row once even when several Move ranges touch it.
  std::set<std::size_t> rows;
  for (const RangeMatch& r : ranges) {
    if (r.operation != TextOperation::Move) continue;
    const std::size_t last = r.source.end_column == 0 && r.source.end_line > r.source.start_line
                                 ? r.source.end_line - 1
                                 : r.source.end_line;
    for (std::size_t row = r.source.start_line; row <= last; ++row) rows.insert(row + 1);
  }
  return rows;
}

// The text starts right after the opening parenthesis, so the include is row 1, clamp fills rows 3
// to 7 and sum rows 9 to 15. The row sets of the first case depend on this: a line added above
// clamp shifts them.
constexpr std::string_view kDemoBefore = R"(#include <stdio.h>

static int clamp(int value, int low, int high) {
    if (value < low) return low;
    if (value > high) return high;
    return value;
}

static int sum(const int *items, int count) {
    int total = 0;
    for (int i = 0; i < count; i++) {
        total += items[i];
    }
    return total;
}

int main(void) {
    return clamp(sum(0, 0), 0, 1);
}
)";

// Here sum comes first, with total renamed to acc on rows 4, 6 and 8, and clamp fills rows 11 to
// 15 unchanged.
constexpr std::string_view kDemoAfter = R"(#include <stdio.h>

static int sum(const int *items, int count) {
    int acc = 0;
    for (int i = 0; i < count; i++) {
        acc += items[i];
    }
    return acc;
}

static int clamp(int value, int low, int high) {
    if (value < low) return low;
    if (value > high) return high;
    return value;
}

int main(void) {
    return clamp(sum(0, 0), 0, 1);
}
)";

// The row sets leave out lines that were edited inside moved code. In the third case the moved
// method fills rows 8 to 12 before, but row 10 holds the changed digit and is not asked for.
TEST(ReorderedMoves, MovedCodeIsMovedOnBothSidesAndTheSummarySaysSo) {
  struct Case {
    const char* what;
    std::string_view name, before, after;
    std::set<std::size_t> before_moved, after_moved;  // rows that must be painted moved
    // An empty value is an expectation too: the case then fails if the summary reports a kind, as
    // it must not call a change with edits in it a pure move.
    std::optional<DiffSummary> summary;
  } cases[] = {
      {"the demo pair: clamp moved below an edited sum", "x.c", kDemoBefore, kDemoAfter,
       {3, 4, 5, 6, 7}, {11, 12, 13, 14, 15}, std::nullopt},
      {"two methods swapped: the shorter one moved", "x.ts",
       "class K {\n\tconstructor(input: string) {\n\t\tthis.input = input;\n\t}\n\n"
       "\tstatic create(input: string): K {\n\t\treturn new K(input);\n\t}\n}\n",
       "class K {\n\tstatic create(input: string): K {\n\t\treturn new K(input);\n\t}\n\n"
       "\tconstructor(input: string) {\n\t\tthis.input = input;\n\t}\n}\n",
       {2, 3, 4}, {6, 7, 8}, DiffSummary::RefactorMovedOnly},
      {"two methods swapped, a digit edited in the moved one", "x.ts",
       "export class K {\n\tconstructor(input: string) {\n\t\tthis.input = input;\n\t\tthis.count = 0;\n"
       "\t\tthis.ready = true;\n\t}\n\n\tstatic create(input: string): K {\n\t\tconst k = new K(input);\n"
       "\t\tk.count = 1;\n\t\treturn k;\n\t}\n}\n",
       "export class K {\n\tstatic create(input: string): K {\n\t\tconst k = new K(input);\n"
       "\t\tk.count = 2;\n\t\treturn k;\n\t}\n\n\tconstructor(input: string) {\n\t\tthis.input = input;\n"
       "\t\tthis.count = 0;\n\t\tthis.ready = true;\n\t}\n}\n",
       {8, 9, 11, 12}, {2, 3, 5, 6}, std::nullopt},
      {"three functions reordered, one line edited in the moved one", "x.py",
       "def alpha():\n    a = 1\n    return a\n\n\ndef beta():\n    b = 2\n    return b\n\n\n"
       "def gamma():\n    c = 3\n    return c\n",
       "def beta():\n    b = 20\n    return b\n\n\ndef alpha():\n    a = 1\n    return a\n\n\n"
       "def gamma():\n    c = 3\n    return c\n",
       {6, 8}, {1, 3}, std::nullopt},
      {"a block moved above another, a comment added inside it", "x.ts",
       "export function name(p: unknown): string {\n\tif (typeof p === 'string') {\n\t\treturn p;\n\t}\n"
       "\tconst deleted = getDeleted(p);\n\tif (deleted) {\n\t\treturn 'deleted';\n\t}\n"
       "\treturn 'other';\n}\n",
       "export function name(p: unknown): string {\n\tconst deleted = getDeleted(p);\n\tif (deleted) {\n"
       "\t\t// Deleted entries have no name of their own.\n\t\treturn 'deleted';\n\t}\n"
       "\tif (typeof p === 'string') {\n\t\treturn p;\n\t}\n\treturn 'other';\n}\n",
       {2, 3, 4}, {7, 8, 9}, std::nullopt},
      {"two arguments swapped", "x.c", "int main() {\n  f(x, y);\n}\n", "int main() {\n  f(y, x);\n}\n",
       {2}, {2}, DiffSummary::RefactorMovedOnly},
  };
  for (const Case& c : cases) {
    // The expectations are the same for the default and the minimal options, so neither may lose a
    // move or change the summary.
    for (const bool minimal : {false, true}) {
      diff::text::render_options::RenderOptions options;
      if (minimal) options = diff::text::render_options::RenderOptions::minimal();
      auto out = job::compute_diff_of_texts(c.name, c.before, c.name, c.after, options);
      // This leaves the whole test on failure, because the lines below read through out; later
      // cases then do not run.
      ASSERT_TRUE(out) << c.what;
      const actions::DiffSessionData& data = out->first;
      const std::set<std::size_t> before = moved_rows(data.before_ranges);
      const std::set<std::size_t> after = moved_rows(data.after_ranges);
      // std::includes needs both inputs sorted, which std::set provides. It asks only that the
      // listed rows are among the moved ones, so further moved rows pass.
      EXPECT_TRUE(std::includes(before.begin(), before.end(), c.before_moved.begin(), c.before_moved.end()))
          << c.what << (minimal ? " (minimal)" : "");
      EXPECT_TRUE(std::includes(after.begin(), after.end(), c.after_moved.begin(), c.after_moved.end()))
          << c.what << (minimal ? " (minimal)" : "");
      EXPECT_EQ(summary_kind(data), c.summary) << c.what;
      // This matters most for the case that adds a comment inside a moved block: the move keeps it
      // from being a comment-only change.
      EXPECT_FALSE(data.comment_only) << c.what;
    }
  }
}

}  // namespace
}  // namespace tui::headless

namespace tui::headless {
namespace {

// Each side's painted text of one operation, pieces trimmed and joined by
// "|", blank ones left out.
std::string painted(std::string_view text, const std::vector<RangeMatch>& ranges, TextOperation op) {
  // Byte offset at which each line starts. "ab\ncd\n" gives 0, 3 and 6, so a range that ends at
  // column 0 after the final line feed still finds an entry.
  std::vector<std::size_t> starts = {0};
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') starts.push_back(i + 1);
  }
  std::string out;
  for (const RangeMatch& r : ranges) {
    if (r.operation != op) continue;
    // Columns are added as byte offsets, and the line numbers index starts unchecked, so the
    // ranges must belong to this very text and not to the other side's.
    const std::size_t from = starts[r.source.start_line] + r.source.start_column;
    const std::size_t to = std::min(text.size(), starts[r.source.end_line] + r.source.end_column);
    std::string_view piece = text.substr(from, to - from);
    while (!piece.empty() && std::isspace(static_cast<unsigned char>(piece.front()))) piece.remove_prefix(1);
    while (!piece.empty() && std::isspace(static_cast<unsigned char>(piece.back()))) piece.remove_suffix(1);
    // Ranges that paint only spaces or line breaks would otherwise leave stray separators in the
    // result.
    if (piece.empty()) continue;
    // The separator shows fragmentation: an entry painted as two ranges reads "a|b" and no longer
    // equals the single piece a test expects.
    if (!out.empty()) out += '|';
    out += piece;
  }
  return out;
}

// The added entry shifts those after it by one place, so pairing by position would set "generator"
// against "deps" and report a row of updates. The cases demand that the entries in between stay
// unpainted.
TEST(ShiftedEntries, AnEntryAddedAndAnotherRemovedAreOneInsertAndOneDelete) {
  struct Case {
    std::string_view name, before, after;
    // The separator belongs to the entry it came or went with. In the first case "special" was
    // last and takes the comma before it, while "deps" has a successor and takes the comma after
    // it.
    std::string deleted, inserted;
  } cases[] = {
      {"x.ts", "const kinds = [\"command\", \"generator\", \"pool\", \"restat\", \"special\"];\n",
       "const kinds = [\"command\", \"deps\", \"generator\", \"pool\", \"restat\"];\n", ", \"special\"",
       "\"deps\","},
      {"x.py", "def f(var):\n    return var == \"command\" or var == \"generator\" or var == \"pool\" or var == \"special\"\n",
       "def f(var):\n    return var == \"command\" or var == \"deps\" or var == \"generator\" or var == \"pool\"\n",
       "or var == \"special\"", "or var == \"deps\""},
      {"x.cc", "bool f(const char* v) {\n  return v == \"command\" || v == \"generator\" || v == \"pool\" || v == \"special\";\n}\n",
       "bool f(const char* v) {\n  return v == \"command\" || v == \"deps\" || v == \"generator\" || v == \"pool\";\n}\n",
       "|| v == \"special\"", "|| v == \"deps\""},
      {"x.py", "KINDS = [\n    \"command\",\n    \"generator\",\n    \"pool\",\n    \"special\",\n]\n",
       "KINDS = [\n    \"command\",\n    \"deps\",\n    \"generator\",\n    \"pool\",\n]\n", "\"special\",",
       "\"deps\","},
  };
  for (const Case& c : cases) {
    auto out = job::compute_diff_of_texts(c.name, c.before, c.name, c.after, {});
    ASSERT_TRUE(out) << c.name;
    const actions::DiffSessionData& data = out->first;
    // No update may appear on either side, even one that leaves the delete and insert texts as
    // expected.
    EXPECT_EQ(painted(c.before, data.before_ranges, TextOperation::Update), "") << c.before;
    EXPECT_EQ(painted(c.after, data.after_ranges, TextOperation::Update), "") << c.after;
    // Deleted text exists only in the before text and inserted text only in the after text, so
    // each is looked up on its own side.
    EXPECT_EQ(painted(c.before, data.before_ranges, TextOperation::Delete), c.deleted) << c.before;
    EXPECT_EQ(painted(c.after, data.after_ranges, TextOperation::Insert), c.inserted) << c.after;
  }
}

}  // namespace
}  // namespace tui::headless
