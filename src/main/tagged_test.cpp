/*
 * Checks tagged against a record spelled out byte for byte, and that no tag path leaves the text
 * alone.
 */
#include "main/tagged.h"

#include <gtest/gtest.h>

namespace veltrane {
namespace {

const std::string kRecord = "\x1b]1717;1;f;;;src/a.rs\x1b\\";

TEST(Tagged, RecordBeforeEveryLine) {
  const std::optional<std::string> tag = "src/a.rs";
  EXPECT_EQ(tagged("a\nb", tag), kRecord + "a\n" + kRecord + "b");
  EXPECT_EQ(tagged("a\n", tag), kRecord + "a\n");
  // Empty lines are tagged too, but empty text has no line and gets no record.
  EXPECT_EQ(tagged("\n\n", tag), kRecord + "\n" + kRecord + "\n");
  EXPECT_EQ(tagged("", tag), "");
}

TEST(Tagged, NoTagPathNoChange) { EXPECT_EQ(tagged("a\nb", std::nullopt), "a\nb"); }

}  // namespace
}  // namespace veltrane
