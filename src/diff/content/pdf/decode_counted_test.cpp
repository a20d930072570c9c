/*
 * Checks two parts of the decoder without a PDF: inflating under a limit, and the growth bound of
 * filter chains. Tables hold the inputs next to the expected results.
 */
#include "diff/content/pdf/decode_counted.h"

#include <gtest/gtest.h>

#include "diff/content/pdf/pdf_test_util.h"

namespace diff::content::pdf {
namespace {

TEST(DecodeCounted, InflatesZlibOrRawDeflateWithinTheLimit) {
  const std::string text(1000, 'a');
  struct Case {
    std::string raw;
    std::uint64_t limit;
    std::optional<std::string> out;
    bool error;
  };
  // The limit is inclusive: 1000 bytes pass at 1000 and fail at 999. That failure must leave error
  // false, while data that cannot be inflated sets it.
  for (const Case& c : {
           Case{testing::deflated(text, true), 1000, text, false},
           Case{testing::deflated(text, false), 1000, text, false},
           Case{testing::deflated(text, true), 999, std::nullopt, false},
           Case{testing::deflated(text, false), 999, std::nullopt, false},
           Case{"not deflate at all", 1000, std::nullopt, true},
       }) {
    bool error = false;
    EXPECT_EQ(inflate_limited(c.raw, c.limit, error), c.out);
    EXPECT_EQ(error, c.error);
  }
}

TEST(DecodeCounted, ExpansionBoundsOfFilterChains) {
  using Filters = std::vector<std::string>;
  struct Case {
    Filters filters;
    std::optional<std::uint64_t> bound;
  };
  // An empty chain does not grow, hence 1. Seven Flate filters would give 1400 to the seventh
  // power, about 1.05e22, where 64 bits end near 1.8e19.
  for (const Case& c : {
           Case{{}, 1},
           Case{{"FlateDecode"}, 1400},
           Case{{"ASCII85Decode", "LZWDecode", "RunLengthDecode"}, 1400 * 128},
           Case{{"ASCIIHexDecode", "Crypt"}, 1},
           Case{{"FlateDecode", "DCTDecode"}, std::nullopt},
           Case{Filters(7, "FlateDecode"), std::nullopt},  // overflows 64 bits
       }) {
    EXPECT_EQ(expansion_bound(c.filters), c.bound);
  }
}

}  // namespace
}  // namespace diff::content::pdf
