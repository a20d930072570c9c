/*
 * Encoded pictures are taken apart again and compared with what went in. Sixel output goes through
 * the sixel2png program, Kitty and iTerm2 payloads through the base64 program, and PNG data
 * through libpng. gradient and blocks make the pictures, and colour_error measures what sixel's
 * palette loses. The tests of encode compare plain output with unwrapped tmux output and check the
 * blend over a background.
 */
#include "common/term/graphics_encode.h"

#include <png.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "common/process.h"
#include "common/term/iterm2.h"
#include "common/term/kitty.h"
#include "common/term/png_encode.h"
#include "common/term/sixel.h"

namespace term::graphics {
namespace {

using Pixels = std::vector<std::uint8_t>;

struct Image {
  std::uint32_t width = 0, height = 0;
  Pixels pixels;
  RgbaView view() const { return {width, height, pixels}; }
};

// Every channel a different function of the position, so a transposed or
// shifted row shows; `noisy` scatters blue over the whole range.
Image gradient(std::uint32_t width, std::uint32_t height, std::uint8_t alpha = 255, bool noisy = false) {
  Image image{width, height, {}};
  // Red runs from 0 to 255 across and green likewise down; the max() keeps a side of 1 from
  // dividing by 0. Noisy blue steps by 7 per column and 13 per row, wrapping at 256.
  for (std::uint32_t y = 0; y < height; ++y)
    for (std::uint32_t x = 0; x < width; ++x)
      image.pixels.insert(image.pixels.end(), {static_cast<std::uint8_t>(x * 255 / std::max(width - 1, 1u)),
                                               static_cast<std::uint8_t>(y * 255 / std::max(height - 1, 1u)),
                                               static_cast<std::uint8_t>(noisy ? (x * 7 + y * 13) % 256 : (x + y) * 255 / (width + height)),
                                               alpha});
  return image;
}

// Blocks of a few flat colours: fewer than 256, so a palette keeps them.
Image blocks(std::uint32_t width, std::uint32_t height) {
  static constexpr std::uint8_t kColours[][3] = {{255, 0, 0},   {0, 255, 0},   {0, 0, 255},    {250, 250, 250},
                                                 {12, 34, 56},  {200, 100, 0}, {128, 128, 128}, {0, 0, 0},
                                                 {90, 200, 180}, {255, 255, 0}};
  Image image{width, height, {}};
  for (std::uint32_t y = 0; y < height; ++y)
    for (std::uint32_t x = 0; x < width; ++x) {
      // Blocks are 3 wide and 4 high: pixel (7, 5) gives 2 + 1 * 5 = 7, black. Their edges fall
      // inside sixel's 6-row bands, so one column of a band can hold two colours.
      const auto& c = kColours[(x / 3 + y / 4 * 5) % 10];
      image.pixels.insert(image.pixels.end(), {c[0], c[1], c[2], 255});
    }
  return image;
}

std::optional<Image> decode_png(std::string_view bytes) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) return std::nullopt;
  // Set before PNG_IMAGE_SIZE, which depends on it: the buffer gets 4 bytes per pixel, and
  // finish_read converts to RGBA whatever the PNG stores.
  png.format = PNG_FORMAT_RGBA;
  Image image{png.width, png.height, Pixels(PNG_IMAGE_SIZE(png))};
  if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr)) return std::nullopt;
  return image;
}

std::string base64_decode(std::string_view text) {
  auto out = common::run_process({.argv = {"base64", "-d"}, .input = std::string(text)});
  // EXPECT, not ASSERT, which can only leave a void function. After a failed run the caller gets
  // an empty string.
  EXPECT_TRUE(out && out->status.success());
  return out ? out->out : std::string();
}

struct Error {
  int max = 0;
  double mean = 0;
};

// Both pictures must have the same size, as got is indexed by want's length, and at least one
// pixel, or the mean divides by 0. Alpha is left out of the sum and of the divisor.
Error colour_error(const Image& want, const Image& got) {
  Error e;
  long total = 0;
  for (std::size_t i = 0; i < want.pixels.size(); ++i) {
    if (i % 4 == 3) continue;
    const int d = std::abs(int{want.pixels[i]} - int{got.pixels[i]});
    e.max = std::max(e.max, d);
    total += d;
  }
  e.mean = static_cast<double>(total) / static_cast<double>(want.pixels.size() / 4 * 3);
  return e;
}

std::optional<Image> sixel_round_trip(const Image& image) {
  auto decoded = common::run_process({.argv = {"sixel2png"}, .input = encode_sixel(image.view())});
  if (!decoded || !decoded->status.success()) return std::nullopt;
  return decode_png(decoded->out);
}

bool have_sixel2png() { return std::system("command -v sixel2png >/dev/null 2>&1") == 0; }

TEST(Sixel, DecodesBackWithinThePalettesTolerance) {
  if (!have_sixel2png()) GTEST_SKIP() << "sixel2png (libsixel-bin) is not installed";
  struct Case {
    const char* name;
    Image image;
    // One percent step is 2.55 levels, so the nearest step is at most about 1.3 away; 2 leaves
    // room for rounding back to a byte.
    int max;      // largest error of one channel
    double mean;  // mean error over all channels
  };
  // Few colours survive up to the percent steps of sixel colour registers;
  // thousands of them are merged into 256, each near its own.
  const Case cases[] = {
      {"few colours, bands cut short", blocks(31, 13), 2, 1.0},
      {"one pixel", blocks(1, 1), 2, 2.0},
      {"thousands of colours", gradient(96, 64), 24, 5.0},
      {"thousands scattered", gradient(96, 64, 255, true), 48, 8.0},
  };
  for (const Case& c : cases) {
    const auto back = sixel_round_trip(c.image);
    ASSERT_TRUE(back) << c.name;
    // The sizes are fatal checks because colour_error would read past the end of a smaller result.
    ASSERT_EQ(back->width, c.image.width) << c.name;
    ASSERT_EQ(back->height, c.image.height) << c.name;
    const Error e = colour_error(c.image, *back);
    EXPECT_LE(e.max, c.max) << c.name;
    EXPECT_LE(e.mean, c.mean) << c.name;
  }
}

TEST(Sixel, RunsAndRegisters) {
  // 8 pixels of one colour in one band: one register, one run.
  const Image flat{8, 2, Pixels(8 * 2 * 4, 255)};
  // B is 63 + 3, bits 0 and 1 set for the two rows, and !8 repeats it 8 times. Before it come the
  // size, 8 by 2, and register 0 as 100 percent of red, green and blue.
  EXPECT_EQ(encode_sixel(flat.view()), "\x1bP9;1;0q\"1;1;8;2#0;2;100;100;100#0!8B\x1b\\");
  // Transparent pixels are left out, so the bits of their column are unset.
  Image holed = flat;
  holed.pixels[3] = 0;  // (0, 0)
  // A is 63 + 2, only the lower row, for the first column; the other 7 columns stay B.
  EXPECT_EQ(encode_sixel(holed.view()), "\x1bP9;1;0q\"1;1;8;2#0;2;100;100;100#0A!7B\x1b\\");
  EXPECT_EQ(encode_sixel({4, 4, Pixels(10)}), "");
}

// (header, payload) of each kitty sequence.
std::vector<std::pair<std::string, std::string>> kitty_parts(const std::vector<std::string>& sequences) {
  std::vector<std::pair<std::string, std::string>> parts;
  for (const std::string& s : sequences) {
    EXPECT_TRUE(s.starts_with("\x1b_G") && s.ends_with("\x1b\\")) << s.substr(0, 40);
    // Three bytes open a sequence and two close it. With header m=0 and payload QUJD the length is
    // 13 and the semicolon is at 6, so the payload has 13 - 6 - 3 = 4 characters.
    const auto semicolon = s.find(';');
    parts.emplace_back(s.substr(3, semicolon - 3), s.substr(semicolon + 1, s.size() - semicolon - 3));
  }
  return parts;
}

TEST(Kitty, ChunkedBase64BackToTheSameRgba) {
  const Image image = gradient(40, 40, 200);  // 6,400 bytes: three chunks
  const auto parts = kitty_parts(encode_kitty(image.view(), 42));
  // 6,400 bytes make 8,536 base64 characters: 4,096 twice, then 344.
  ASSERT_EQ(parts.size(), 3u);
  // The first sequence carries the picture's keys; m says whether more follow, so only the last
  // has 0.
  EXPECT_EQ(parts[0].first, "a=T,f=32,s=40,v=40,i=42,q=2,C=1,m=1");
  EXPECT_EQ(parts[1].first, "m=1");
  EXPECT_EQ(parts[2].first, "m=0");
  std::string payload;
  for (const auto& [header, chunk] : parts) {
    EXPECT_LE(chunk.size(), 4096u);
    EXPECT_EQ(chunk.size() % 4, 0u);
    payload += chunk;
  }
  const std::string back = base64_decode(payload);
  EXPECT_EQ(Pixels(back.begin(), back.end()), image.pixels);

  // A picture that fits in one chunk is first and last at once: all the keys, and m=0.
  const auto one = kitty_parts(encode_kitty(gradient(2, 1).view(), 7));
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].first, "a=T,f=32,s=2,v=1,i=7,q=2,C=1,m=0");
  EXPECT_EQ(kitty_delete(7), "\x1b_Ga=d,d=I,i=7,q=2\x1b\\");
}

TEST(Iterm2, InlinePngDecodesToTheSamePixels) {
  // Alpha 128 shows that transparency comes through; PNG is lossless, so the pixels must match
  // exactly.
  const Image image = gradient(33, 17, 128);
  const auto bytes = encode_iterm2(image.view());
  ASSERT_TRUE(bytes);
  const std::string_view head = "\x1b]1337;File=inline=1;size=";
  ASSERT_TRUE(bytes->starts_with(head));
  ASSERT_TRUE(bytes->ends_with('\a'));
  const auto colon = bytes->find(':');
  const std::string args = bytes->substr(head.size(), colon - head.size());
  const std::string png = base64_decode(std::string_view(*bytes).substr(colon + 1, bytes->size() - colon - 2));
  // The size argument counts the PNG's bytes, not the base64 characters.
  EXPECT_EQ(args, fmt::format("{};width=33px;height=17px;preserveAspectRatio=0;doNotMoveCursor=1", png.size()));
  const auto back = decode_png(png);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width, 33u);
  EXPECT_EQ(back->height, 17u);
  EXPECT_EQ(back->pixels, image.pixels);
  EXPECT_FALSE(encode_iterm2({3, 3, Pixels(8)}));
}

// The sequences inside tmux passthrough wrappers, and how many wrappers.
std::pair<std::string, int> unwrap(std::string_view bytes) {
  // Malformed input yields a marker text in place of the sequences, so a comparison with the
  // expected bytes fails and prints the cause.
  std::string out;
  int wrappers = 0;
  while (!bytes.empty()) {
    const std::string_view open = "\x1bPtmux;";
    if (!bytes.starts_with(open)) return {"<bare bytes>", wrappers};
    bytes.remove_prefix(open.size());
    ++wrappers;
    // Inside, every ESC is doubled; a single one starts the closing ST.
    while (true) {
      if (bytes.size() < 2) return {"<unclosed>", wrappers};
      if (bytes[0] == '\x1b' && bytes[1] == '\x1b') {
        out += '\x1b';
        bytes.remove_prefix(2);
      } else if (bytes[0] == '\x1b' && bytes[1] == '\\') {
        bytes.remove_prefix(2);
        break;
      } else {
        out += bytes[0];
        bytes.remove_prefix(1);
      }
    }
  }
  return {out, wrappers};
}

TEST(Encode, InsideTmuxEverySequenceIsWrapped) {
  const Image image = gradient(60, 60);  // kitty: 14,400 bytes, five chunks
  const Image big = gradient(600, 200, 255, true);  // sixel: about 84 KB, two wrappers
  struct Case {
    Protocol protocol;
    const Image& image;
    int min_wrappers;
  };
  // 14,400 bytes are 19,200 in base64, so Kitty fills 4 chunks and part of a fifth.
  const Case cases[] = {{Protocol::Kitty, image, 5}, {Protocol::Sixel, big, 2}, {Protocol::Iterm2, image, 1}};
  for (const Case& c : cases) {
    Picker plain;
    plain.protocol = c.protocol;
    Picker tmux = plain;
    tmux.in_tmux = true;
    const auto bare = encode(c.image.view(), plain, 5);
    const auto wrapped = encode(c.image.view(), tmux, 5);
    ASSERT_TRUE(bare && wrapped) << protocol_name(c.protocol);
    const auto [inside, wrappers] = unwrap(wrapped->bytes);
    EXPECT_EQ(inside, bare->bytes) << protocol_name(c.protocol);
    EXPECT_GE(wrappers, c.min_wrappers) << protocol_name(c.protocol);
    // Sixel and iTerm2 have no erase bytes; unwrap then returns an empty string, which still
    // matches.
    EXPECT_EQ(unwrap(wrapped->erase).first, bare->erase) << protocol_name(c.protocol);
  }
  // Kitty's chunks are wrapped one by one, so no wrapper splits a sequence.
  Picker tmux;
  tmux.protocol = Protocol::Kitty;
  tmux.in_tmux = true;
  const auto wrapped = encode(image.view(), tmux, 5);
  // The ESC pair and backslash end the inner sequence, ESC backslash ends the wrapper, and the
  // rest opens the next wrapper with a new sequence in it.
  const std::string_view closing_then_opening = "\x1b\x1b\\\x1b\\\x1bPtmux;\x1b\x1b_G";
  std::size_t joins = 0;
  for (auto at = wrapped->bytes.find(closing_then_opening); at != std::string::npos;
       at = wrapped->bytes.find(closing_then_opening, at + 1))
    ++joins;
  // Five sequences have four joins; a sequence cut in two would not show this pattern at the cut.
  EXPECT_EQ(joins, 4u);
}

TEST(Encode, BackgroundUnderTransparentPixels) {
  Image half{1, 1, {200, 100, 0, 0}};
  Picker picker;
  picker.protocol = Protocol::Iterm2;
  picker.background = std::array<std::uint8_t, 4>{10, 20, 30, 255};
  const auto encoded = encode(half.view(), picker, 1);
  ASSERT_TRUE(encoded);
  const auto colon = encoded->bytes.find(':');
  const auto back = decode_png(base64_decode(encoded->bytes.substr(colon + 1, encoded->bytes.size() - colon - 2)));
  ASSERT_TRUE(back);
  // Alpha 0 leaves nothing of the picture: red is (200 * 0 + 10 * 255 + 127) / 255 = 10, and alpha
  // becomes 0 + 255.
  EXPECT_EQ(back->pixels, (Pixels{10, 20, 30, 255}));
  // Half blocks are no protocol's bytes.
  EXPECT_FALSE(encode(half.view(), Picker{}, 1));
}

// 15 bytes are one short of the 16 that 2 by 2 pixels need.
TEST(Png, RejectsShortPixels) { EXPECT_FALSE(encode_png({2, 2, Pixels(15)})); }

}  // namespace
}  // namespace term::graphics
