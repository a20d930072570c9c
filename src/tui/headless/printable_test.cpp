/*
 * Pins how control characters, invalid UTF-8 and a bidirectional override are shown, and that
 * clean text is borrowed.
 */
#include "tui/headless/printable.h"

#include <gtest/gtest.h>

namespace tui::headless {
namespace {

TEST(Printable, UnchangedTextIsBorrowed) {
  const std::string text = "src/main.cpp and src/other file.cpp";
  EXPECT_TRUE(printable(text).is_borrowed());
  EXPECT_EQ(printable("a\x1b[31m"), "a\\x1b[31m");
}

TEST(PrintablePath, InvalidBytesBecomeReplacementCharacters) {
  EXPECT_EQ(printable_path("dir/\xFF" "name"), "dir/\xEF\xBF\xBD" "name");
  // The bytes E2 80 AE are the UTF-8 form of U+202E, the right-to-left override.
  EXPECT_EQ(printable_path("new\nline\xE2\x80\xAE"), "new\\nline\\u{202e}");
  EXPECT_EQ(printable_path("plain"), "plain");
}

}  // namespace
}  // namespace tui::headless
