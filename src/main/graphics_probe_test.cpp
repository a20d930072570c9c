#include "main/graphics_probe.h"

#include <gtest/gtest.h>

namespace veltrane {
namespace {

TEST(GraphicsProbe, PrintsTheProtocolAndTheReason) {
  tui::components::picture_viewer::Detection found{term::graphics::Picker{}, "tmux client xterm-kitty"};
  found.picker->protocol = term::graphics::Protocol::Kitty;
  EXPECT_EQ(graphics_probe_line(found), "kitty\ttmux client xterm-kitty\n");
  // A failed query still draws, in half blocks.
  EXPECT_EQ(graphics_probe_line({std::nullopt, "the terminal's answer"}), "halfblocks\tthe terminal's answer\n");
}

}  // namespace
}  // namespace veltrane
