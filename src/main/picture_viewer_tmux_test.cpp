// A pair of pictures in the interactive viewer, in a real terminal.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "main/program_test_util.h"
#include "main/tmux_test_util.h"
#include "testing/picture_fixtures.h"
#include "testing/tmux.h"

namespace veltrane {
namespace {

namespace fs = std::filesystem;
using test_support::Tmux;
using test_support::pictures::png;
using test_support::pictures::set;
using test_support::pictures::solid;

// Runs the program in a tmux pane and judges it by the text on screen. wait() hands over screen_
// to be filled, and has() looks only at that stored text, so a has() check speaks of the screen as
// of the last wait().
class PictureViewerInTmux : public tmux_test::ViewerTmuxTest {
 protected:
  PictureViewerInTmux() : ViewerTmuxTest("pictures") {}
  bool wait(const std::string& text) { return tmux_.wait_for_text(text, &screen_); }
  bool has(const std::string& text) const { return tmux_test::has(screen_, text); }

  Tmux tmux_;
  std::string screen_;
};

TEST_F(PictureViewerInTmux, ShowsTheStatusSwitchesViewsAndQuits) {
  diff::picture::Rgba before = solid(16, 16, {255, 255, 255, 255});
  diff::picture::Rgba after = before;
  set(after, 3, 4, {0, 0, 0, 255});
  write("a.png", png(before));
  write("b.png", png(after));
  // Half blocks whatever terminal runs the tests.
  start(tmux_, 160, 30, {{"VELTRANE_GRAPHICS", "off"}});
  // The shell outlives the program and prints its status. The typed line shows "status=$?", so the
  // later wait for "status=0" cannot be met by the echo of the command itself.
  tmux_.command(program_test::program() + " a.png b.png; echo status=$?");
  ASSERT_TRUE(wait("view: side by side (t)")) << screen_;
  // One of 16 * 16 = 256 pixels differs, and 1 / 256 is 0.39%.
  EXPECT_TRUE(has("PNG 16x16 RGBA8 -> PNG 16x16 RGBA8 · 0.39% of pixels changed, in 1 region")) << screen_;
  EXPECT_TRUE(has("┌before: a.png─")) << screen_;
  EXPECT_TRUE(has("┌after: b.png─")) << screen_;
  // tmux gives 1 while the pane shows the alternate screen; the check after quitting expects 0,
  // the normal screen restored.
  EXPECT_EQ(tmux_.show("#{alternate_on}"), "1");

  tmux_.type("t");
  ASSERT_TRUE(wait("view: changed areas (t)")) << screen_;
  EXPECT_TRUE(has("┌before: a.png · changed areas─")) << screen_;
  tmux_.type("t");
  ASSERT_TRUE(wait("view: difference (t)")) << screen_;
  EXPECT_TRUE(has("┌difference: changed pixels on the faded after picture─")) << screen_;
  // Leaving out the closing dash also catches an after title with more words in it.
  EXPECT_FALSE(has("┌after: b.png")) << screen_;
  tmux_.type("+");
  ASSERT_TRUE(wait(" · zoom 2x (+/-, HJKL pan)")) << screen_;

  tmux_.type("q");
  ASSERT_TRUE(wait("status=0")) << screen_;
  EXPECT_FALSE(has("view: ")) << screen_;
  EXPECT_EQ(tmux_.show("#{alternate_on}"), "0");
}

}  // namespace
}  // namespace veltrane
