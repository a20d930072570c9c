/*
 * Checks cursor decoding on files built in memory. Small writers assemble little-endian words into
 * RIFF chunks and those into an animated cursor, with icons from the shared picture fixtures. The
 * tests then follow the bytes through the animated, still and bare icon decoders, and last through
 * the whole content diff, where pairs of cursors must come out as picture comparisons.
 */
#include "diff/content/cursor/windows.h"

#include <gtest/gtest.h>

#include <optional>

#include "diff/content/content_diff.h"
#include "diff/picture/decode.h"
#include "testing/picture_fixtures.h"

namespace diff::content::cursor {
namespace {

namespace pictures = test_support::pictures;
using pictures::solid;

void le32(std::string& out, std::uint32_t v) {
  for (int s = 0; s < 32; s += 8) out += static_cast<char>(v >> s & 0xff);
}

std::string riff_chunk(std::string_view id, std::string_view data) {
  std::string out(id);
  le32(out, static_cast<std::uint32_t>(data.size()));
  out += data;
  // RIFF chunks are padded to an even length, and the pad byte is not counted in the size written
  // above.
  if (data.size() % 2) out += '\0';
  return out;
}

std::string words(const std::vector<std::uint32_t>& values) {
  std::string out;
  for (std::uint32_t v : values) le32(out, v);
  return out;
}

// Recipe for an animated cursor file. The defaults give a rate of 6 and no sequence or rate chunk,
// so a test sets just what it is about.
struct Ani {
  std::uint32_t steps = 0;
  std::uint32_t rate = 6;
  std::uint32_t flags = 1;
  std::size_t header_size = 36;
  std::optional<std::vector<std::uint32_t>> seq{};
  std::optional<std::vector<std::uint32_t>> rates{};
  std::vector<pictures::Rgba> icons{};

  std::string bytes() const {
    std::string header = words({36, static_cast<std::uint32_t>(icons.size()), steps, 0, 0, 0, 0, rate, flags});
    // Nine words make the default 36 bytes; another `header_size` cuts the header or pads it with
    // zeros while its first word still says 36.
    header.resize(header_size);
    std::string body = "ACON" + riff_chunk("anih", header);
    if (seq) body += riff_chunk("seq ", words(*seq));
    if (rates) body += riff_chunk("rate", words(*rates));
    std::string list = "fram";
    for (const auto& icon : icons) list += riff_chunk("icon", pictures::ico({icon}));
    if (!icons.empty()) body += riff_chunk("LIST", list);
    return riff_chunk("RIFF", body);
  }
};

// Only red varies, so a decoded frame shows which icon it came from.
pictures::Rgba colour(std::uint8_t r, std::uint32_t size = 4) { return solid(size, size, {r, 0, 0, 255}); }

TEST(DecodeAni, StepsDefaultToThePicturesInOrder) {
  auto d = decode_ani(Ani{.icons = {colour(1), colour(2), colour(3)}}.bytes());
  ASSERT_TRUE(d) << d.error().message();
  EXPECT_EQ(d->info.format, "ANI");
  EXPECT_EQ(d->info.color, "RGBA8");
  EXPECT_EQ(d->info.frames, 3u);
  // Rates count sixtieths of a second: 6 is 100 ms, and three steps make 300 ms.
  EXPECT_EQ(d->info.duration_ms, 300u);
  for (std::uint8_t i = 0; i < 3; ++i) EXPECT_EQ(*d->frames.pixels(i), colour(static_cast<std::uint8_t>(i + 1)));
}

TEST(DecodeAni, ASequenceReusesPicturesAndRatesTimeThem) {
  auto d = decode_ani(
      Ani{.steps = 4, .seq = std::vector<std::uint32_t>{0, 1, 1, 0}, .rates = std::vector<std::uint32_t>{1, 3, 0},
          .icons = {colour(1), colour(2, 8)}}
          .bytes());
  ASSERT_TRUE(d) << d.error().message();
  const auto& f = *d->frames.animation();
  ASSERT_EQ(f.size(), 4u);
  EXPECT_EQ(f[0].data, f[3].data);
  EXPECT_EQ(f[0].hash, f[3].hash);
  // One sixtieth of a second is 16.67 ms, rounded to 17; three are exactly 50. The fourth step has
  // no entry in the three rates, so it takes the header's 6, or 100 ms.
  EXPECT_EQ(f[0].delay_ms, 17u);
  EXPECT_EQ(f[1].delay_ms, 50u);
  EXPECT_EQ(f[2].delay_ms, 0u);
  EXPECT_EQ(f[3].delay_ms, 100u) << "past the rates, the header's rate";
  EXPECT_EQ(*d->frames.pixels(1), colour(2)) << "the larger icon is sampled down to the canvas";
}

TEST(DecodeAni, TruncatedFilesFail) {
  const std::string bytes = Ani{.steps = 2, .icons = {colour(1), colour(2)}}.bytes();
  // The whole file must decode first, so that the failures below come from the cuts alone.
  ASSERT_TRUE(decode_ani(bytes));
  for (std::size_t tenth = 0; tenth < 10; ++tenth) {
    const std::size_t keep = bytes.size() * tenth / 10;
    EXPECT_FALSE(decode_ani(std::string_view(bytes).substr(0, keep))) << keep;
  }
}

TEST(DecodeCur, AStillCursorPicture) {
  // The 2 is the directory type that marks a cursor; an icon has 1.
  const std::string cur = pictures::ico({colour(9, 32)}, 2);
  auto d = picture::decode_at(cur);
  ASSERT_TRUE(d) << d.error().message();
  EXPECT_EQ(d->info, (picture::PictureInfo{"CUR", 32, 32, "RGBA8", cur.size(), 1, 0}));
  EXPECT_EQ(*d->frames.pixels(0), colour(9, 32));
}

TEST(DecodeIcon, ADirectoryWithNoImageIsNotRewritten) {
  // Type 2 with an image count of 0. The explicit length keeps the zero bytes, which would
  // otherwise end the string at once.
  std::string empty = std::string("\x00\x00\x02\x00\x00\x00", 6);
  auto d = decode_icon(empty);
  ASSERT_FALSE(d);
  EXPECT_EQ(d.error().outermost(), "decoding the cursor's picture");
}

TEST(WindowsCursors, PairsCompareAsPictures) {
  struct Case {
    const char* what;
    std::string before;
    std::string after;
    std::string_view format;
    std::string_view comparison;
  };
  // The last case has an empty after side, so its picture is compared with nothing.
  const Case cases[] = {
      {"two cursors", pictures::ico({colour(1, 32)}, 2), pictures::ico({colour(2, 32)}, 2), "CUR", "pixels"},
      {"two animated cursors", Ani{.icons = {colour(1), colour(2)}}.bytes(),
       Ani{.icons = {colour(1), colour(3)}}.bytes(), "ANI", "frames"},
      {"a cursor gone", pictures::ico({colour(1, 32)}, 2), "", "CUR", "one_sided"},
  };
  for (const Case& c : cases) {
    auto compared = content::diff(c.before, c.after);
    ASSERT_TRUE(compared && *compared) << c.what;
    const auto& pictures = std::get<picture::PictureDiff>((*compared)->value);
    EXPECT_EQ(pictures.before->format, c.format) << c.what;
    EXPECT_EQ(picture::comparison_kind(pictures.comparison), c.comparison) << c.what;
  }
}

}  // namespace
}  // namespace diff::content::cursor
