/*
 * Runs container comparison from raw bytes through content::diff, using zip, tar and gzip
 * fixtures, and calls compare_members directly for pairs of member kinds. The tests check the
 * order and status of rows and the kind of detail each changed member gets. Others cover the two
 * limits on nested archives, depth and byte budget; the budget tests hold the guard from enter()
 * while the diff runs.
 */
#include "diff/content/container/compare.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "diff/content/budget.h"
#include "diff/content/content_diff.h"
#include "testing/archive_fixtures.h"
#include "testing/picture_fixtures.h"

namespace diff::content::container {
namespace {

namespace fixtures = test_support::fixtures;

const ContainerDiff& container_of(const ContentDiff& diff) {
  return std::get<ContainerDiff>(diff.value);
}

// The result has two layers, an error or else an optional diff, and both are checked before
// unwrapping.
ContainerDiff diff_of(const std::string& before, const std::string& after) {
  auto d = content::diff(before, after);
  EXPECT_TRUE(d) << d.error().message();
  EXPECT_TRUE(d && *d);
  return container_of(**d);
}

TEST(Compare, MembersAddedRemovedChangedAndUnchanged) {
  using fixtures::ZipEntry;
  const std::string before =
      fixtures::zip({{"same.txt", "same\n"},
                     {"text.txt", "a\nb\nc\n"},
                     {"gone.txt", "bye\n"},
                     {"moved.bin", std::string("\x00\x01\x02", 3)},
                     {"blob", std::string("\xff\xfe\x00", 3)},
                     {"locked", "x", ZIP_CM_DEFLATE, ZIP_FL_ENC_GUESS, ZIP_EM_AES_256}});
  // same.txt is now stored instead of compressed and must still count as unchanged, because hashes
  // come from content. renamed.bin carries the bytes of moved.bin under another name, which is not
  // recognised as a move.
  const std::string after =
      fixtures::zip({{"same.txt", "same\n", ZIP_CM_STORE},
                     {"text.txt", "a\nB\nc\nd\n"},
                     {"renamed.bin", std::string("\x00\x01\x02", 3)},
                     {"blob", std::string("\xff\xfe\x00\x00", 4)},
                     {"locked", "yy", ZIP_CM_DEFLATE, ZIP_FL_ENC_GUESS, ZIP_EM_AES_256},
                     {"new.txt", "hi\n"}});
  const ContainerDiff d = diff_of(before, after);
  EXPECT_EQ(d.family, Family::Archives);
  EXPECT_EQ(d.unchanged, 1u);
  std::vector<std::pair<std::string, MemberStatus>> listed;
  for (const auto& m : d.members) listed.emplace_back(m.key, m.status);
  // Rows follow the after archive. gone.txt and moved.bin sit right below text.txt, the last
  // member ahead of them that survives, and so come before renamed.bin.
  EXPECT_EQ(listed, (std::vector<std::pair<std::string, MemberStatus>>{
                        {"text.txt", MemberStatus::Changed},
                        {"gone.txt", MemberStatus::Removed},
                        {"moved.bin", MemberStatus::Removed},
                        {"renamed.bin", MemberStatus::Added},
                        {"blob", MemberStatus::Changed},
                        {"locked", MemberStatus::Changed},
                        {"new.txt", MemberStatus::Added},
                    }));
  const auto& text = std::get<TextDetail>(*d.members[0].detail);
  // From a b c to a B c d, the line b is removed while B and d are added: one and two.
  EXPECT_EQ(std::pair(text.removed, text.added), std::pair(std::uint64_t{1}, std::uint64_t{2}));
  EXPECT_EQ(std::get<BinaryDetail>(*d.members[4].detail).after_bytes, 4u);
  // Encrypted entries record no CRC-32, so only a new size shows them changed.
  EXPECT_FALSE(d.members[5].detail) << "an encrypted member does not open";
}

TEST(Compare, AZipAgainstATarOfTheSameFilesChangesOnlyWhatDiffers) {
  const std::vector<std::pair<std::string, std::string>> files = {
      {"a.txt", "one\n"}, {"b.txt", "two\n"}, {"c.bin", std::string("\x00\x01", 2)}};
  std::vector<fixtures::TarEntry> tar_files;
  for (const auto& [name, data] : files) tar_files.push_back({name, data});
  tar_files[1].data = "two\r\n";  // only its line ending differs
  const ContainerDiff d = diff_of(fixtures::zip_of(files), fixtures::tar(tar_files));
  // A CRC-32 never equals a tar's content hash, so all three rows start out as Changed. Opening
  // them shows a.txt and c.bin to be equal, and these two move to the unchanged count.
  EXPECT_EQ(d.unchanged, 2u);
  ASSERT_EQ(d.members.size(), 1u);
  EXPECT_EQ(d.members[0].key, "b.txt");
  const auto& text = std::get<TextDetail>(*d.members[0].detail);
  // The bytes differ, so b.txt stays listed, yet the line counts do not treat a new line ending as
  // an edit.
  EXPECT_EQ(text.removed + text.added, 0u);
}

TEST(Compare, AnAbsentSideListsEveryMember) {
  const std::string zip = fixtures::zip_of({{"a", "1"}, {"b", "2"}});
  const ContainerDiff added = diff_of("", zip);
  // An absent side leaves its info unset, which differs from a container with zero members.
  EXPECT_FALSE(added.before);
  EXPECT_EQ(added.count(MemberStatus::Added), 2u);
  const ContainerDiff removed = diff_of(zip, "");
  EXPECT_FALSE(removed.after);
  EXPECT_EQ(removed.count(MemberStatus::Removed), 2u);
  const ContainerDiff same = diff_of(zip, zip);
  EXPECT_TRUE(same.members.empty());
  EXPECT_EQ(same.unchanged, 2u);
}

// A zip inside a tar inside a gzip stream inside a zip, the innermost
// holding `text`.
std::string nest(const std::string& text) {
  const std::string inner = fixtures::zip_of({{"deep.txt", text}});
  const std::string tar = fixtures::tar({{"inner.zip", inner}});
  return fixtures::zip_of({{"layer.tar.gz", fixtures::gzip(tar)}});
}

TEST(Compare, NestedArchivesAreFollowedThreeLevelsDown) {
  const ContainerDiff top = diff_of(nest("one\n"), nest("two\n"));
  ASSERT_EQ(top.members.size(), 1u);
  // The gzip stream and the tar inside it decode as one container, so four wrappings make three
  // levels: the outer zip, TAR.GZIP, and the inner zip, reached here as tar_level.
  const auto& gz = container_of(*std::get<ContentDetail>(*top.members[0].detail).content);
  EXPECT_EQ(gz.before->format, "TAR.GZIP");
  const auto& tar_level = container_of(*std::get<ContentDetail>(*gz.members[0].detail).content);
  EXPECT_EQ(tar_level.family, Family::Archives);
  EXPECT_EQ(tar_level.before->format, "ZIP");
  EXPECT_EQ(tar_level.members[0].key, "deep.txt");
  EXPECT_TRUE(std::holds_alternative<TextDetail>(*tar_level.members[0].detail));
  EXPECT_EQ(verdict(*top.members[0].detail).text(), "edited+changed_files");
}

TEST(Compare, TheFourthLevelIsComparedAsBytes) {
  // Zips in zips: the member holding the fifth zip sits in a container at
  // depth 3, so it is not opened as content.
  auto nested = [](const std::string& text) {
    // The first zip holds t.txt and each pass wraps the result once more, so there are five zips
    // and the outermost holds a.zip.
    std::string bytes = fixtures::zip_of({{"t.txt", text}});
    for (const char* name : {"d.zip", "c.zip", "b.zip", "a.zip"})
      bytes = fixtures::zip_of({{name, bytes}});
    return bytes;
  };
  const ContainerDiff top = diff_of(nested("one\n"), nested("two\n"));
  const auto* level = &top;
  // Three steps go from the outer zip at depth 0 through the contents of a.zip and b.zip to those
  // of c.zip, at depth 3, whose only member is d.zip.
  for (int depth = 1; depth <= 3; ++depth) {
    ASSERT_EQ(level->members.size(), 1u);
    level = &container_of(*std::get<ContentDetail>(*level->members[0].detail).content);
  }
  ASSERT_EQ(level->members.size(), 1u);
  EXPECT_EQ(level->members[0].key, "d.zip");
  // At this depth the nested attempt is skipped, and zip bytes are not text, so just the two sizes
  // remain.
  EXPECT_TRUE(std::holds_alternative<BinaryDetail>(*level->members[0].detail));
}

TEST(Compare, AMemberPastTheRemainingBudgetHasNoDetailAndTheRestGoesOn) {
  // Each side of "big" is 3 MiB and one byte. Both together need about 6 MiB against a budget of 4
  // MiB, while "small" needs only a few bytes.
  const std::string big(3 << 20, 'z');
  const std::string before = fixtures::zip_of({{"big", big + "1"}, {"small", "a\n"}});
  const std::string after = fixtures::zip_of({{"big", big + "2"}, {"small", "b\n"}});
  content::Budget budget(4 << 20);
  auto entered = budget.enter();
  const ContainerDiff d = diff_of(before, after);
  ASSERT_EQ(d.members.size(), 2u);
  // Running out while opening is an ordinary failure of that one member: its row stays, without
  // detail, and the next one is still compared.
  EXPECT_FALSE(d.members[0].detail);
  EXPECT_TRUE(d.members[1].detail);
}

TEST(Compare, ANestOfCopiesStopsAtTheDepthAndTheBudget) {
  // Eight copies of eight copies of ...: 8^4 leaves of 64 KiB, all changed.
  auto level = [](const std::string& marker) {
    std::vector<std::pair<std::string, std::string>> leaves;
    for (int i = 0; i < 8; ++i)
      leaves.emplace_back(fmt::format("z{}", i), std::string(64 << 10, '\0') + marker);
    std::string bytes = fixtures::zip_of(leaves);
    // Three rounds of eight copies around eight leaves give 8 * 8^3 = 4096 leaves.
    for (int depth = 0; depth < 3; ++depth) {
      std::vector<std::pair<std::string, std::string>> copies;
      for (int i = 0; i < 8; ++i) copies.emplace_back(fmt::format("n{}.zip", i), bytes);
      bytes = fixtures::zip_of(copies);
    }
    return bytes;
  };
  const std::string before = level("a"), after = level("b");
  // Runs of zero bytes and identical copies compress to under 1 MiB, although the leaves of one
  // side unpack to 4096 * 64 KiB = 256 MiB, far above the 16 MiB budget below.
  EXPECT_LT(before.size(), 1u << 20);
  content::Budget budget(16 << 20);
  auto entered = budget.enter();
  const ContainerDiff d = diff_of(before, after);
  // The top rows come from alignment alone, so all eight are listed whether or not the budget
  // lasted for their details.
  EXPECT_EQ(d.count(MemberStatus::Changed), 8u);
  // Less than 64 KiB left means that not even one more leaf would fit.
  EXPECT_LT(budget.remaining(), 64u << 10) << "the nest used up the budget and stopped there";
}

// `bytes` is the recorded source size and is independent of the pixels: a 2 by 2 picture holds 16
// bytes of RGBA but may claim 70, which shows which size a comparison reports.
PictureContent picture_of(std::uint32_t width, std::uint32_t height, std::uint8_t red,
                          std::uint64_t bytes) {
  picture::Rgba rgba{width, height, {}};
  for (std::uint64_t i = 0; i < rgba.pixel_count(); ++i) rgba.pixels.insert(rgba.pixels.end(), {red, 0, 0, 255});
  picture::PictureInfo info{"XCURSOR", width, height, "RGBA8", bytes, 1, 0};
  return PictureContent{picture::Decoded{info, picture::Frames::still(std::move(rgba))}};
}

std::string png_bytes(std::uint8_t red) {
  return test_support::pictures::png(test_support::pictures::solid(2, 2, {red, 0, 0, 255}));
}

TEST(Compare, ComparesMembersOfEachKind) {
  const std::string high_byte("\xff", 1);
  struct Case {
    const char* what;
    MemberContent before;
    MemberContent after;
    std::string_view kind;
    std::optional<BinaryDetail> sizes;
  };
  // Sizes are given only for pairs of different kinds, which end as a binary detail; for the
  // others the kind alone is checked.
  Case cases[] = {
      {"two texts", TextContent{"a"}, TextContent{"b"}, "text", {}},
      {"two byte strings of text", BytesContent{"a\n"}, BytesContent{"b\n"}, "text", {}},
      {"text against bytes", TextContent{"text"}, BytesContent{high_byte}, "binary", BinaryDetail{4, 1}},
      {"two pictures", picture_of(2, 2, 0, 70), picture_of(2, 2, 255, 71), "picture", {}},
      // Bytes that decode as pictures hold the comparison as directly as
      // decoded pictures do; only a container pair nests.
      {"two byte strings of pictures", BytesContent{png_bytes(0)}, BytesContent{png_bytes(255)}, "picture", {}},
      {"two byte strings of archives", BytesContent{fixtures::zip_of({{"x", "1\n"}})},
       BytesContent{fixtures::zip_of({{"x", "2\n"}})}, "content", {}},
      // A picture's size is that of what it was decoded from.
      {"a picture against text", picture_of(2, 2, 0, 70), TextContent{"abc"}, "binary", BinaryDetail{70, 3}},
      {"bytes against a picture", BytesContent{high_byte}, picture_of(1, 1, 0, 9), "binary", BinaryDetail{1, 9}},
  };
  for (Case& c : cases) {
    // Depth 0 leaves room for nesting, which the archive pair needs to come out as "content". The
    // contents are moved out of the case, so the array cannot be const.
    const MemberDetail detail = compare_members(std::move(c.before), std::move(c.after), 0);
    EXPECT_EQ(detail_kind(detail), c.kind) << c.what;
    if (c.sizes) {
      EXPECT_EQ(std::get<BinaryDetail>(detail), *c.sizes) << c.what;
    }
  }
}

TEST(Compare, TwoPicturesCompareByTheirPixels) {
  PictureContent before = picture_of(4, 4, 0, 100);
  PictureContent after = picture_of(4, 4, 0, 100);
  picture::Rgba two_green = *after.decoded.frames.pixels(0);
  // Four bytes per pixel put the green of pixel 5 at 5 * 4 + 1 = 21. Pixels 0 and 5 change, hence
  // 2 of 16 below.
  for (std::size_t pixel : {0, 5}) two_green.pixels[pixel * 4 + 1] = 255;
  after.decoded.frames = picture::Frames::still(std::move(two_green));
  // Both pictures are passed as copies, so `before` is still whole for the checks below and for
  // the second comparison.
  const MemberDetail detail = compare_members(before, after, 0);
  const auto& pictures = std::get<picture::PictureDiff>(detail);
  EXPECT_EQ(pictures.before, before.decoded.info);
  const auto& pixels = std::get<picture::Pixels>(pictures.comparison);
  EXPECT_EQ(pixels.changed_pixels, 2u);
  EXPECT_EQ(pixels.total_pixels, 16u);
  EXPECT_EQ(verdict(detail), pictures.verdict());

  // From 4 by 4 to 8 by 8 both sides double, so the proportions hold and the result is a resize
  // instead of a pixel count.
  const MemberDetail resized = compare_members(before, picture_of(8, 8, 0, 100), 0);
  const auto& scaled = std::get<picture::PictureDiff>(resized);
  EXPECT_TRUE(std::get<picture::Resized>(scaled.comparison).aspect_kept);
}

}  // namespace
}  // namespace diff::content::container
