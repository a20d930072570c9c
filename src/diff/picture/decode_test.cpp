/*
 * Builds small pictures in memory, passes their bytes to decode_at or decode_pair, and checks the
 * summary in info and the composited RGBA canvas in frames. Most expectations can be worked out by
 * hand from the bytes or frames set up just above them. Refusals are checked by message, since the
 * text shows which stage gave up. Where a decode has to succeed, the result is asserted first,
 * because a failed Result holds no picture to dereference.
 */
#include "diff/picture/decode.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "diff/picture/limits.h"
#include "testing/picture_fixtures.h"

namespace diff::picture {
namespace {

namespace pictures = test_support::pictures;
using pictures::at;
using pictures::Pixel;
using pictures::set;
using pictures::solid;

constexpr Pixel kRed{255, 0, 0, 255};
constexpr Pixel kBlue{0, 0, 255, 255};
constexpr Pixel kClear{0, 0, 0, 0};

// The whole message with its contexts in front, such as "decoding the picture: a truncated
// bitmap", where outermost() gives just the context added last.
std::string chain(const common::Error& e) { return e.message(); }

TEST(DecodePng, ColourTypesAreNamedFromTheHeader) {
  // A grey tRNS chunk holds one 16-bit big-endian shade, here 5. The explicit length keeps the
  // leading zero byte, which would otherwise end the string.
  std::string trns_grey = pictures::chunk("tRNS", std::string("\x00\x05", 2));
  // Two palette entries, red then blue. The palette case's row starts with index 1, so its first
  // pixel is blue.
  std::string palette = pictures::chunk("PLTE", std::string("\xff\x00\x00\x00\x00\xff", 6));
  struct Case {
    int color_type, depth;
    std::string row, extra;
    const char* name;
    Pixel first;
  };
  // Each row holds two pixels. In the 1-bit row 0x80 the top bit is the first pixel, and a set bit
  // widens to 255. In the 16-bit RGB row the sample 80 00 narrows to 128. The tRNS chunk alone
  // turns L8 into LA8, even though the first pixel stays opaque.
  const Case cases[] = {
      {0, 8, std::string("\x80\x05", 2), "", "L8", {128, 128, 128, 255}},
      {0, 8, std::string("\x80\x05", 2), trns_grey, "LA8", {128, 128, 128, 255}},
      {0, 1, std::string("\x80", 1), "", "L8", {255, 255, 255, 255}},
      {4, 8, std::string("\x80\x40\x05\xff", 4), "", "LA8", {128, 128, 128, 64}},
      {2, 8, std::string("\x01\x02\x03\x04\x05\x06", 6), "", "RGB8", {1, 2, 3, 255}},
      {6, 8, std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8), "", "RGBA8", {1, 2, 3, 4}},
      {0, 16, std::string("\xff\xff\x00\x00", 4), "", "L16", {255, 255, 255, 255}},
      {2, 16, std::string("\xff\xff\x00\x00\x80\x00\x00\x00\x00\x00\x00\x00", 12), "", "RGB16", {255, 0, 128, 255}},
      {6, 16, std::string(16, '\xff'), "", "RGBA16", {255, 255, 255, 255}},
      {3, 8, std::string("\x01\x00", 2), palette, "RGB8", {0, 0, 255, 255}},
  };
  for (const Case& c : cases) {
    auto d = decode_at(pictures::png_rows(2, 1, c.color_type, c.depth, {c.row}, c.extra));
    ASSERT_TRUE(d) << c.name << ": " << chain(d.error());
    EXPECT_EQ(d->info.color, c.name);
    EXPECT_EQ(d->info.format, "PNG");
    EXPECT_EQ(at(*d->frames.pixels(0), 0, 0), c.first) << c.name;
  }
}

TEST(DecodePng, GreyWithATransparentShadeHidesIt) {
  std::string trns = pictures::chunk("tRNS", std::string("\x00\x05", 2));
  auto d = decode_at(pictures::png_rows(2, 1, 0, 8, {std::string("\x80\x05", 2)}, trns));
  ASSERT_TRUE(d);
  // The second sample is 5, the shade that tRNS names, so its alpha becomes 0. The first sample,
  // 128, does not match and stays opaque.
  EXPECT_EQ(at(*d->frames.pixels(0), 1, 0)[3], 0);
}

TEST(CanvasLimit, AHugeHeaderIsRefusedBeforeAnyPixelIsRead) {
  // Only the header: nothing close to 1 GiB is ever allocated.
  const std::string header = pictures::png_rows(16384, 16384, 6, 8, {});
  auto d = decode_at(header);
  ASSERT_FALSE(d);
  EXPECT_EQ(chain(d.error()), "a 16384x16384 canvas, past 536870912 bytes");
  // 16384 x 8192 x 4 is exactly 536870912, so a canvas at the limit passes. One more column adds
  // 32768 bytes and is refused.
  EXPECT_TRUE(check_canvas(16384, 8192));
  EXPECT_FALSE(check_canvas(16385, 8192));
  // Sides whose product times 4 wraps to nothing.
  EXPECT_FALSE(check_canvas(std::uint64_t{1} << 31, std::uint64_t{1} << 31));
  EXPECT_FALSE(check_canvas(4294967295u, 4294967295u));
  // A canvas with no width needs no bytes however tall it is, and the check must not divide by
  // that zero.
  EXPECT_TRUE(check_canvas(0, 4294967295u));
}

// At 4 bytes a pixel, 60000 x 60000 would take 14.4 billion bytes, so the refusal has to come from
// the declared size.
TEST(CanvasLimit, TinyFilesClaimingHugeCanvasesAreRefused) {
  // Low byte first. The value must fit 16 bits, as higher bits are lost in the cast; le32
  // therefore splits its value into halves before calling this.
  const auto le16 = [](std::uint32_t v) { return std::string{static_cast<char>(v & 0xff), static_cast<char>(v >> 8)}; };
  const auto le32 = [&](std::uint32_t v) { return le16(v & 0xffff) + le16(v >> 16); };
  // The logical screen and the one image on it both claim 60000 by 60000.
  const std::string gif = "GIF89a" + le16(60000) + le16(60000) + std::string(3, '\0') + "," + std::string(4, '\0') +
                          le16(60000) + le16(60000) + std::string(1, '\0') + "\x02\x00;";
  // A 14-byte file header and a 40-byte info header make 54 bytes, so the pixels are said to start
  // exactly where the file ends.
  const std::string bmp = "BM" + le32(54) + le32(0) + le32(54) + le32(40) + le32(60000) + le32(60000) + le16(1) +
                          le16(24) + std::string(24, '\0');
  const std::string refused = "a 60000x60000 canvas, past 536870912 bytes";
  struct Case {
    const char* name;
    std::string bytes, error;
  };
  const Case cases[] = {{"PNG", pictures::png_rows(60000, 60000, 6, 8, {}), refused},
                        {"GIF", gif, refused},
                        {"BMP", bmp, "decoding the picture: " + refused}};
  for (const Case& c : cases) {
    // Guards the premise of the test: a file this short cannot hold the pixels it claims.
    ASSERT_LT(c.bytes.size(), 100u) << c.name;
    auto d = decode_at(c.bytes);
    ASSERT_FALSE(d) << c.name;
    EXPECT_EQ(chain(d.error()), c.error) << c.name;
  }
}

TEST(DecodeBmp, PixelsThatStartPastTheEndAreATruncatedBitmap) {
  const auto le16 = [](std::uint32_t v) { return std::string{static_cast<char>(v & 0xff), static_cast<char>(v >> 8)}; };
  const auto le32 = [&](std::uint32_t v) { return le16(v & 0xffff) + le16(v >> 16); };
  const std::string rle = "\x02\x00\x00\x01";  // two pixels of colour 0, then the end
  // Compression 0 means plain rows and 1 means 8-bit run-length coding. The two are read
  // differently but must report the same error for a pixel offset past the end.
  for (const std::uint32_t compression : {0u, 1u}) {
    // 8 bits a pixel, one palette entry, the pixels said to start at 32 MiB.
    const std::string bmp = "BM" + le32(0) + le32(0) + le32(0x2000000) + le32(40) + le32(3) + le32(5) + le16(1) +
                            le16(8) + le32(compression) + le32(0) + le32(0) + le32(0) + le32(1) + le32(0) +
                            std::string("\x10\x20\x30\x00", 4) + rle;
    auto d = decode_at(bmp);
    ASSERT_FALSE(d) << compression;
    EXPECT_EQ(chain(d.error()), "decoding the picture: a truncated bitmap") << compression;
  }
}

TEST(DecodeApng, FramesAreCompositedWithTheirDisposeAndBlend) {
  // One half-transparent blue pixel in an otherwise clear 2x2 patch, so blending and showing
  // through can both be seen in one frame.
  Rgba half = solid(2, 2, kClear);
  set(half, 0, 0, {0, 0, 255, 128});
  const std::vector<pictures::ApngFrame> frames{
      {solid(4, 4, kRed), 0, 0, 1, 10, 0, 0},
      // Blended over red, then the area goes back to red (dispose previous).
      {half, 1, 1, 2, 0, 2, 1},
      // Replaces its area, which is then cleared (dispose background).
      {solid(2, 2, kBlue), 2, 2, 7, 100, 1, 0},
      {solid(1, 1, kBlue), 0, 0, 1, 10, 0, 1},
  };
  auto d = decode_at(pictures::apng(4, 4, frames));
  ASSERT_TRUE(d) << chain(d.error());
  EXPECT_EQ(d->info.frames, 4u);
  EXPECT_EQ(d->info.color, "RGBA8");
  // 1/10 s, 2/100 s (a zero denominator means hundredths), 7/100 s, 1/10 s.
  EXPECT_EQ(d->info.duration_ms, 100u + 20u + 70u + 100u);
  // pixels(1) is the full 4x4 canvas after composition, not the 2x2 patch stored in the file, so
  // the coordinates below are canvas coordinates.
  const Rgba f1 = *d->frames.pixels(1);
  // The patch's corner lands on (1, 1). Alpha 128 of 255 leaves 127 of the red below and adds 128
  // of blue, and the opaque canvas stays opaque.
  EXPECT_EQ(at(f1, 1, 1), (Pixel{127, 0, 128, 255}));
  // This pixel of the patch is clear, and blending a clear pixel leaves the red below it.
  EXPECT_EQ(at(f1, 2, 2), kRed);
  const Rgba f2 = *d->frames.pixels(2);
  EXPECT_EQ(at(f2, 1, 1), kRed) << "the previous frame's area was restored";
  EXPECT_EQ(at(f2, 3, 3), kBlue);
  const Rgba f3 = *d->frames.pixels(3);
  EXPECT_EQ(at(f3, 3, 3), kClear) << "the area went back to the background";
  EXPECT_EQ(at(f3, 0, 0), kBlue);
  // The last frame covers one pixel, so its neighbour still shows the red of the first frame.
  EXPECT_EQ(at(f3, 1, 0), kRed);
}

TEST(DecodeApng, OneFrameIsAStill) {
  auto d = decode_at(pictures::apng(2, 2, {{solid(2, 2, kRed)}}));
  ASSERT_TRUE(d);
  EXPECT_TRUE(d->frames.is_still());
  EXPECT_EQ(d->info.frames, 1u);
  EXPECT_EQ(d->info.duration_ms, 0u);
}

TEST(DecodeApng, AFrameOutsideTheCanvasFails) {
  // The second frame is 2 wide at x = 1, so it would reach column 3 of a canvas 2 wide. The first
  // frame fits, so the failure belongs to the second.
  auto d = decode_at(pictures::apng(2, 2, {{solid(2, 2, kRed)}, {solid(2, 2, kRed), 1, 0}}));
  ASSERT_FALSE(d);
  EXPECT_EQ(d.error().outermost(), "decoding a frame");
}

// A frame's worth of one palette index; n has to be the frame's width times its height.
std::vector<std::uint8_t> indices(std::uint32_t n, std::uint8_t value) { return std::vector<std::uint8_t>(n, value); }

TEST(DecodeGif, TransparencyAndDisposal) {
  // Index 2 is green here, but the second frame declares it transparent. That applies to that
  // frame alone, and the last frame draws the same index as green.
  const std::vector<std::array<std::uint8_t, 3>> palette{{255, 0, 0}, {0, 0, 255}, {0, 255, 0}};
  std::vector<std::uint8_t> holed = indices(4, 1);
  holed[0] = 2;  // transparent below
  const std::vector<pictures::GifFrame> frames{
      {0, 0, 3, 3, indices(9, 0), -1, 1, 1},
      {1, 1, 2, 2, holed, 2, 2, 1},      // blue with a hole, then cleared
      {0, 0, 1, 1, indices(1, 1), -1, 3, 1},  // blue corner, then undone
      {2, 0, 1, 1, indices(1, 2), -1, 0, 1},
  };
  auto d = decode_at(pictures::gif(3, 3, palette, frames));
  ASSERT_TRUE(d) << chain(d.error());
  EXPECT_EQ(d->info.format, "GIF");
  EXPECT_EQ(d->info.color, "RGBA8");
  EXPECT_EQ(d->info.frames, 4u);
  // Four frames of one hundredth of a second each.
  EXPECT_EQ(d->info.duration_ms, 40u);
  const Rgba f1 = *d->frames.pixels(1);
  EXPECT_EQ(at(f1, 1, 1), kRed) << "a transparent index shows what lies below";
  EXPECT_EQ(at(f1, 2, 2), kBlue);
  const Rgba f2 = *d->frames.pixels(2);
  // Clearing leaves the area transparent; it does not bring back the red drawn by the first frame.
  EXPECT_EQ(at(f2, 2, 2), kClear);
  EXPECT_EQ(at(f2, 0, 0), kBlue);
  const Rgba f3 = *d->frames.pixels(3);
  EXPECT_EQ(at(f3, 0, 0), kRed) << "restored to what was there before";
  EXPECT_EQ(at(f3, 2, 0), (Pixel{0, 255, 0, 255}));
  // No later frame draws here, so the area cleared after the second frame is still clear two
  // frames on.
  EXPECT_EQ(at(f3, 2, 2), kClear);
}

TEST(DecodeGif, AScreenOfNoWidthClearsNothing) {
  // Frames that fall outside the screen and are then cleared.
  const std::vector<pictures::GifFrame> frames{{0, 0, 1, 2, indices(2, 1), -1, 2, 1},
                                               {1, 0, 1, 2, indices(2, 0), -1, 2, 1}};
  // With a width of 0 no pixel exists to clear, so clearing has to be clipped to the screen.
  // Decoding still succeeds and counts both frames.
  auto d = decode_at(pictures::gif(0, 2, {{255, 0, 0}, {0, 0, 255}}, frames));
  ASSERT_TRUE(d) << chain(d.error());
  EXPECT_EQ(d->info.width, 0u);
  EXPECT_EQ(d->info.height, 2u);
  EXPECT_EQ(d->info.frames, 2u);
}

TEST(DecodeGif, OneFrameIsAStill) {
  auto d = decode_at(pictures::gif(2, 2, {{1, 2, 3}}, {{0, 0, 2, 2, indices(4, 0), -1, 0, 10}}));
  ASSERT_TRUE(d);
  EXPECT_EQ(d->info.frames, 1u);
  // The frame asks for a delay of 10, but a lone frame becomes a still, and a still has no
  // duration.
  EXPECT_EQ(d->info.duration_ms, 0u);
  EXPECT_EQ(d->info.color, "RGBA8");
  EXPECT_EQ(at(*d->frames.pixels(0), 1, 1), (Pixel{1, 2, 3, 255}));
}

TEST(DecodeWebp, AnAnimationKeepsItsFramesAndTiming) {
  const Rgba a = solid(4, 4, kRed), b = solid(4, 4, kBlue);
  auto d = decode_at(pictures::animated_webp({{a, 40}, {b, 60}, {a, 30}}));
  ASSERT_TRUE(d) << chain(d.error());
  EXPECT_EQ(d->info.format, "WEBP");
  EXPECT_EQ(d->info.frames, 3u);
  EXPECT_EQ(d->info.duration_ms, 130u);
  EXPECT_EQ(*d->frames.pixels(1), b);
  // The first and last frames have the same pixels and different delays, 40 and 30, so the hash
  // must depend on the pixels and not on the timing.
  EXPECT_EQ(d->frames.animation()->front().hash, d->frames.animation()->back().hash);
}

TEST(DecodeOtherFormats, NamesColoursAndPixels) {
  Rgba p = solid(3, 2, {250, 10, 10, 255});
  set(p, 2, 1, {10, 10, 250, 200});
  struct Case {
    std::string bytes;
    const char* format;
    const char* color;
    // Whether the pixels come back unchanged, alpha included. The 24-bit BMP has no alpha, so 200
    // reads back as 255, and JPEG is lossy, so its pixels are not compared.
    bool exact;
  };
  // The ICO lists a 1x1 red picture before p. Getting p back shows that the first entry is not
  // simply taken.
  const Case cases[] = {
      {pictures::bmp(p, 24), "BMP", "RGB8", false},
      {pictures::webp(p), "WEBP", "RGBA8", true},
      {pictures::tiff(p), "TIFF", "RGBA8", true},
      {pictures::ico({solid(1, 1, kRed), p}), "ICO", "RGBA8", true},
      {pictures::jpeg(solid(8, 8, {200, 200, 200, 255}), true), "JPEG", "L8", false},
      {pictures::jpeg(solid(8, 8, {200, 20, 20, 255})), "JPEG", "RGB8", false},
  };
  for (const Case& c : cases) {
    auto d = decode_at(c.bytes);
    ASSERT_TRUE(d) << c.format << ": " << chain(d.error());
    EXPECT_EQ(d->info.format, c.format);
    EXPECT_EQ(d->info.color, c.color) << c.format;
    EXPECT_EQ(d->info.bytes, c.bytes.size());
    if (c.exact) {
      EXPECT_EQ(*d->frames.pixels(0), p) << c.format;
    } else if (std::string_view(c.format) == "BMP") {
      // Opposite corners in different colours would expose rows read in the wrong vertical order,
      // or red and blue swapped.
      EXPECT_EQ(at(*d->frames.pixels(0), 2, 1), (Pixel{10, 10, 250, 255}));
      EXPECT_EQ(at(*d->frames.pixels(0), 0, 0), (Pixel{250, 10, 10, 255}));
    }
  }
}

TEST(DecodeAt, TruncatedFilesFailWithAnError) {
  Rgba p = solid(16, 16, kRed);
  set(p, 3, 3, kBlue);
  const std::vector<pictures::GifFrame> two{{0, 0, 16, 16, indices(256, 0)}, {0, 0, 16, 16, indices(256, 1)}};
  const std::pair<const char*, std::string> files[] = {
      {"PNG", pictures::png(p)},
      {"APNG", pictures::apng(16, 16, {{p}, {solid(16, 16, kBlue)}})},
      {"GIF", pictures::gif(16, 16, {{255, 0, 0}, {0, 0, 255}}, two)},
      {"JPEG", pictures::jpeg(p)},
      {"WEBP", pictures::webp(p)},
      {"TIFF", pictures::tiff(p)},
      {"BMP", pictures::bmp(p)},
      {"ICO", pictures::ico({p})},
      {"CUR", pictures::ico({p}, 2)},
      {"WEBP animation", pictures::animated_webp({{p, 10}, {solid(16, 16, kBlue), 10}})},
      {"SVG", R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"><rect width="2" height="2"/></svg>)"},
  };
  for (const auto& [name, bytes] : files) {
    // The whole file must decode first, or a cut copy could fail for a reason other than the cut.
    ASSERT_TRUE(decode_at(bytes)) << name;
    // The cuts fall early, late and just before the end. The last one needs files longer than 8
    // bytes, or the subtraction would wrap.
    for (std::size_t keep : {bytes.size() / 3, bytes.size() * 2 / 3, bytes.size() - 8}) {
      auto d = decode_at(std::string_view(bytes).substr(0, keep));
      EXPECT_FALSE(d) << name << " cut to " << keep;
    }
  }
}

// Overwrites one byte at a time with three values. Either outcome is accepted; what is tested is
// that decoding returns at all and that a returned picture is consistent.
TEST(DecodeAt, DamagedBytesGiveAPictureOrAnError) {
  Rgba p = solid(6, 5, kRed);
  set(p, 3, 3, {0, 0, 255, 100});
  const std::string files[] = {
      pictures::png(p),
      pictures::apng(6, 5, {{p}, {solid(2, 2, kBlue), 1, 1, 1, 10, 1, 1}, {solid(3, 3, kBlue), 3, 2, 1, 10, 2, 0}}),
      pictures::gif(6, 5, {{255, 0, 0}, {0, 0, 255}},
                    {{0, 0, 6, 5, indices(30, 0)}, {1, 1, 3, 3, indices(9, 1), 1, 3, 5}}),
      pictures::jpeg(p),
      pictures::webp(p),
      pictures::animated_webp({{p, 10}, {solid(6, 5, kBlue), 20}}),
      pictures::tiff(p),
      pictures::bmp(p, 32),
      pictures::ico({p, solid(2, 2, kBlue)}),
      pictures::ico({p}, 2),
  };
  for (const std::string& file : files) {
    for (std::size_t i = 0; i < file.size(); ++i) {
      for (char value : {'\x00', '\xff', '\x7f'}) {
        std::string damaged = file;
        damaged[i] = value;
        auto d = decode_at(damaged);
        if (d) {
          // Four bytes for each pixel of the reported size, which is 120 for an undamaged 6x5
          // file. Code that indexes by width and height depends on this, even when the damage
          // changed the size.
          EXPECT_EQ(d->frames.pixels(0)->pixels.size(), std::size_t{d->frames.width()} * d->frames.height() * 4);
        }
      }
    }
  }
}

TEST(DecodeAt, BytesOfNoPictureFormat) {
  // This is the start of a PPM file, which matches none of the formats read here.
  auto d = decode_at("P6 1 1 255 abc");
  ASSERT_FALSE(d);
  EXPECT_EQ(d.error().outermost(), "reading the picture");
}

TEST(DecodePair, EmptySidesAreAbsentAndErrorsFailThePair) {
  const std::string png = pictures::png(solid(2, 2, kRed));
  auto added = decode_pair("", png);
  ASSERT_TRUE(added);
  EXPECT_FALSE(added->first);
  ASSERT_TRUE(added->second);
  EXPECT_EQ(added->second->info.format, "PNG");
  // Two empty sides are a success with nothing decoded, not an error.
  auto none = decode_pair("", "");
  ASSERT_TRUE(none);
  EXPECT_FALSE(none->first || none->second);
  // 40 bytes keep the 8-byte signature and the 25-byte header chunk but cut into what follows, so
  // the file is still recognised as a PNG. Both orders are tried because the before side is
  // decoded on its own thread.
  const std::string broken = png.substr(0, 40);
  EXPECT_FALSE(decode_pair(broken, png));
  EXPECT_FALSE(decode_pair(png, broken));
}

// size is pasted in as attributes of the root element, so it carries its own quotes.
std::string svg(std::string_view size, std::string_view body = R"(<rect width="10" height="10" fill="red"/>)") {
  return fmt::format(R"(<svg xmlns="http://www.w3.org/2000/svg" {}>{}</svg>)", size, body);
}

TEST(RasterScale, SmallDrawingsGrowTogetherAndNothingElseScales) {
  const std::string wide = svg(R"(width="100" height="50")"), square = svg(R"(width="80" height="80")");
  struct Case {
    std::string before, after;
    float scale;
  };
  // The longest side of the pair decides: 256 / 100 is 2.56, and 256 / 80 is 3.2 when the other
  // side is empty. A PNG, a drawing already past 256 or one with text keeps the whole pair at 1.
  const Case cases[] = {
      {wide, square, 2.56f},
      {"", square, 3.2f},
      {wide, pictures::png(solid(1, 1, kRed)), 1.0f},
      {svg(R"(width="300" height="300")"), svg(R"(width="300" height="300")"), 1.0f},
      {wide, svg(R"(width="9" height="9")", "<text>x</text>"), 1.0f},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(raster_scale(c.before, c.after), c.scale);
  auto pair = decode_pair(wide, square);
  ASSERT_TRUE(pair);
  EXPECT_EQ(pair->first->info.width, 256u);
  EXPECT_EQ(pair->first->info.height, 128u);
  // The shared scale is 2.56, so 80 becomes 204.8 and rounds to 205. The square does not grow to
  // 256 itself, which keeps the two drawings in proportion.
  EXPECT_EQ(pair->second->info.width, 205u);
  EXPECT_EQ(pair->second->info.format, "SVG");
  EXPECT_EQ(pair->second->info.color, "RGBA8");
}

TEST(DecodeSvg, ALargeDrawingShrinksToTheRasterBound) {
  auto d = decode_at(svg(R"(width="3000" height="1000")"));
  ASSERT_TRUE(d) << chain(d.error());
  EXPECT_EQ(d->info.width, 1024u);
  // 1000 x 1024 / 3000 is 341.3. The 10-unit square shrinks to about 3.4 pixels, so column 0 is
  // red and column 10 lies outside it.
  EXPECT_EQ(d->info.height, 341u);
  EXPECT_EQ(at(*d->frames.pixels(0), 0, 0), kRed);
  EXPECT_EQ(at(*d->frames.pixels(0), 10, 0), kClear);
}

TEST(DecodeSvg, ADrawingThatNeedsTextIsNoPicture) {
  auto d = decode_at(svg(R"(width="30" height="10")", "<text>label</text>"));
  ASSERT_FALSE(d);
  // The same context as for bytes of an unknown format: the drawing is turned down as a whole, not
  // drawn without its text.
  EXPECT_EQ(d.error().outermost(), "reading the picture");
}

}  // namespace
}  // namespace diff::picture
