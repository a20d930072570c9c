/*
 * Checks fit against a table of sizes, and resample against pixels worked out by hand for
 * shrinking, enlarging and short input.
 */
#include "common/term/graphics_fit.h"

#include <vector>

#include <gtest/gtest.h>

namespace term::graphics {
namespace {

TEST(Fit, KeepsTheAspectRatioUpAndDown) {
  struct Case {
    PixelSize picture, room, want;
  };
  const Case cases[] = {
      {{100, 50}, {40, 40}, {40, 20}},    // width limits
      {{50, 100}, {40, 40}, {20, 40}},    // height limits
      {{10, 10}, {80, 40}, {40, 40}},     // enlarged
      {{1000, 1}, {10, 10}, {10, 1}},     // never thinner than a pixel
      {{3, 2}, {4, 4}, {4, 3}},           // 2.67 rounds to 3
      {{0, 10}, {10, 10}, {0, 0}},
      {{10, 10}, {0, 10}, {0, 0}},
  };
  for (const auto& c : cases) {
    // The picture size in the message tells which row of the table failed, since the loop carries
    // on after a mismatch.
    EXPECT_EQ(fit(c.picture, c.room), c.want) << c.picture.width << "x" << c.picture.height;
  }
}

std::vector<std::uint8_t> pixels(std::initializer_list<std::array<std::uint8_t, 4>> list) {
  std::vector<std::uint8_t> out;
  for (const auto& p : list) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST(Resample, AveragesWhenShrinkingWeightedByAlpha) {
  // 2x2 to 1x1: the transparent pixel lends no colour, only its alpha.
  const auto source = pixels({{200, 0, 0, 255}, {0, 200, 0, 255}, {0, 0, 0, 0}, {100, 100, 0, 255}});
  const auto out = resample({2, 2, source}, {1, 1});
  // Red is (200 + 0 + 100) * 255 over an alpha sum of 765, so 100. Alpha is divided by all four
  // pixels: (765 + 2) / 4 = 191.
  EXPECT_EQ(out, pixels({{100, 100, 0, 191}}));
}

TEST(Resample, RepeatsPixelsWhenEnlarging) {
  const auto source = pixels({{1, 2, 3, 255}, {4, 5, 6, 255}});
  const auto out = resample({2, 1, source}, {4, 2});
  const auto a = std::array<std::uint8_t, 4>{1, 2, 3, 255};
  const auto b = std::array<std::uint8_t, 4>{4, 5, 6, 255};
  EXPECT_EQ(out, pixels({a, a, b, b, a, a, b, b}));
}

TEST(Resample, ShortPixelDataGivesBlank) {
  const std::vector<std::uint8_t> source(12, 255);  // claims 2x2, holds 3 pixels
  // 12 / 4 / 2 is one full row where two are claimed. The result still has the requested size, one
  // pixel of four zero bytes.
  EXPECT_EQ(resample({2, 2, source}, {1, 1}), std::vector<std::uint8_t>(4, 0));
}

}  // namespace
}  // namespace term::graphics
