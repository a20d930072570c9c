// `util graphics` in a real terminal: tmux with no client attached answers
// only for itself, so the probe falls back to half blocks unless told.
#include <string>

#include <gtest/gtest.h>

#include "main/program_test_util.h"
#include "testing/tmux.h"

namespace veltrane {
namespace {

using test_support::Tmux;

TEST(GraphicsProbeInTmux, PrintsTheChosenProtocol) {
  if (!test_support::tmux_available()) GTEST_SKIP() << "tmux is not installed";
  struct Case {
    std::string env;
    std::string expected;
  };
  const Case cases[] = {
      {"", "halfblocks|the terminal's answer"},
      {"VELTRANE_GRAPHICS=Off ", "halfblocks|VELTRANE_GRAPHICS=off"},
      {"VELTRANE_GRAPHICS=kitty ", "kitty|VELTRANE_GRAPHICS=kitty"},
  };
  for (const auto& c : cases) {
    Tmux tmux;
    std::string screen;
    ASSERT_TRUE(tmux.start_ready("/", 200, 10, {}, &screen)) << screen;
    // The tab would reach the screen as spaces; piped, the queries still
    // go to the pane's terminal.
    tmux.command(c.env + program_test::program() + " util graphics | tr '\\t' '|'; echo status=$?");
    ASSERT_TRUE(tmux.wait_for_text("\nstatus=", &screen)) << c.env << "\n" << screen;
    EXPECT_NE(screen.find("\n" + c.expected + "\nstatus=0"), std::string::npos) << c.env << "\n" << screen;
  }
}

}  // namespace
}  // namespace veltrane
