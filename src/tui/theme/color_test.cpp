/*
 * Pins down which spellings parse_hex_color() takes and what hex() writes for the named, indexed
 * and Rgb kinds.
 */
#include "tui/theme/color.h"

#include <gtest/gtest.h>

namespace tui::theme {
namespace {

TEST(ParseHexColor, Accepted) {
  const Color expected = Color::rgb(0x38, 0x7d, 0x52);
  // The padded cases include white space outside ASCII (U+3000, U+00A0, U+2003), so trimming has
  // to work on characters, not single bytes.
  for (std::string_view text :
       {"#387d52", "387D52", "##387d52", "  #387d52\t\n", "\u3000#387d52\u00a0", "\u2003387d52"}) {
    EXPECT_EQ(parse_hex_color(text), expected) << text;
  }
  EXPECT_EQ(parse_hex_color("#FfA0b1"), Color::rgb(0xff, 0xa0, 0xb1));
}

TEST(ParseHexColor, Rejected) {
  // "#38 d52" and "#387d\xc3\xa9" both leave six bytes once the '#' is gone, so they pass the
  // length test and must fail on a digit instead.
  for (std::string_view text : {"#38d", "#387d5", "#387d52ff", "red", "", "#", "0x387d52",
                                "#387d5g", "#38 d52", "#387d\xc3\xa9"}) {
    EXPECT_EQ(parse_hex_color(text), std::nullopt) << text;
  }
}

TEST(ColorHex, NamedRgbAndOthers) {
  using K = Color::Kind;
  struct Case {
    Color color;
    std::string_view hex;
  };
  // Black, Reset and an indexed colour share "#000000", so the text alone can't tell them apart.
  const Case cases[] = {
      {Color::named(K::Red), "#cd0000"},         {Color::named(K::LightRed), "#ff0000"},
      {Color::named(K::Green), "#00cd00"},       {Color::named(K::LightGreen), "#00ff00"},
      {Color::named(K::Yellow), "#cdcd00"},      {Color::named(K::LightYellow), "#ffff00"},
      {Color::named(K::Blue), "#0000ee"},        {Color::named(K::LightBlue), "#5c5cff"},
      {Color::named(K::Magenta), "#cd00cd"},     {Color::named(K::LightMagenta), "#ff00ff"},
      {Color::named(K::Cyan), "#00cdcd"},        {Color::named(K::LightCyan), "#00ffff"},
      {Color::named(K::Gray), "#e5e5e5"},        {Color::named(K::White), "#ffffff"},
      {Color::named(K::DarkGray), "#7f7f7f"},    {Color::named(K::Black), "#000000"},
      {Color::named(K::Reset), "#000000"},       {Color::indexed(196), "#000000"},
      {Color::rgb(0x0a, 0x00, 0xff), "#0a00ff"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.color.hex(), c.hex);
}

}  // namespace
}  // namespace tui::theme
