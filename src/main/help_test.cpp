/*
 * Checks the exact line breaks that wrap produces, then a general width limit on a longer text.
 */
#include "main/help.h"

#include <gtest/gtest.h>

namespace veltrane::cli {
namespace {

TEST(Wrap, FillsLinesAndKeepsParagraphs) {
  // The indent counts towards the width: two spaces plus "aaa bbb" make exactly 9.
  EXPECT_EQ(wrap("aaa bbb ccc", 2, 9), "aaa bbb\n  ccc");
  EXPECT_EQ(wrap("one\n\ntwo", 4, 80), "one\n\n    two");
  EXPECT_EQ(wrap("averyveryverylongword x", 0, 5), "averyveryverylongword\nx");
  EXPECT_EQ(wrap("", 3, 10), "");
}

TEST(Wrap, NoLineExceedsTheWidthUnlessOneWordDoes) {
  const std::string text =
      "The files to diff: `BEFORE AFTER`, or git's 7- or 9-argument `GIT_EXTERNAL_DIFF` list";
  // wrap leaves the first line unindented, so the ten columns are added here before measuring.
  const std::string out = "          " + wrap(text, 10, 40);
  std::size_t start = 0;
  while (start < out.size()) {
    std::size_t end = out.find('\n', start);
    if (end == std::string::npos) end = out.size();
    EXPECT_LE(end - start, 40u) << out.substr(start, end - start);
    start = end + 1;
  }
}

}  // namespace
}  // namespace veltrane::cli
