#include "diff/picture/frames.h"

#include <gtest/gtest.h>

#include "testing/picture_fixtures.h"

namespace diff::picture {
namespace {

using test_support::pictures::solid;

Rgba colour(std::uint8_t r, std::uint32_t w = 3, std::uint32_t h = 2) { return solid(w, h, {r, 0, 0, 255}); }

TEST(Pack, InflatesBackToTheSamePixelsAndHash) {
  Rgba p = colour(7, 40, 30);
  p.pixels[5] = 99;
  auto packed = pack(p.pixels, 40);
  ASSERT_TRUE(packed);
  EXPECT_EQ(packed->hash, pixel_hash(p.pixels));
  EXPECT_EQ(packed->delay_ms, 40u);
  EXPECT_LT(packed->data->size(), p.pixels.size());
  auto frames = Frames::from_frames({{colour(1, 40, 30), 10}, {p, 40}});
  ASSERT_TRUE(frames);
  EXPECT_EQ(*frames->pixels(1), p);
  EXPECT_EQ(*frames->pixels(9), p) << "past the end is the last frame";
  EXPECT_EQ(frames->duration_ms(), 50u);
  EXPECT_EQ(frames->count(), 2u);
}

TEST(FromFrames, OneFrameIsAStillAndSizesMustAgree) {
  auto one = Frames::from_frames({{colour(1), 70}});
  ASSERT_TRUE(one);
  EXPECT_TRUE(one->is_still());
  EXPECT_EQ(one->duration_ms(), 0u);
  EXPECT_EQ(Frames::from_frames({}).error().message(), "a picture with no frame");
  EXPECT_EQ(Frames::from_frames({{colour(1), 1}, {colour(2, 2, 2), 1}}).error().message(),
            "frames of different sizes");
}

TEST(FromSteps, StepsShowingOnePictureShareItsBytes) {
  const std::vector<Rgba> pictures{colour(1), colour(2)};
  auto frames = Frames::from_steps(pictures, {{0, 10}, {1, 20}, {1, 30}, {0, 40}});
  ASSERT_TRUE(frames);
  const auto& f = *frames->animation();
  ASSERT_EQ(f.size(), 4u);
  EXPECT_EQ(f[0].data, f[3].data);
  EXPECT_EQ(f[0].hash, f[3].hash);
  EXPECT_NE(f[0].hash, f[1].hash);
  EXPECT_EQ(f[2].delay_ms, 30u);
  EXPECT_EQ(*frames->pixels(2), pictures[1]);
}

TEST(FromSteps, EdgesAndErrors) {
  const std::vector<Rgba> pictures{colour(1), colour(2)};
  auto one = Frames::from_steps(pictures, {{1, 500}});
  ASSERT_TRUE(one);
  EXPECT_TRUE(one->is_still());
  EXPECT_EQ(*one->pixels(0), pictures[1]);
  auto none = Frames::from_steps(pictures, {});
  ASSERT_TRUE(none);
  EXPECT_EQ(none->animation()->size(), 0u);
  EXPECT_EQ(Frames::from_steps({}, {{0, 1}}).error().message(), "a picture with no frame");
  EXPECT_EQ(Frames::from_steps(pictures, {{2, 1}}).error().message(), "a step past the pictures");
  EXPECT_EQ(Frames::from_steps(pictures, {{0, 1}, {5, 1}}).error().message(), "a step past the pictures");
  EXPECT_EQ(Frames::from_steps({colour(1), colour(1, 1, 1)}, {{0, 1}, {1, 1}}).error().message(),
            "frames of different sizes");
  const std::vector<std::pair<std::size_t, std::uint32_t>> many(100001, {0, 1});
  EXPECT_EQ(Frames::from_steps(pictures, many).error().message(), "an animation of 100001 frames");
}

}  // namespace
}  // namespace diff::picture
