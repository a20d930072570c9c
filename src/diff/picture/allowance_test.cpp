/*
 * Tests the size estimate read from picture headers and the allowance that estimate is charged to.
 * The PNG helpers build files that claim a large canvas but carry almost no data, so that big
 * sizes are tested cheaply. The allowance is tried first on its own with two threads, then through
 * decode_pair on the process-wide instance.
 */
#include "diff/picture/allowance.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "diff/picture/decode.h"
#include "diff/picture/limits.h"
#include "testing/picture_fixtures.h"

namespace diff::picture {
namespace {

namespace pictures = test_support::pictures;

// Most significant byte first, as PNG stores its integers; each cast keeps the low eight bits.
std::string be32(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

std::string chunk(std::string_view type, std::string_view data) {
  std::string body = std::string(type) + std::string(data);
  // The checksum covers the type and the data, while the length in front counts the data alone.
  const auto crc = static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
  return be32(static_cast<std::uint32_t>(data.size())) + body + be32(crc);
}

// A PNG whose header claims w x h RGBA and whose pixels are missing.
std::string claimed_png(std::uint32_t w, std::uint32_t h) {
  // The deflated bytes of a single filter byte: one row begun.
  return "\x89PNG\r\n\x1a\n" + chunk("IHDR", be32(w) + be32(h) + std::string("\x08\x06\x00\x00\x00", 5)) +
         chunk("IDAT", std::string("\x78\x9c\x63\x00\x00\x00\x01\x00\x01", 9)) + chunk("IEND", "");
}

TEST(DeclaredBytes, HeadersTellWithoutDecoding) {
  struct Case {
    const char* what;
    std::string bytes;
    std::uint64_t declared;
  };
  // Expected values are width x height x 4 bytes, doubled: 3 x 2 gives 48. One row more than 8192
  // goes past the canvas limit and yields 0, the same as bytes that are no picture.
  const Case cases[] = {
      {"a PNG at the canvas limit", claimed_png(16384, 8192), 2 * kCanvasBytes},
      {"a small PNG", pictures::png(pictures::solid(3, 2, {1, 2, 3, 255})), 2 * 3 * 2 * 4},
      {"an SVG at its raster size",
       R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="50"><rect width="9" height="9"/></svg>)",
       2 * 100 * 50 * 4},
      {"a PNG past the limit", claimed_png(16384, 8193), 0},
      {"no picture", "P6 1 1 255 abc", 0},
      {"nothing", "", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(declared_bytes(c.bytes), c.declared) << c.what;
}

TEST(Allowance, APairWaitsWhileOthersHoldTooMuch) {
  Allowance allowance(100);
  // Optional, so that reset() can give the 70 bytes back in the middle of the test.
  std::optional<Admission> first = allowance.admit(70);
  std::atomic<bool> admitted{false};
  std::thread second([&] {
    Admission held = allowance.admit(50);
    admitted = true;
    EXPECT_EQ(held.bytes(), 50u);
  });
  // Nothing can admit it while the first holds 70 of 100.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // Holds even if the second thread has not started yet, so a slow machine cannot make this fail.
  EXPECT_FALSE(admitted);
  EXPECT_EQ(allowance.held(), 70u);
  first.reset();
  second.join();
  EXPECT_TRUE(admitted);
  // The thread's Admission ended with its lambda, before join returned.
  EXPECT_EQ(allowance.held(), 0u);
  // A pair declaring more than the whole allowance takes all of it.
  Admission alone = allowance.admit(500);
  EXPECT_EQ(alone.bytes(), 100u);
  Admission moved = std::move(alone);
  // Moving hands the share over: it is neither released nor counted twice.
  EXPECT_EQ(allowance.held(), 100u);
}

TEST(Allowance, ADecodedPairHoldsWhatItsHeadersDeclareUntilItGoes) {
  const std::string a = pictures::png(pictures::solid(4, 4, {1, 2, 3, 255}));
  const std::string b = pictures::png(pictures::solid(2, 8, {1, 2, 3, 255}));
  // The instance is shared by the process, so the test compares with what was held at the start
  // instead of with 0.
  const std::uint64_t before = Allowance::pictures().held();
  {
    auto pair = decode_pair(a, b);
    ASSERT_TRUE(pair);
    // Both pictures have 16 pixels of 4 bytes, so each declares 2 x 64 and the pair holds 256.
    EXPECT_EQ(pair->held.bytes(), 2u * (16 * 4 + 16 * 4));
    EXPECT_EQ(Allowance::pictures().held(), before + pair->held.bytes());
  }
  EXPECT_EQ(Allowance::pictures().held(), before);
}

}  // namespace
}  // namespace diff::picture
