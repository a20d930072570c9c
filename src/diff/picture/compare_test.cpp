/*
 * Checks which comparison compare_decoded picks and the verdict that follows from it, together
 * with the resizing and layout helpers underneath. Small synthetic pictures are wrapped by still
 * as one-frame Decoded values. The tables are arranged so that neighbouring rows fall on different
 * sides of a rule.
 */
#include "diff/picture/compare.h"

#include <gtest/gtest.h>

#include "diff/picture/layout.h"
#include "diff/picture/resize.h"
#include "testing/picture_fixtures.h"

namespace diff::picture {
namespace {

using content::VerdictFlag;
using content::VerdictKind;
using test_support::pictures::Pixel;
using test_support::pictures::set;
using test_support::pictures::solid;

constexpr Pixel kWhite{255, 255, 255, 255};
constexpr Pixel kBlack{0, 0, 0, 255};

Decoded still(Rgba picture) {
  PictureInfo info{"PNG", picture.width, picture.height, "RGBA8", 10, 1, 0};
  return Decoded{info, Frames::still(std::move(picture))};
}

TEST(CompareDecoded, AMissingSideIsOneSidedAndEdited) {
  const Decoded a = still(solid(2, 2, kWhite));
  const PictureDiff d = compare_decoded(nullptr, &a);
  EXPECT_FALSE(d.before);
  EXPECT_EQ(d.after, a.info);
  EXPECT_TRUE(std::holds_alternative<OneSided>(d.comparison));
  EXPECT_EQ(d.verdict().kind, VerdictKind::Edited);
  EXPECT_EQ(d.verdict().flags, 0);
}

TEST(CompareDecoded, IdenticalStillsAreInvisible) {
  const Decoded a = still(solid(4, 3, {10, 200, 30, 255}));
  const PictureDiff d = compare_decoded(&a, &a);
  // In field order: no changed pixels, 4 * 3 = 12 in total, no regions, none differing, none
  // strong, layout kept.
  EXPECT_EQ(std::get<Pixels>(d.comparison), (Pixels{0, 12, {}, 0, 0, true}));
  EXPECT_EQ(d.verdict().kind, VerdictKind::Invisible);
}

TEST(CompareDecoded, PixelVerdictsFollowTheCounts) {
  // 4 x 4 of white; `changed` pixels take `to`.
  struct Case {
    const char* what;
    Pixel to;
    int changed;
    VerdictKind kind;
  };
  // The rows climb the verdict ladder. 250 differs but stays under the changed threshold, 228
  // passes it without being strong, and black is strong. Three of 16 pixels is under half, so
  // Edited; all 16 is over half, and two flat pictures keep their layout, so Redrawn rather than
  // Replaced.
  const Case cases[] = {
      {"faint", {250, 250, 250, 255}, 3, VerdictKind::Imperceptible},
      {"changed, never strong", {228, 228, 228, 255}, 3, VerdictKind::Artifacts},
      {"a few strong", kBlack, 3, VerdictKind::Edited},
      {"every pixel, both flat", kBlack, 16, VerdictKind::Redrawn},
  };
  for (const Case& c : cases) {
    Rgba b = solid(4, 4, kWhite), a = b;
    // Fills row by row from the top left: i = 5 lands on column 1, row 1.
    for (int i = 0; i < c.changed; ++i) set(a, static_cast<std::uint32_t>(i % 4), static_cast<std::uint32_t>(i / 4), c.to);
    const Decoded db = still(b), da = still(a);
    EXPECT_EQ(compare_decoded(&db, &da).verdict().kind, c.kind) << c.what;
  }
}

TEST(CompareDecoded, ReplacedWhenMostPixelsChangeAndTheLayoutGoes) {
  // Left half dark turns into top half dark: the layouts do not correlate.
  Rgba b = solid(16, 16, kWhite), a = b;
  // Each quadrant changes colour, so all 256 pixels count as changed, well over half; the lost
  // layout is then what separates Replaced from Redrawn.
  for (std::uint32_t y = 0; y < 16; ++y)
    for (std::uint32_t x = 0; x < 16; ++x) {
      set(b, x, y, x < 8 ? kBlack : kWhite);
      set(a, x, y, y < 8 ? Pixel{0, 0, 255, 255} : Pixel{255, 0, 0, 255});
    }
  const Decoded db = still(b), da = still(a);
  const PictureDiff d = compare_decoded(&db, &da);
  EXPECT_FALSE(std::get<Pixels>(d.comparison).layout_kept);
  EXPECT_EQ(d.verdict().kind, VerdictKind::Replaced);
}

TEST(CompareDecoded, OtherSizesKeepTheAspectWithinAPixel) {
  struct Case {
    std::uint32_t bw, bh, aw, ah;
    bool aspect_kept;
  };
  // Cross products against the longest side: 201 x 100 is off by 50, under 201, while 100 x 51 is
  // off by 100, which is not under 100.
  const Case cases[] = {
      {100, 50, 200, 100, true},
      {100, 50, 100, 51, false},
      {100, 50, 201, 100, true},
  };
  for (const Case& c : cases) {
    const Decoded b = still(solid(c.bw, c.bh, kWhite)), a = still(solid(c.aw, c.ah, kWhite));
    const PictureDiff d = compare_decoded(&b, &a);
    const auto& r = std::get<Resized>(d.comparison);
    EXPECT_EQ(r.aspect_kept, c.aspect_kept) << c.aw << "x" << c.ah;
    EXPECT_EQ(r.scaled.has_value(), c.aspect_kept);
    if (r.scaled) {
      // `before` is the smaller side in both rows that keep the aspect, so the scaled comparison
      // covers its 5000 pixels.
      EXPECT_EQ(r.scaled->total_pixels, 100u * 50u);
    }
    const content::Verdict v = d.verdict();
    EXPECT_EQ(v.has(VerdictFlag::Resized), c.aspect_kept);
    EXPECT_EQ(v.has(VerdictFlag::Canvas), !c.aspect_kept);
    // Solid white stays solid white when scaled, so the scaled stills are Invisible; with no
    // scaled comparison the verdict is Edited.
    EXPECT_EQ(v.kind, c.aspect_kept ? VerdictKind::Invisible : VerdictKind::Edited);
  }
}

TEST(Resized, AveragesTheSourceArea) {
  Rgba p = solid(2, 2, kWhite);
  set(p, 0, 0, kBlack);
  set(p, 1, 1, kBlack);
  const Rgba one = resized(p, 1, 1);
  // Two black and two white pixels average 127.5, which rounds up to 128.
  EXPECT_EQ(test_support::pictures::at(one, 0, 0), (Pixel{128, 128, 128, 255}));
  EXPECT_EQ(resized(p, 2, 2), p);
  const Rgba up = resized(p, 4, 4);
  // Each source pixel covers a 2 x 2 block of the enlarged picture, so (1, 1) still lies in the
  // black corner and (2, 1) in the white pixel beside it.
  EXPECT_EQ(test_support::pictures::at(up, 1, 1), kBlack);
  EXPECT_EQ(test_support::pictures::at(up, 2, 1), kWhite);
}

TEST(Layout, FlatPicturesKeepTheirLayoutOnlyTogether) {
  const std::vector<float> flat = layout(solid(8, 8, kWhite));
  const std::vector<float> grey = layout(solid(8, 8, {100, 100, 100, 255}));
  Rgba striped = solid(8, 8, kWhite);
  for (std::uint32_t y = 0; y < 8; ++y) set(striped, 0, y, kBlack);
  EXPECT_EQ(flat.size(), 64u);
  // White and grey are both flat, so the layout counts as kept although the colours differ; one
  // flat side against a striped one does not.
  EXPECT_TRUE(layout_kept(flat, grey));
  EXPECT_FALSE(layout_kept(flat, layout(striped)));
  EXPECT_TRUE(layout_kept(layout(striped), layout(striped)));
}

}  // namespace
}  // namespace diff::picture
