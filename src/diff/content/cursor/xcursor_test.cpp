/*
 * Checks the X cursor reader on files assembled word by word in memory. A list of image
 * descriptions becomes a header, a table of contents and the chunks, laid out so that tests can
 * patch single bytes at known offsets. The cases cover member order and timing, pixel conversion,
 * hashing and the message of each bound, and end with two cursors compared through the content
 * diff.
 */
#include "diff/content/cursor/xcursor.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "diff/content/content_diff.h"
#include "diff/content/decode.h"

namespace diff::content::cursor {
namespace {

// One image and its table entry. Tests fill it by position, so the order of the fields matters:
// {32, 1, 1, 50} is a 1x1 image of nominal size 32 shown for 50 ms.
struct Image {
  std::uint32_t nominal = 24;
  std::uint32_t width = 1;
  std::uint32_t height = 1;
  std::uint32_t delay = 0;
  std::string pixels{};  // width * height * 4 bytes of 0x11 when empty
  std::uint32_t type = 0xFFFD0002;
};

void le32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}

// Header, table of contents, then one chunk per image.
std::string xcursor(const std::vector<Image>& images) {
  std::string out = "Xcur";
  le32(out, 16);
  le32(out, 0x10000);
  le32(out, static_cast<std::uint32_t>(images.size()));
  std::string chunks;
  // Chunk positions count from the start of the file. The table takes 12 bytes per image after the
  // 16 of the header, so with one image the first chunk is at 28.
  const std::uint32_t first = 16 + 12 * static_cast<std::uint32_t>(images.size());
  for (const Image& image : images) {
    le32(out, image.type);
    le32(out, image.nominal);
    le32(out, first + static_cast<std::uint32_t>(chunks.size()));
    // The chunk's header length: the nine words written from here to the delay.
    le32(chunks, 36);
    le32(chunks, image.type);
    le32(chunks, image.nominal);
    le32(chunks, 1);
    le32(chunks, image.width);
    le32(chunks, image.height);
    le32(chunks, 0);
    le32(chunks, 0);
    le32(chunks, image.delay);
    // Explicit pixels are written as they are, even if too few for the stated size, which lets a
    // test claim a huge image with one byte.
    chunks += image.pixels.empty()
                  ? std::string(std::size_t{image.width} * image.height * 4, '\x11')
                  : image.pixels;
  }
  return out + chunks;
}

std::vector<std::string> names(const Xcursor& c) {
  std::vector<std::string> out;
  for (const auto& m : c.members()) out.push_back(m.name);
  return out;
}

TEST(Xcursor, MembersBySizeInAscendingOrderWithTheirFrames) {
  // Sizes are out of order on purpose, and the entry of another type must be skipped without
  // becoming a member. The three images of size 32 form one animation of 50 + 50 + 100 = 200 ms.
  const std::string bytes = xcursor(
      {{48}, {24}, {0, 1, 1, 0, "", 0xFFFE0001}, {32, 1, 1, 50}, {32, 1, 1, 50}, {32, 1, 1, 100}});
  auto c = Xcursor::read(bytes);
  ASSERT_TRUE(c) << c.error().message();
  EXPECT_EQ(names(**c), (std::vector<std::string>{"24px", "32px", "48px"}));
  EXPECT_EQ((*c)->info(), (container::ContainerInfo{"XCURSOR", bytes.size(), 3}));
  EXPECT_EQ((*c)->picture(1).info,
            (picture::PictureInfo{"XCURSOR", 1, 1, "RGBA8", bytes.size(), 3, 200}));
  EXPECT_EQ((*c)->picture(0).info,
            (picture::PictureInfo{"XCURSOR", 1, 1, "RGBA8", bytes.size(), 1, 0}));
  auto opened = (*c)->open(1);
  ASSERT_TRUE(opened) << opened.error().message();
  const auto& frames = std::get<container::PictureContent>(*opened).decoded.frames;
  ASSERT_TRUE(frames.animation());
  EXPECT_EQ((*frames.animation())[2].delay_ms, 100u);
  auto decoded = decode_container(bytes);
  ASSERT_TRUE(decoded) << decoded.error().message();
  EXPECT_EQ((*decoded)->info().format, "XCURSOR");
}

TEST(Xcursor, PixelsAreUnpremultipliedToRgba) {
  // Stored as blue, green, red, alpha. The first pixel has alpha 128, so red 0x20 becomes 64,
  // green 0x40 becomes 128 and blue 0x80 becomes 255. The second is fully transparent and loses
  // its colour; the third has colours above its alpha and is held at 255.
  const std::string bytes = xcursor({{24, 3, 1, 0,
                                      std::string("\x80\x40\x20\x80"
                                                  "\x12\x34\x56\x00"
                                                  "\xff\xff\xff\x01",
                                                  12)}});
  auto c = Xcursor::read(bytes);
  ASSERT_TRUE(c) << c.error().message();
  EXPECT_EQ((*c)->picture(0).frames.pixels(0)->pixels,
            (std::vector<std::uint8_t>{64, 128, 255, 128, 0, 0, 0, 0, 255, 255, 255, 1}));
}

TEST(Xcursor, HashesCoverPixelsAndDelays) {
  const auto hash = [](std::vector<Image> images) {
    return (*Xcursor::read(xcursor(images)))->members()[0].hash;
  };
  // Each variant below changes one thing against this pair: a delay by 1 ms, or the last byte of
  // one image's pixels.
  const std::uint64_t base = hash({{24, 1, 1, 10}, {24, 1, 1, 10}});
  EXPECT_EQ(base, hash({{24, 1, 1, 10}, {24, 1, 1, 10}}));
  EXPECT_NE(base, hash({{24, 1, 1, 10}, {24, 1, 1, 11}}));
  EXPECT_NE(base, hash({{24, 1, 1, 10}, {24, 1, 1, 10, std::string("\x11\x11\x11\x12", 4)}}));
  // The size is the member's name, not part of its hash.
  EXPECT_EQ(base, hash({{32, 1, 1, 10}, {32, 1, 1, 10}}));
}

TEST(Xcursor, EveryBoundFailsWithItsMessage) {
  // A 2x2 image makes 80 bytes: 28 up to the chunk, 36 of chunk header and 16 of pixels. The
  // patched copies below rely on these offsets.
  const std::string one = xcursor({{24, 2, 2}});
  std::string ntoc_large = xcursor({});
  // The low byte of the entry count: five entries are claimed, but the file ends after its header.
  ntoc_large[12] = 5;
  std::string past = one;
  past[16 + 8] = static_cast<char>(200);  // a position past the end
  std::string short_image = one;
  // Position 45 leaves 35 bytes, one fewer than an image header needs.
  short_image[16 + 8] = static_cast<char>(one.size() - 35);
  std::string pixels_past = one;
  // With a header of 37 the 16 pixel bytes would end one past the file.
  pixels_past[28] = 37;  // chunk header length
  struct Case {
    std::string bytes;
    std::string message;
  };
  // An 8192x8192 image takes exactly 268435456 bytes, the cap itself. Alone it passes the total
  // and fails for its absent pixels; after a 1x1 image the total is 4 bytes over.
  const Case cases[] = {
      {one.substr(0, 15), "a short X cursor header"},
      {xcursor({}), "an X cursor with no image"},
      {ntoc_large, "a short X cursor table of contents"},
      {xcursor({{24, 1, 1, 0, "", 0xFFFE0001}}), "an X cursor with no image"},
      {past, "an X cursor image past the end"},
      {short_image, "a short X cursor image"},
      {xcursor({{24, 32768, 1, 0, "x"}}), "an X cursor image of 32768x1"},
      {xcursor({{24, 1, 32768, 0, "x"}}), "an X cursor image of 1x32768"},
      {pixels_past, "an X cursor image's pixels past the end"},
      // The total is checked before the pixels are looked for.
      {xcursor({{24}, {32, 8192, 8192, 0, "x"}}),
       "a cursor of more than 268435456 bytes of pictures"},
      {xcursor({{24, 8192, 8192, 0, "x"}}), "an X cursor image's pixels past the end"},
      {xcursor({{24, 1, 1}, {24, 2, 1}}), "frames of different sizes"},
  };
  for (const Case& c : cases) {
    auto read = Xcursor::read(c.bytes);
    ASSERT_FALSE(read) << c.message;
    EXPECT_EQ(read.error().message(), c.message);
  }
  // The pixels reach the last byte of the file, so every shorter prefix must fail.
  for (std::size_t n = 0; n < one.size(); ++n) EXPECT_FALSE(Xcursor::read(one.substr(0, n))) << n;
}

TEST(Xcursor, AChangedSizeComparesAsAPictureAndTheOthersAsSame) {
  // Red half-opaque pixels, premultiplied; the after side darkens one of
  // the four 24px pixels and retimes nothing.
  const std::string red(std::string("\x00\x00\x80\x80", 4));
  const std::string four = red + red + red + red;
  std::string changed = four;
  // Byte 2 is the red of the first pixel, and it drops from 0x80 to 0x10.
  changed[2] = '\x10';
  const std::string before = xcursor({{24, 2, 2, 0, four}, {32, 1, 1, 0, red}});
  const std::string after = xcursor({{24, 2, 2, 0, changed}, {32, 1, 1, 0, red}, {48, 1, 1, 0, red}});
  auto compared = diff(before, after);
  ASSERT_TRUE(compared && *compared);
  const auto& c = std::get<container::ContainerDiff>((*compared)->value);
  EXPECT_EQ(c.family, Family::Cursors);
  // The 32px member, identical on both sides, is counted here and not listed among the members.
  EXPECT_EQ(c.unchanged, 1u);
  ASSERT_EQ(c.members.size(), 2u);
  EXPECT_EQ(c.members[0].key, "24px");
  ASSERT_TRUE(c.members[0].detail) << "the changed size opens";
  const auto& pictures = std::get<picture::PictureDiff>(*c.members[0].detail);
  EXPECT_EQ(pictures.after->format, "XCURSOR");
  EXPECT_EQ(std::get<picture::Pixels>(pictures.comparison).changed_pixels, 1u);
  EXPECT_EQ(c.members[1].key, "48px");
  EXPECT_EQ(c.members[1].status, container::MemberStatus::Added);
}

}  // namespace
}  // namespace diff::content::cursor
