/*
 * Checks how two animations become a list of steps, and which verdict those steps lead to. The
 * helper animation() builds 8x8 frames from letters, so a case such as "ABC" against "AXC" reads
 * as an edit script. Equal letters give equal pixels and are aligned by hash, while X is close
 * enough to B to exercise the pixel comparison.
 */
#include "diff/picture/frame_compare.h"

#include <gtest/gtest.h>

#include "diff/picture/align.h"
#include "diff/picture/compare.h"
#include "testing/picture_fixtures.h"

namespace diff::picture {
namespace {

using content::VerdictFlag;
using content::VerdictKind;
using test_support::pictures::set;
using test_support::pictures::solid;

using Pairs = std::vector<std::pair<std::size_t, std::size_t>>;

TEST(HashAlign, PrefixSuffixAndCommonSubsequence) {
  struct Case {
    std::vector<std::uint64_t> before, after;
    Pairs pairs;
  };
  // In the first case 1 matches as prefix and 3 as suffix, and the dropped 2 simply appears in no
  // pair.
  const Case cases[] = {
      {{1, 2, 3}, {1, 3}, {{0, 0}, {2, 1}}},
      {{1, 2, 3}, {1, 2, 3, 4}, {{0, 0}, {1, 1}, {2, 2}}},
      {{5, 1, 2, 6}, {7, 2, 1, 8}, {{2, 1}}},  // a tie drops a before entry first
      {{}, {1}, {}},
      {{1, 2}, {3, 4}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(align(c.before, c.after), c.pairs);
}

// Frames named by letters; X is B with one pixel changed by `to`.
Frames animation(std::string_view names, std::array<std::uint8_t, 4> x_pixel = {0, 0, 0, 255},
                 std::uint32_t delay = 100) {
  std::vector<std::pair<Rgba, std::uint32_t>> frames;
  // The red of the corner pixel tells letters apart: 195 for A and 201 for C, on an otherwise
  // white frame.
  for (char n : names) {
    Rgba p = solid(8, 8, {255, 255, 255, 255});
    if (n == 'X') {
      set(p, 0, 0, {0, 0, 0, 255});
      set(p, 3, 3, x_pixel);
    } else {
      set(p, 0, 0, {static_cast<std::uint8_t>(n * 3), 0, 0, 255});
    }
    // B gets the black corner that X has too, so the two differ at (3, 3) alone. Without this a
    // comparison of B with X would find two changed pixels.
    if (n == 'B') set(p, 0, 0, {0, 0, 0, 255});
    frames.emplace_back(std::move(p), delay);
  }
  return *Frames::from_frames(std::move(frames));
}

TEST(CompareFrames, ADroppedFrameIsDeleted) {
  const FrameComparison f = compare_frames(animation("ABC"), animation("AC"));
  // B has no counterpart in the gap, so it is deleted, and C then matches one place earlier on the
  // after side.
  const std::vector<FrameStep> want{SameFrames{0, 0, 1}, DeletedFrames{1, 1}, SameFrames{2, 1, 1}};
  EXPECT_EQ(f.steps, want);
  EXPECT_EQ(f.total_pixels, 64u);
}

TEST(CompareFrames, AChangedMiddleFrameIsComparedPixelByPixel) {
  const FrameComparison strong = compare_frames(animation("ABC"), animation("AXC"));
  ASSERT_EQ(strong.steps.size(), 3u);
  const auto& changed = std::get<ChangedFrame>(strong.steps[1]);
  EXPECT_EQ(changed.before, 1u);
  EXPECT_EQ(changed.after, 1u);
  EXPECT_EQ(changed.regions, (std::vector<Region>{{1, 3, 3, 1, 1}}));
  EXPECT_EQ(changed.strong_pixels, 1u);

  const FrameComparison faint = compare_frames(animation("ABC"), animation("AXC", {250, 250, 250, 255}));
  // 250 against 255 is too slight to form a region, so the compared pair joins its neighbours in
  // one run and only the faint flag records it.
  EXPECT_EQ(faint.steps, (std::vector<FrameStep>{SameFrames{0, 0, 3}}));
  EXPECT_TRUE(faint.faint);
  const PictureDiff d{PictureInfo{}, PictureInfo{}, faint};
  EXPECT_EQ(d.verdict().kind, VerdictKind::Imperceptible);
}

TEST(CompareFrames, EqualFramesShownForOtherTimesAreRetimed) {
  const FrameComparison f = compare_frames(animation("AB", {}, 100), animation("AB", {}, 50));
  // The delays differ, 100 against 50, but the pixels do not, so the frames stay in one run.
  EXPECT_EQ(f.steps, (std::vector<FrameStep>{SameFrames{0, 0, 2}}));
  EXPECT_TRUE(f.retimed);
  const content::Verdict v = PictureDiff{PictureInfo{}, PictureInfo{}, f}.verdict();
  EXPECT_TRUE(v.has(VerdictFlag::Timing));
  EXPECT_EQ(v.kind, VerdictKind::Invisible);
}

TEST(CompareFrames, AnAddedFrameAtTheEndIsInsertedAndEdited) {
  const FrameComparison f = compare_frames(animation("AAB"), animation("AABC"));
  EXPECT_EQ(f.steps, (std::vector<FrameStep>{SameFrames{0, 0, 3}, InsertedFrames{3, 1}}));
  const content::Verdict v = PictureDiff{PictureInfo{}, PictureInfo{}, f}.verdict();
  EXPECT_EQ(v.kind, VerdictKind::Edited);
  EXPECT_TRUE(v.has(VerdictFlag::Frames));
}

TEST(CompareFrames, MostFramesNewIsReplaced) {
  // No frame matches, so the first two are compared in pairs and the other two are inserted.
  const FrameComparison f = compare_frames(animation("AB"), animation("CDEF"));
  EXPECT_EQ(PictureDiff({PictureInfo{}, PictureInfo{}, f}).verdict().kind, VerdictKind::Replaced);
}

TEST(CompareFrames, AStillCountsAsOneFrameOfItsPixels) {
  Rgba a = solid(8, 8, {255, 255, 255, 255});
  set(a, 0, 0, {static_cast<std::uint8_t>('A' * 3), 0, 0, 255});
  // The still repeats the corner pixel that animation() gives to A, which lets the two match. The
  // animation's delay is 0 because a still counts as that.
  const Decoded still{PictureInfo{}, Frames::still(a)};
  const Decoded anim{PictureInfo{}, animation("AB", {}, 0)};
  const PictureDiff d = compare_decoded(&still, &anim);
  const auto& f = std::get<FrameComparison>(d.comparison);
  EXPECT_EQ(f.steps, (std::vector<FrameStep>{SameFrames{0, 0, 1}, InsertedFrames{1, 1}}));
}

TEST(ComparePairs, OneResultPerPairInOrder) {
  const Frames b = animation("ABCAB"), a = animation("XXXXX");
  std::vector<Planned> pairs;
  // The after index runs backwards, so the two indexes of a pair mostly differ and a result cannot
  // be matched to its pair by one index alone.
  for (std::size_t i = 0; i < 5; ++i) pairs.push_back({i, 4 - i});
  const std::vector<Changes> got = compare_pairs(pairs, b, a);
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(got[1].changed_pixels, 1u) << "B against X";
  // A differs from X in the corner and at (3, 3), B at (3, 3) only. The unequal counts would
  // reveal results returned out of order.
  EXPECT_EQ(got[0].changed_pixels, 2u) << "A against X";
  EXPECT_TRUE(compare_pairs({}, b, a).empty());
}

TEST(FrameCounts, Describe) {
  struct Case {
    FrameCounts counts;
    const char* text;
  };
  // Zero counts are left out, and the word "frame" goes with the first part alone, in the singular
  // for 1.
  const Case cases[] = {
      {{0, 3, 1, 0}, "3 frames changed, 1 added"},
      {{5, 0, 0, 1}, "1 frame removed"},
      {{2, 0, 0, 0}, "no frame changed"},
      {{0, 1, 2, 3}, "1 frame changed, 2 added, 3 removed"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.counts.describe(), c.text);
}

}  // namespace
}  // namespace diff::picture
