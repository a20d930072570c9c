/*
 * Pins down the colour thresholds, the treatment of transparent pixels, and the grouping and order
 * of regions. Most cases paint a few pixels on a solid picture and go through changes; the
 * ordering test passes a hand-made mask straight to regions.
 */
#include "diff/picture/changes.h"

#include <gtest/gtest.h>

#include "testing/picture_fixtures.h"

namespace diff::picture {
namespace {

using test_support::pictures::Pixel;
using test_support::pictures::set;
using test_support::pictures::solid;

constexpr Pixel kWhite{255, 255, 255, 255};

TEST(Delta, GradesChangesAgainstBothThresholds) {
  struct Case {
    Pixel before, after;
    double delta;
    bool changed, strong;
  };
  // Greys on either side of the changed threshold of 352.15: a step of 25 gives 0.5053 * 625 =
  // 315.8 and stays below, a step of 27 gives 368.4 and passes.
  const Case cases[] = {
      {kWhite, {250, 250, 250, 255}, 12.6, false, false},
      {kWhite, {230, 230, 230, 255}, 315.8, false, false},
      {kWhite, {228, 228, 228, 255}, 368.4, true, false},
      {{0, 0, 0, 255}, kWhite, 32857.1, true, true},
  };
  for (const Case& c : cases) {
    const double d = delta(c.before.data(), c.after.data());
    EXPECT_NEAR(d, c.delta, 0.05);
    Rgba b = solid(1, 1, c.before), a = solid(1, 1, c.after);
    const Changes ch = changes(b, a);
    EXPECT_EQ(ch.differing_pixels, 1u);
    EXPECT_EQ(ch.changed_pixels, c.changed ? 1u : 0u) << d;
    EXPECT_EQ(ch.strong_pixels, c.strong ? 1u : 0u) << d;
    EXPECT_EQ(changed_mask(b, a), std::vector<bool>{c.changed});
  }
}

TEST(Changes, TransparentPixelsDifferOnlyWhenSomethingShows) {
  Rgba b = solid(2, 1, {10, 20, 30, 0});
  Rgba a = solid(2, 1, {200, 100, 0, 0});
  EXPECT_EQ(changes(b, a), Changes{});
  set(a, 1, 0, {200, 100, 0, 1});
  // With alpha 1 the pixel is almost white after blending, yet it counts as differing; the other
  // pixel is still transparent on both sides and does not.
  EXPECT_EQ(changes(b, a).differing_pixels, 1u);
}

TEST(Regions, ChangedPixelsOneApartShareARegion) {
  struct Case {
    std::uint32_t second_x;
    std::vector<Region> regions;
  };
  // Columns 0 and 2 are within reach and share a box 3 wide holding 2 changed pixels; columns 0
  // and 3 are not.
  const Case cases[] = {
      {2, {{2, 0, 0, 3, 1}}},
      {3, {{1, 0, 0, 1, 1}, {1, 3, 0, 1, 1}}},
  };
  for (const Case& c : cases) {
    Rgba b = solid(6, 3, kWhite), a = b;
    set(a, 0, 0, {0, 0, 0, 255});
    set(a, c.second_x, 0, {0, 0, 0, 255});
    EXPECT_EQ(changes(b, a).regions, c.regions) << c.second_x;
  }
}

TEST(Regions, LargestFirstThenTopmostThenLeftmost) {
  std::vector<std::uint8_t> mask(70 * 20, 0);
  const auto fill = [&](std::uint32_t x0, std::uint32_t y0, std::uint32_t w, std::uint32_t h) {
    for (std::uint32_t y = y0; y < y0 + h; ++y)
      for (std::uint32_t x = x0; x < x0 + w; ++x) mask[y * 70 + x] = 1;
  };
  // The row scan meets the 20 x 1 strip first, so the expected order can only come from the sort:
  // two boxes of area 100 by their y, then the strip of area 20.
  fill(50, 0, 10, 10);
  fill(0, 5, 10, 10);
  fill(0, 0, 20, 1);
  const std::vector<Region> r = regions(mask, 70, 20);
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0], (Region{100, 50, 0, 10, 10}));
  EXPECT_EQ(r[1], (Region{100, 0, 5, 10, 10}));
  EXPECT_EQ(r[2], (Region{20, 0, 0, 20, 1}));
}

TEST(Regions, EveryRegionIsKept) {
  Rgba b = solid(300, 3, kWhite), a = b;
  // A step of 3 is the smallest that keeps neighbours apart, giving 300 / 3 = 100 single-pixel
  // regions.
  for (std::uint32_t x = 0; x < 300; x += 3) set(a, x, 1, {0, 0, 0, 255});
  EXPECT_EQ(changes(b, a).regions.size(), 100u);
}

}  // namespace
}  // namespace diff::picture
