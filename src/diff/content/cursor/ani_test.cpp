#include "diff/content/cursor/ani.h"

#include <gtest/gtest.h>

#include "diff/content/cursor/icon_directory.h"

namespace diff::content::cursor {
namespace {

// Low byte first, so 258 becomes the bytes 2, 1, 0, 0.
void le32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}
// The stored size leaves out the padding byte: 3 bytes of data record size 3 but take 12 bytes in
// all.
std::string chunk(std::string_view id, std::string_view data) {
  std::string out(id);
  le32(out, static_cast<std::uint32_t>(data.size()));
  out += data;
  if (data.size() % 2 == 1) out.push_back('\0');
  return out;
}
std::string table(const std::vector<std::uint32_t>& values) {
  std::string out;
  for (auto v : values) le32(out, v);
  return out;
}
// Nine values make the 36 bytes the reader asks for, with the steps at offset 8, the rate at 28
// and the flags at 32.
std::string anih(std::uint32_t steps, std::uint32_t rate, std::uint32_t flags = 1) {
  return chunk("anih", table({36, 0, steps, 0, 0, 0, 0, rate, flags}));
}
// A test icon: width, height and a fill byte.
std::string icon(std::uint8_t w, std::uint8_t h, char fill) {
  return chunk("icon", std::string{static_cast<char>(w), static_cast<char>(h), fill});
}
std::string frames(const std::vector<std::string>& icons) {
  std::string data = "fram";
  for (const auto& i : icons) data += i;
  return chunk("LIST", data);
}
// The recorded size covers the form type as well, hence the extra 4.
std::string riff(const std::string& body) {
  std::string out = "RIFF";
  le32(out, static_cast<std::uint32_t>(body.size() + 4));
  return out + "ACON" + body;
}

// Reads the three bytes that icon() writes and fills the whole picture with the third. Shorter
// data gives an error with context, so a test can see that the reader passes it on unchanged.
common::Result<Frame> fake_icon(std::string_view bytes) {
  if (bytes.size() < 3)
    return common::fail(common::Error("no icon").context("decoding the cursor's picture"));
  const std::uint32_t w = static_cast<std::uint8_t>(bytes[0]);
  const std::uint32_t h = static_cast<std::uint8_t>(bytes[1]);
  return Frame{
      w, h, std::vector<std::uint8_t>(std::size_t{w} * h * 4, static_cast<std::uint8_t>(bytes[2])),
      0};
}

using Steps = std::vector<std::pair<std::size_t, std::uint32_t>>;

TEST(AniCursor, StepsFromTheSequenceRatesAndHeader) {
  struct Case {
    std::string name;
    std::string body;
    Steps want;
  };
  const std::vector<std::string> three = {icon(2, 2, 'a'), icon(2, 2, 'b'), icon(2, 2, 'c')};
  // In the second case the rate table has three entries for four steps, so the last step takes the
  // header's rate of 6, which is 100 ms. In the third the second header and sequence count, and
  // picture 1 comes from the second list.
  const Case cases[] = {
      {"no sequence, every picture once", anih(0, 2) + frames(three), {{0, 33}, {1, 33}, {2, 33}}},
      {"a sequence and rates",
       anih(4, 6) + chunk("seq ", table({0, 1, 1, 0})) + chunk("rate", table({1, 3, 0})) +
           frames({icon(2, 2, 'a'), icon(2, 2, 'b')}),
       {{0, 17}, {1, 50}, {1, 0}, {0, 100}}},
      {"later chunks replace earlier ones, icons of every list count",
       anih(9, 9) + frames({icon(1, 1, 'a')}) + anih(2, 1) + chunk("seq ", table({5})) +
           chunk("seq ", table({1, 0})) + frames({icon(1, 1, 'b')}),
       {{1, 17}, {0, 17}}},
      {"a huge rate saturates",
       anih(1, 0) + chunk("rate", table({0xFFFFFFFF})) + frames({icon(1, 1, 'a')}),
       {{0, 0xFFFFFFFF}}},
  };
  for (const Case& c : cases) {
    auto read = read_ani(riff(c.body), fake_icon);
    ASSERT_TRUE(read) << c.name << ": " << read.error().message();
    EXPECT_EQ(read->steps, c.want) << c.name;
  }
}

TEST(AniCursor, PicturesTakeTheFirstOnesSize) {
  // The second icon is stretched from 1 x 1 to 2 x 1, so its one pixel appears twice, 8 bytes in
  // all.
  auto read = read_ani(riff(anih(0, 1) + frames({icon(2, 1, 'a'), icon(1, 1, 'b')})), fake_icon);
  ASSERT_TRUE(read) << read.error().message();
  ASSERT_EQ(read->pictures.size(), 2u);
  EXPECT_EQ(read->pictures[1], (Frame{2, 1, std::vector<std::uint8_t>(8, 'b'), 0}));
  // Four different pixels show which one was sampled. One row out of two takes the lower one,
  // giving 3 and 4; one column out of two takes the right one, giving 2 and 4.
  Frame quarters{2, 2, {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4}, 0};
  EXPECT_EQ(resized(quarters, 4, 1).rgba,
            (std::vector<std::uint8_t>{3, 3, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4}));
  EXPECT_EQ(resized(quarters, 1, 2).rgba, (std::vector<std::uint8_t>{2, 2, 2, 2, 4, 4, 4, 4}));
}

TEST(AniCursor, EveryBoundFailsWithItsMessage) {
  struct Case {
    std::string bytes;
    std::string message;
  };
  const std::string one = frames({icon(1, 1, 'a')});
  // The case of 10001 steps has a sequence just as long, so only the fixed maximum can refuse it.
  // The cases of 2 and 3 steps stay under that maximum and fail on what the pictures and sequence
  // allow.
  const Case cases[] = {
      {"RIFF\0\0\0\0ACONanih\0\0", "an animated cursor without its header"},
      {riff(one), "an animated cursor without its header"},
      {riff(chunk("anih", table({1, 2})) + one), "a short animated cursor header"},
      {riff(chunk("anih", table({36, 0, 0, 0, 0, 0, 0, 0})) + one),
       "an animated cursor of raw bitmaps, not icons"},
      {riff(anih(0, 1, 2) + one), "an animated cursor of raw bitmaps, not icons"},
      {riff(anih(0, 1) + chunk("LIST", "info" + icon(1, 1, 'a'))),
       "an animated cursor with no frame"},
      {riff(anih(0, 1) + frames({chunk("icon", "")})), "decoding the cursor's picture: no icon"},
      {riff(anih(10001, 1) + chunk("seq ", std::string(4 * 10001, '\0')) + one),
       "an animated cursor of 10001 steps"},
      {riff(anih(2, 1) + one), "an animated cursor of 2 steps"},
      {riff(anih(3, 1) + chunk("seq ", table({0, 0})) + one), "an animated cursor of 3 steps"},
      {riff(anih(3, 1) + chunk("seq ", table({0, 0, 5})) +
            frames({icon(1, 1, 'a'), icon(1, 1, 'b'), icon(1, 1, 'c')})),
       "step 2 shows frame 5, which is not there"},
  };
  for (const Case& c : cases) {
    auto read = read_ani(c.bytes, fake_icon);
    ASSERT_FALSE(read) << c.message;
    EXPECT_EQ(read.error().message(), c.message);
  }
  // A chunk claiming more than the file holds is cut short, not refused.
  std::string cut = riff(anih(0, 1) + one);
  // The byte dropped is the icon's padding, so the list claims 16 bytes where 15 are left.
  cut.resize(cut.size() - 1);
  EXPECT_TRUE(read_ani(cut, [](std::string_view b) { return fake_icon(std::string(b) + "xyz"); }));
  // Cuts the file at every length; the results are ignored, as only returning from the call
  // matters here.
  for (std::size_t n = 0; n < cut.size(); ++n) read_ani(cut.substr(0, n), fake_icon);
}

TEST(AniCursor, PictureBytesAreBounded) {
  // The decoder stands for icons of the sizes their chunks name (no pixels
  // are made): first the decoded sizes count, then the canvas size once per
  // picture.
  const auto sized = [](std::string_view chunk) -> common::Result<Frame> {
    // The claimed sizes carry no pixels, which works because the reader either needs no scaling or
    // fails before it.
    return Frame{chunk[0] == 'B' ? 8192u : 1u, chunk[0] == 'B' ? 8191u : 1u, {}, 0};
  };
  const auto body = [](std::string_view icons) {
    std::vector<std::string> list;
    for (char c : icons) list.push_back(chunk("icon", std::string(1, c)));
    return riff(anih(0, 1) + frames(list));
  };
  EXPECT_TRUE(read_ani(body("B"), sized));
  // 8192 x 8191 x 4 is just under 256 MiB: twice that passes it.
  for (std::string_view icons : {"BB", "Bs"}) {
    auto read = read_ani(body(icons), sized);
    ASSERT_FALSE(read) << icons;
    EXPECT_EQ(read.error().message(), "a cursor of more than 268435456 bytes of pictures");
  }
}

TEST(IconDirectory, CursorDirectoriesReadAsIcons) {
  using namespace std::string_literals;
  // The s suffix keeps the zero bytes in the literals. Only the first input changes: the others
  // have no image, are icons already, or are one byte too short.
  EXPECT_EQ(icon_directory("\0\0\2\0\1\0rest"s), "\0\0\1\0\1\0rest"s);
  EXPECT_EQ(icon_directory("\0\0\2\0\0\0rest"s), "\0\0\2\0\0\0rest"s);
  EXPECT_EQ(icon_directory("\0\0\1\0\1\0"s), "\0\0\1\0\1\0"s);
  EXPECT_EQ(icon_directory("\0\0\2\0\1"s), "\0\0\2\0\1"s);
}

}  // namespace
}  // namespace diff::content::cursor
