/*
 * Checks the encoder on lengths with each remainder modulo three, and on bytes that are not text.
 */
#include "common/base64.h"

#include <string_view>

#include <gtest/gtest.h>

namespace common {
namespace {

TEST(Base64, EncodesWithPadding) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"},
      {std::string_view("\xff\xfe\x00", 3), "//4A"},
  };
  for (const auto& [in, want] : cases) {
    // Starting with text in the string shows that the encoding is appended, not assigned.
    std::string out = "x";
    base64_encode({reinterpret_cast<const std::uint8_t*>(in.data()), in.size()}, out);
    EXPECT_EQ(out, "x" + std::string(want)) << in;
  }
}

}  // namespace
}  // namespace common
