/*
 * Runs both predicates over one table of characters on and beside the range edges.
 */
#include "common/control_chars.h"

#include <gtest/gtest.h>

namespace common {
namespace {

TEST(ControlChars, EdgesOfTheC0AndC1Ranges) {
  // The two answers differ only from 0x80 to 0x9F; 0x7F is a control for both.
  struct Case {
    char32_t c;
    bool ascii_control, control;
  } cases[] = {
      {0x00, true, true},   {0x1B, true, true},   {0x1F, true, true},    {0x20, false, false},
      {0x7E, false, false}, {0x7F, true, true},   {0x80, false, true},   {0x9B, false, true},
      {0x9F, false, true},  {0xA0, false, false}, {0x202E, false, false},
  };
  for (const Case& c : cases) {
    // A narrow stream has no operator for char32_t, so a failing character is printed as a number.
    EXPECT_EQ(is_ascii_control(c.c), c.ascii_control) << static_cast<unsigned>(c.c);
    EXPECT_EQ(is_control(c.c), c.control) << static_cast<unsigned>(c.c);
  }
}

}  // namespace
}  // namespace common
