#include "common/text_width.h"

#include <gtest/gtest.h>

namespace common {
namespace {

TEST(TextWidth, CharacterWidths) {
  struct Case {
    char32_t c;
    int width;
  } cases[] = {
      {U'\t', 0},   {0x00, 0},    {0x1B, 0},     {U' ', 1},      {U'~', 1},
      {0x7F, 0},    {0x85, 0},    {0x9F, 0},     {0xA0, 1},      {0xE9, 1},
      {0x4E2D, 2},  // CJK ideograph
      {0xFF21, 2},  // fullwidth A
      {0x1F600, 2},  // emoji
      {0x0301, 0},  // combining acute accent
      {0x200B, 0},  // zero width space
  };
  for (const auto& c : cases) EXPECT_EQ(char_width(c.c), c.width) << std::hex << static_cast<unsigned>(c.c);
}

TEST(TextWidth, TextSumsItsCharacters) {
  EXPECT_EQ(text_width(""), 0u);
  EXPECT_EQ(text_width("abc"), 3u);
  EXPECT_EQ(text_width("\xE4\xB8\xAD" "x"), 3u);
  EXPECT_EQ(text_width("e\xCC\x81"), 1u);
  EXPECT_EQ(text_width("a\x1b[31m"), 5u);  // ESC itself takes no cell
  EXPECT_EQ(text_width("a\xFF"), 2u);      // shown as U+FFFD
}

}  // namespace
}  // namespace common
