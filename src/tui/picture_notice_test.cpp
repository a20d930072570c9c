/*
 * Pins the exact wording of picture notices, both standing alone and as a member line inside an
 * archive notice. Most tests build the comparison structs by hand, so they exercise the formatting
 * without decoding any picture. The last test instead draws two pictures, encodes them and runs
 * the real diff. The helpers png and notice supply defaults, so each case spells out only what it
 * is about.
 */
#include <gtest/gtest.h>

#include "diff/content/content_diff.h"
#include "testing/picture_fixtures.h"
#include "tui/positional.h"

namespace tui::positional {
namespace {

namespace pictures = test_support::pictures;
using namespace diff::picture;
using diff::content::ContentDiff;

// The byte size is fixed at 300, which is why that number recurs in the expected texts. The
// defaults describe a still picture.
PictureInfo png(std::uint32_t w, std::uint32_t h, std::uint64_t frames = 1, std::uint64_t duration = 0) {
  return PictureInfo{"PNG", w, h, "RGBA8", 300, frames, duration};
}

// Two paths are not one of git's forms, so the title names both sides.
std::string notice(Comparison comparison, std::optional<PictureInfo> before = png(10, 10),
                   std::optional<PictureInfo> after = png(10, 10)) {
  return content_notice({"a.png", "b.png"}, "a.png", "b.png",
                        ContentDiff{PictureDiff{std::move(before), std::move(after), std::move(comparison)}});
}

TEST(PictureNotice, SidesStillsAndAnimations) {
  EXPECT_EQ(picture_notice(std::nullopt), "nothing");
  EXPECT_EQ(picture_notice(png(4, 3)), "PNG 4x3 RGBA8, 300 bytes");
  // 1250 ms is 1.25 s, an exact tie in binary, which prints as 1.2 at one decimal.
  EXPECT_EQ(picture_notice(png(4, 3, 12, 1250)), "PNG 4x3 RGBA8, 12 frames, 1.2s, 300 bytes");
}

TEST(PictureNotice, RegionsAreListedTenAtMost) {
  // The region's values are its changed pixels, x, y, width and height, so this one prints as 2x2
  // at (2, 3).
  Pixels one{4, 100, {{4, 2, 3, 2, 2}}, 4, 4, true};
  EXPECT_EQ(notice(one), "Pictures a.png and b.png: PNG 10x10 RGBA8, 300 bytes -> PNG 10x10 RGBA8, 300 bytes\n"
                         "  4.00% of pixels changed (4 of 100), in 1 region:\n"
                         "    2x2 at (2, 3)\n");
  Pixels twelve{12, 300, {}, 12, 12, true};
  // Regions start at x = 0, 3, 6 and so on. The tenth, at x = 27, is the last one listed; the
  // eleventh, at x = 30, must not appear.
  for (std::uint32_t i = 0; i < 12; ++i) twelve.regions.push_back({1, i * 3, 0, 1, 1});
  const std::string text = notice(twelve);
  EXPECT_NE(text.find("  4.00% of pixels changed (12 of 300), in 12 regions:\n"), std::string::npos);
  EXPECT_NE(text.find("    1x1 at (27, 0)\n    ... 2 more\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("(30, 0)"), std::string::npos);
}

TEST(PictureNotice, TheOtherComparisons) {
  struct Case {
    Comparison comparison;
    const char* tail;
  };
  // In the frame case the unchanged run gets no line of its own. Three frames inserted from 3 read
  // as "frames 3-5", while a single deleted frame reads as "frame 2". The scaled case has 1 of 8
  // pixels changed, which is 12.50%.
  const Case cases[] = {
      {Pixels{0, 100, {}, 3, 0, true}, "  no pixel changed\n"},
      {Resized{false, std::nullopt}, "  resized to another shape, so not compared pixel by pixel\n"},
      {Resized{true, Pixels{1, 8, {{1, 0, 0, 1, 1}}, 1, 1, true}}, "  resized; scaled to one size, 12.50% of pixels changed\n"},
      {FrameComparison{{SameFrames{0, 0, 3}, InsertedFrames{3, 3}, DeletedFrames{2, 1},
                        ChangedFrame{4, 7, 5, {{5, 0, 0, 5, 1}}, 0}},
                       100, true, false},
       "  1 frame changed, 3 added, 1 removed; frames that look the same show for different times\n"
       "    frames 3-5 added\n"
       "    frame 2 removed\n"
       "    frame 4 -> 7: changed, in 1 region\n"},
  };
  for (const Case& c : cases) {
    const std::string text = notice(c.comparison);
    const std::string head = "Pictures a.png and b.png: PNG 10x10 RGBA8, 300 bytes -> PNG 10x10 RGBA8, 300 bytes\n";
    EXPECT_EQ(text, head + c.tail);
  }
  // A one-sided comparison adds nothing after the title line, where the missing side reads
  // "nothing".
  EXPECT_EQ(notice(OneSided{}, std::nullopt), "Pictures a.png and b.png: nothing -> PNG 10x10 RGBA8, 300 bytes\n");
}

TEST(PictureNotice, APictureMemberSaysWhatChanged) {
  using namespace diff::content::container;
  const auto member = [](Comparison comparison, std::optional<PictureInfo> before = png(4, 4)) {
    PictureDiff pictures{std::move(before), png(8, 8), std::move(comparison)};
    const auto line = [](MemberDetail detail) {
      const ContentDiff diff{ContainerDiff{diff::content::Family::Archives, ContainerInfo{"ZIP", 1, 1},
                                           ContainerInfo{"ZIP", 2, 1}, 0,
                                           {{"p.png", MemberStatus::Changed, std::move(detail)}}}};
      const std::string text = content_notice({"a.zip", "b.zip"}, "a.zip", "b.zip", diff);
      // There is a single member, so cutting from the last "changed" label to the end yields
      // exactly its line. The summary line puts its label after a number and does not match the
      // four leading spaces.
      return text.substr(text.rfind("    changed  "));
    };
    // A nested content diff holding the pictures reads as the pictures do.
    const std::string direct = line(pictures);
    EXPECT_EQ(line(ContentDetail(ContentDiff{pictures})), direct);
    return direct;
  };
  EXPECT_EQ(member(Pixels{2, 16, {{2, 0, 0, 2, 1}}, 2, 2, true}), "    changed  p.png: 12.50% of pixels changed, in 1 region\n");
  // One of the later counts is nonzero here, yet the wording stays "no pixel changed" because the
  // region list is empty.
  EXPECT_EQ(member(Pixels{0, 16, {}, 1, 0, true}), "    changed  p.png: no pixel changed\n");
  EXPECT_EQ(member(Resized{true, std::nullopt}), "    changed  p.png: resized, 4x4 -> 8x8\n");
  // Without a before side there is no pair of sizes to print.
  EXPECT_EQ(member(Resized{true, std::nullopt}, std::nullopt), "    changed  p.png: resized\n");
  EXPECT_EQ(member(OneSided{}), "    changed  p.png: added or removed\n");
  EXPECT_EQ(member(FrameComparison{{InsertedFrames{0, 2}}, 16, false, false}), "    changed  p.png: 2 frames added\n");
}

TEST(PictureNotice, GitsFormNamesOnePath) {
  const std::string hex = "1234567";
  // Seven arguments are git's form: path, old file, old hex, old mode, new file, new hex, new
  // mode.
  const std::vector<std::string> args{"logo.png", "/tmp/o", hex, "100644", "/tmp/n", hex, "100644"};
  const std::string text = content_notice(args, "logo.png", "logo.png",
                                          ContentDiff{PictureDiff{png(1, 1), png(1, 1), Pixels{0, 1, {}, 0, 0, true}}});
  // The expected prefix is 18 characters long; the temporary file names must not show up in it.
  EXPECT_EQ(text.substr(0, 18), "Picture logo.png: ");
}

TEST(PictureNotice, TwoScreenshotsDifferingInOneBox) {
  Rgba before = pictures::solid(64, 48, {30, 60, 90, 255});
  Rgba after = before;
  // Rows 10 to 13 and columns 20 to 29 turn white, which gives the 10x4 box at (20, 10).
  for (std::uint32_t y = 10; y < 14; ++y)
    for (std::uint32_t x = 20; x < 30; ++x) pictures::set(after, x, y, {255, 255, 255, 255});
  auto compared = diff::content::diff(pictures::png(before), pictures::png(after));
  // The result is wrapped twice, and both layers must hold a value before the double dereference
  // below.
  ASSERT_TRUE(compared && *compared);
  const std::string text = content_notice({"a.png", "b.png"}, "a.png", "b.png", **compared);
  EXPECT_NE(text.find("in 1 region:\n    10x4 at (20, 10)\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace tui::positional
