#include "tui/osc1717.h"

#include <gtest/gtest.h>

namespace tui::osc1717 {
namespace {

TEST(Osc1717, NegotiationNeedsAnExactV1Item) {
  struct Case {
    std::string value;
    bool on;
  } cases[] = {
      {"V1", true},  {"V2, V1", true}, {" V1 ", true}, {"V2,V1,V3", true},
      {"v1", false}, {"V10", false},   {"", false},    {"V1\xFF", false},
  };
  for (const auto& c : cases) EXPECT_EQ(negotiated_by(c.value), c.on) << c.value;
}

TEST(Osc1717, RecordLayout) {
  EXPECT_EQ(record('f', std::nullopt, std::nullopt, "src/a.rs"), "\x1b]1717;1;f;;;src/a.rs\x1b\\");
  EXPECT_EQ(record('d', 12345, 7, "p"), "\x1b]1717;1;d;12345;7;p\x1b\\");
}

}  // namespace
}  // namespace tui::osc1717
