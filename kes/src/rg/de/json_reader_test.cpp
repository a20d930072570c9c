#include "rg/de/json_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace rg::de {
namespace {

// A string's end, an escape and a control character at every offset from
// the opening quote, after plain ASCII and after multi-byte characters.
TEST(JsonReader, StringsEndAndEscapeAtAnyOffset) {
  for (const std::string unit : {"a", "\xc3\xa9"}) {
    for (std::size_t n = 0; n < 20; ++n) {
      std::string plain;
      for (std::size_t i = 0; i < n; ++i) plain += unit;
      // The reader keeps a view: each text outlives its reader.
      const std::string ended = "\"" + plain + "\"x";
      const std::string escaped = "\"" + plain + "\\n" + plain + "\"";
      const std::string control = "\"" + plain + "\x01" + plain + "\"";
      const std::string open = "\"" + plain;
      {
        JsonReader r(ended);
        auto s = r.read_string();
        ASSERT_TRUE(s) << n;
        EXPECT_EQ(*s, plain);
        EXPECT_EQ(r.peek(), 'x');
      }
      {
        JsonReader r(escaped);
        auto s = r.read_string();
        ASSERT_TRUE(s) << n;
        EXPECT_EQ(*s, plain + "\n" + plain);
      }
      {
        JsonReader r(control);
        auto s = r.read_string();
        ASSERT_FALSE(s) << n;
        EXPECT_TRUE(s.error().message().starts_with("control character")) << s.error().message();
      }
      {
        JsonReader r(open);
        EXPECT_FALSE(r.read_string()) << n;
      }
    }
  }
}

}  // namespace
}  // namespace rg::de
