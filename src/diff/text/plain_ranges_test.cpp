#include "diff/text/plain_ranges.h"

#include <gtest/gtest.h>

#include "diff/text/move_reconciliation.h"
#include "diff/text/ranges_test_util.h"

namespace diff::text {
namespace {

using render_options::RangeMatch;
using render_options::RenderOptions;
using render_options::TextOperation;

// A variable renamed, a function moved below another, a statement added.
const char* kBefore =
    "int square(int n) {\n"
    "  return n * n;\n"
    "}\n"
    "\n"
    "int cube(int n) {\n"
    "  int s = square(n);\n"
    "  return s * n;\n"
    "}\n"
    "\n"
    "int sum(int count) {\n"
    "  int total = 0;\n"
    "  for (int i = 0; i < count; i++) total += i;\n"
    "  return total;\n"
    "}\n";
const char* kAfter =
    "int cube(int n) {\n"
    "  int s = square(n);\n"
    "  return s * n;\n"
    "}\n"
    "\n"
    "int square(int n) {\n"
    "  return n * n;\n"
    "}\n"
    "\n"
    "int sum(int count) {\n"
    "  int acc = 0;\n"
    "  for (int i = 0; i < count; i++) acc += i;\n"
    "  printf(\"%d\\n\", acc);\n"
    "  return acc;\n"
    "}\n";

// What a painter draws: each side merged with the other's insertions, then
// cut down by the options.
std::pair<std::string, std::string> painted(PassHarness& h, const RenderOptions& options) {
  const TextDiff out = testing::paint(h, options);
  const auto before = render_options::ranges_for_options(merge_ranges(out.before, out.after),
                                                         h.before().text, options);
  const auto after = render_options::ranges_for_options(merge_ranges(out.after, out.before),
                                                        h.after().text, options);
  return {testing::dump(before, h.before().text), testing::dump(after, h.after().text)};
}

TEST(PlainRanges, DumpOfASmallPair) {
  PassHarness h(code::Language::C, kBefore, kAfter);
  testing::match_all(h);
  const auto [before, after] = painted(h, {});
  // The smaller of the two swapped functions is the one shown moved, on
  // both sides; the added statement is colored from the margin, and the
  // zero-width markers of the other side's edits are not painted.
  EXPECT_EQ(before,
            "Move 0:0-2:1 \"int square(int n) {\\n  return n * n;\\n}\" -> 5:0-8:0\n"
            "Identical 4:0-8:0 \"int cube(int n) {\\n  int s = square(n);\\n  return s * n;\\n}\\n\" -> 0:0-4:0\n"
            "Identical 9:0-10:5 \"int sum(int count) {\\n  int\" -> 9:0-10:5\n"
            "Update 10:6-10:11 \"total\" -> 10:5-10:5\n"
            "Identical 10:12-11:33 \"= 0;\\n  for (int i = 0; i < count; i++)\" -> 10:10-11:33\n"
            "Update 11:34-11:39 \"total\" -> 11:33-11:33\n"
            "Identical 11:40-12:0 \"+= i;\\n\" -> 11:38-12:0\n"
            "Identical 12:2-12:8 \"return\" -> 13:2-13:8\n"
            "Update 12:9-12:14 \"total\" -> 13:8-13:8\n"
            "Identical 12:14-14:0 \";\\n}\\n\" -> 13:12-15:0\n")
      << before;
  EXPECT_EQ(after,
            "Identical 0:0-4:0 \"int cube(int n) {\\n  int s = square(n);\\n  return s * n;\\n}\\n\" -> 4:0-8:0\n"
            "Move 5:0-7:1 \"int square(int n) {\\n  return n * n;\\n}\" -> 0:0-3:0\n"
            "Identical 9:0-10:5 \"int sum(int count) {\\n  int\" -> 9:0-10:5\n"
            "Update 10:6-10:9 \"acc\" -> 10:5-10:5\n"
            "Identical 10:10-11:33 \"= 0;\\n  for (int i = 0; i < count; i++)\" -> 10:12-11:33\n"
            "Update 11:34-11:37 \"acc\" -> 11:33-11:33\n"
            "Identical 11:38-12:0 \"+= i;\\n\" -> 11:40-12:0\n"
            "Insert 12:0-12:22 \"  printf(\\\"%d\\\\n\\\", acc);\" -> 12:0-12:0\n"
            "Identical 13:2-13:8 \"return\" -> 12:2-12:8\n"
            "Update 13:9-13:12 \"acc\" -> 12:8-12:8\n"
            "Identical 13:12-15:0 \";\\n}\\n\" -> 12:14-14:0\n")
      << after;
}

}  // namespace
}  // namespace diff::text
