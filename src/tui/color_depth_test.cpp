/*
 * Checks how a colour depth is chosen from two strings, and how RGB colours are reduced to entries
 * of the 256-colour palette. The tests go from the parts to the whole: the depth choice, the
 * palette's RGB values, the ranked candidates for one colour, and then fit, reserve and fit_frame,
 * which share a FitCache passed in by the caller.
 */
#include "tui/color_depth.h"

#include <gtest/gtest.h>

namespace tui::color_depth {
namespace {

using term::Color;

TEST(ColorDepth, ChosenFromColortermAndTerm) {
  struct Case {
    const char* colorterm;
    const char* term;
    ColorDepth want;
  };
  // The first string must match whole but in any case, so "24-bit" and a trailing space fall back
  // to the palette. The second is consulted when the first does not match, and its case counts:
  // "xterm-DIRECT" is refused.
  const Case cases[] = {
      {"truecolor", nullptr, ColorDepth::TrueColor},
      {"TrueColor", "xterm", ColorDepth::TrueColor},
      {"24BIT", nullptr, ColorDepth::TrueColor},
      {"24-bit", nullptr, ColorDepth::Palette256},
      {"truecolor ", nullptr, ColorDepth::Palette256},
      {"\xff", "xterm-direct", ColorDepth::TrueColor},
      {nullptr, "xterm-direct", ColorDepth::TrueColor},
      {nullptr, "xterm-DIRECT", ColorDepth::Palette256},
      {nullptr, "xterm-256color", ColorDepth::Palette256},
      {nullptr, nullptr, ColorDepth::Palette256},
  };
  for (const Case& c : cases)
    EXPECT_EQ(choose(c.colorterm, c.term), c.want) << (c.colorterm ? c.colorterm : "-") << " " << (c.term ? c.term : "-");
}

TEST(ColorDepth, Palette) {
  EXPECT_EQ(xterm_256(1), (Rgb{205, 0, 0}));
  EXPECT_EQ(xterm_256(12), (Rgb{92, 92, 255}));
  EXPECT_EQ(xterm_256(16), (Rgb{0, 0, 0}));
  // Cube entries are 16 + 36r + 6g + b with steps from 0 to 5; steps 5, 2 and 1 give 255, 135 and
  // 95.
  EXPECT_EQ(xterm_256(16 + 36 * 5 + 6 * 2 + 1), (Rgb{255, 135, 95}));
  EXPECT_EQ(xterm_256(231), (Rgb{255, 255, 255}));
  // The grey ramp climbs by 10 from 8 at entry 232, so entry 255 holds 8 + 23 * 10 = 238.
  EXPECT_EQ(xterm_256(232), (Rgb{8, 8, 8}));
  EXPECT_EQ(xterm_256(255), (Rgb{238, 238, 238}));
}

TEST(ColorDepth, Candidates) {
  struct Case {
    Rgb colour;
    std::uint8_t best;
  };
  const Case cases[] = {
      {{128, 128, 130}, 244},   {{5, 3, 2}, 16},        {{250, 250, 249}, 231}, {{0, 0, 0}, 16},
      {{255, 0, 0}, 196},       {{0, 255, 0}, 46},      {{0, 0, 255}, 21},      {{95, 135, 175}, 67},
      {{12, 12, 12}, 232},
  };
  for (const Case& c : cases) EXPECT_EQ(candidates(c.colour).front(), c.best) << int(c.colour.r);
  // A coloured target is scored against every cube entry but the greys.
  const auto all = candidates(Rgb{200, 30, 40});
  // The cube has 6 * 6 * 6 = 216 entries, and the six with equal steps are greys, which leaves
  // 210.
  EXPECT_EQ(all.size(), 210u);
  for (std::uint8_t i : all) {
    const Rgb e = xterm_256(i);
    EXPECT_FALSE(e.r == e.g && e.g == e.b);
  }
  EXPECT_EQ(candidates(Rgb{128, 128, 130}).size(), 1u);
}

TEST(ColorDepth, FitLeavesNonRgbAlone) {
  FitCache cache;
  EXPECT_EQ(fit(cache, Color::reset()), Color::reset());
  EXPECT_EQ(fit(cache, Color::named(term::Named::Red)), Color::named(term::Named::Red));
  EXPECT_EQ(fit(cache, Color::indexed(77)), Color::indexed(77));
  EXPECT_EQ(fit(cache, Color::rgb(255, 0, 0)), Color::indexed(196));
}

TEST(ColorDepth, HighlightColoursStayApart) {
  // Both are closest to the same cube entry; the second takes its next best.
  const Color a = Color::rgb(255, 0, 0), b = Color::rgb(250, 5, 5);
  ASSERT_EQ(candidates(Rgb{250, 5, 5}).front(), 196);
  FitCache cache;
  // The repeated colour must not claim a second entry, and the named one must not enter the cache.
  const Color list[] = {a, b, Color::named(term::Named::Blue), a};
  reserve(cache, list);
  EXPECT_EQ(fit(cache, a), Color::indexed(196));
  EXPECT_EQ(fit(cache, b), Color::indexed(candidates(Rgb{250, 5, 5})[1]));
  EXPECT_FALSE(cache.contains(Color::named(term::Named::Blue)));
}

TEST(ColorDepth, FrameFittingSparesPictureCells) {
  term::Buffer b(term::Rect{0, 0, 2, 1});
  const term::Style style = term::Style{}.with_fg(Color::rgb(255, 0, 0)).with_bg(Color::rgb(0, 0, 255));
  // The second cell holds U+10EEEE, the placeholder character of the kitty graphics protocol, so
  // both its colours must stay RGB.
  b.set_string(0, 0, "a\U0010EEEE", style);
  FitCache cache;
  fit_frame(b, cache);
  EXPECT_EQ(b.at(0, 0).fg, Color::indexed(196));
  EXPECT_EQ(b.at(0, 0).bg, Color::indexed(21));
  EXPECT_EQ(b.at(1, 0).fg, Color::rgb(255, 0, 0));
  EXPECT_EQ(b.at(1, 0).bg, Color::rgb(0, 0, 255));
}

}  // namespace
}  // namespace tui::color_depth
