/*
 * Tests jaccard and merge_sketches on small sketches, with inputs that reach the 16-value limit,
 * share values or are empty.
 */
#include "code/similarity.h"

#include <vector>

#include <gtest/gtest.h>

namespace code::similarity {
namespace {

// Copies the values as given without sorting, so callers must pass them ascending, distinct and at
// most 16 long.
SimilaritySketch sketch(std::vector<std::uint64_t> values) {
  SimilaritySketch s;
  for (std::uint64_t v : values) s.values[s.count++] = v;
  return s;
}

TEST(Sketch, Jaccard) {
  struct Case {
    std::vector<std::uint64_t> a, b;
    float expected;
  };
  std::vector<std::uint64_t> sixteen, shifted;
  for (std::uint64_t i = 0; i < 16; ++i) sixteen.push_back(i * 2), shifted.push_back(i * 2 + 1);
  const Case cases[] = {
      {{1, 2, 3}, {1, 2, 3}, 1.0f},
      {{1, 2}, {3, 4}, 0.0f},
      {{}, {1}, 0.0f},
      {{1}, {}, 0.0f},
      {{}, {}, 0.0f},
      {{1, 2, 3}, {2, 3, 4}, 0.5f},  // steps 1, 2, 3, 4: two common of four
      {{1}, {1, 2, 3, 4}, 0.25f},    // the longer side runs on alone
      {sixteen, sixteen, 1.0f},
      {sixteen, shifted, 0.0f},  // 16 steps reach only half of each list
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(SimilaritySketch::jaccard(sketch(c.a), sketch(c.b)), c.expected)
        << testing::PrintToString(c.a) << " " << testing::PrintToString(c.b);

  // The walk stops after 16 steps even with common values left.
  std::vector<std::uint64_t> half_shared;
  // The lists share 16, 18 and so on up to 30, but the 16 smallest values of the union are 0 to
  // 15: evens from one side, odds from the other, none in common.
  for (std::uint64_t i = 0; i < 8; ++i) half_shared.push_back(i * 2 + 1);
  for (std::uint64_t i = 8; i < 16; ++i) half_shared.push_back(i * 2);
  EXPECT_FLOAT_EQ(SimilaritySketch::jaccard(sketch(sixteen), sketch(half_shared)), 0.0f);
}

TEST(Sketch, MergeKeepsSixteenSmallestDistinct) {
  std::vector<SimilaritySketch> parts;
  for (std::uint64_t p = 0; p < 5; ++p) {
    std::vector<std::uint64_t> v;
    // Part p holds 100 + p, 105 + p, up to 135 + p, so the five parts interleave into 100 to 139
    // without a gap. With 3 in front, the 16 kept are 3 and 100 to 114.
    for (std::uint64_t i = 0; i < 8; ++i) v.push_back(100 + p + i * 5);  // overlapping runs
    parts.push_back(sketch(v));
  }
  std::vector<const SimilaritySketch*> ptrs;
  for (auto& s : parts) ptrs.push_back(&s);
  std::uint64_t extra = 3;
  SimilaritySketch merged = merge_sketches(ptrs, &extra);
  ASSERT_EQ(merged.count, 16);
  EXPECT_EQ(merged.values[0], 3u);
  for (std::uint8_t i = 1; i < 16; ++i) EXPECT_EQ(merged.values[i], 100u + i - 1);

  SimilaritySketch dup = sketch({4, 9});
  // 9 arrives three times, through both pointers to dup and as extra, and must come out once.
  const SimilaritySketch* twice[] = {&dup, &dup};
  std::uint64_t nine = 9;
  EXPECT_EQ(merge_sketches(twice, &nine), sketch({4, 9}));
  EXPECT_EQ(merge_sketches(std::span<const SimilaritySketch* const>{}, nullptr).count, 0);
}

}  // namespace
}  // namespace code::similarity
