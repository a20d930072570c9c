#include "diff/picture/frame_loop.h"

#include <gtest/gtest.h>

#include "testing/picture_fixtures.h"

namespace diff::picture {
namespace {

using test_support::pictures::solid;

TEST(FrameLoop, DelaysAreWholeMillisecondsOfTheirFraction) {
  FrameLoop loop;
  const std::pair<std::uint32_t, std::uint32_t> delays[] = {{7, 0}, {10, 3}, {100, 1}, {2000, 100}};
  for (const auto& [numerator, denominator] : delays)
    ASSERT_TRUE(loop.add(solid(2, 2, {1, 2, 3, 255}), numerator, denominator));
  const Frames frames = std::move(loop).finish();
  const auto& f = *frames.animation();
  ASSERT_EQ(f.size(), 4u);
  EXPECT_EQ(f[0].delay_ms, 7u);
  EXPECT_EQ(f[1].delay_ms, 3u);
  EXPECT_EQ(f[2].delay_ms, 100u);
  EXPECT_EQ(f[3].delay_ms, 20u);
  EXPECT_EQ(frames.width(), 2u);
}

}  // namespace
}  // namespace diff::picture
