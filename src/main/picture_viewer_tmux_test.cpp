// A pair of pictures in the interactive viewer, in a real terminal.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "main/program_test_util.h"
#include "testing/picture_fixtures.h"
#include "testing/tmux.h"

namespace veltrane {
namespace {

namespace fs = std::filesystem;
using test_support::Tmux;
using test_support::pictures::png;
using test_support::pictures::set;
using test_support::pictures::solid;

class PictureViewerInTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test_support::tmux_available()) GTEST_SKIP() << "tmux is not installed";
    std::string pattern = (fs::current_path() / "veltrane-pictures-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    fs::create_directories(dir_ / "config");
    fs::create_directories(dir_ / "tmp");
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  void write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  bool wait(const std::string& text) { return tmux_.wait_for_text(text, &screen_); }
  bool has(const std::string& text) const { return screen_.find(text) != std::string::npos; }

  fs::path dir_;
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
  ASSERT_TRUE(tmux_.start(dir_.string(), 160, 30,
                          {{"VELTRANE_CONFIG", (dir_ / "config" / "config.toml").string()},
                           {"TMPDIR", (dir_ / "tmp").string()},
                           {"VELTRANE_GRAPHICS", "off"}}));
  tmux_.command("echo shell-ready");
  ASSERT_TRUE(wait("\nshell-ready")) << screen_;
  tmux_.command(program_test::program() + " a.png b.png; echo status=$?");
  ASSERT_TRUE(wait("view: side by side (t)")) << screen_;
  EXPECT_TRUE(has("PNG 16x16 RGBA8 -> PNG 16x16 RGBA8 · 0.39% of pixels changed, in 1 region")) << screen_;
  EXPECT_TRUE(has("┌before: a.png─")) << screen_;
  EXPECT_TRUE(has("┌after: b.png─")) << screen_;
  EXPECT_EQ(tmux_.show("#{alternate_on}"), "1");

  tmux_.type("t");
  ASSERT_TRUE(wait("view: changed areas (t)")) << screen_;
  EXPECT_TRUE(has("┌before: a.png · changed areas─")) << screen_;
  tmux_.type("t");
  ASSERT_TRUE(wait("view: difference (t)")) << screen_;
  EXPECT_TRUE(has("┌difference: changed pixels on the faded after picture─")) << screen_;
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
