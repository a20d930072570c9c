// The demo program in a real terminal: tmux on a private server.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "testing/tmux.h"

namespace term {
namespace {

using test_support::Tmux;

TEST(DemoInTmux, DrawsResizesRedrawsAndGivesTheShellBack) {
  const char* bin = std::getenv("VELTRANE_BIN");
  ASSERT_NE(bin, nullptr);
  const std::string demo = std::string(bin) + "/term_demo";
  Tmux tmux;
  ASSERT_TRUE(tmux.run({"new-session", "-d", "-s", "t", "-x", "80", "-y", "24", "-e", "PS1=$ ", "sh"}).status.success());
  std::string screen;
  // Typed before the shell is up, the keys are echoed ahead of its prompt:
  // only its answer spells the words out.
  tmux.run({"send-keys", "-t", "t", "printf 'shell-%s\\n' was-here", "Enter"});
  ASSERT_TRUE(tmux.wait_for_text("shell-was-here\n", &screen)) << screen;

  tmux.run({"send-keys", "-t", "t", demo, "Enter"});
  ASSERT_TRUE(tmux.wait_for(
      [](const std::string& s) {
        return s.find("size 80x24") != std::string::npos && s.find("wide 世界") != std::string::npos;
      },
      &screen))
      << screen;
  // The modes and the first frame are separate writes: the pane may show
  // one before the other.
  EXPECT_EQ(tmux.wait_for_show("#{alternate_on} #{cursor_flag}", "1 0"), "1 0");
  EXPECT_NE(screen.find("╭ term demo ───"), std::string::npos) << screen;
  EXPECT_NE(screen.find("-> item 1"), std::string::npos) << screen;
  EXPECT_NE(screen.find("wide 世界 name: evil\uFFFD[2Jname"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("shell-was-here"), std::string::npos) << screen;

  tmux.run({"resize-window", "-t", "t", "-x", "100", "-y", "30"});
  // Drawn again whole at the new size: the bottom frame sits on the new
  // last rows, the status line on the last one. A capture may land
  // while the frame is still being written.
  EXPECT_TRUE(tmux.wait_for(
      [](const std::string& s) {
        return s.find("size 100x30") != std::string::npos && s.find("wide 世界") != std::string::npos;
      },
      &screen))
      << screen;

  tmux.run({"send-keys", "-t", "t", "j"});
  ASSERT_TRUE(tmux.wait_for_text("-> item 2", &screen)) << screen;
  EXPECT_NE(screen.find("   item 1"), std::string::npos) << screen;

  tmux.run({"send-keys", "-t", "t", "q"});
  ASSERT_TRUE(tmux.wait_for(
      [](const std::string& s) {
        return s.find("shell-was-here") != std::string::npos && s.find("size 100x30") == std::string::npos;
      },
      &screen))
      << screen;
  EXPECT_EQ(tmux.wait_for_show("#{alternate_on} #{cursor_flag}", "0 1"), "0 1");
}

}  // namespace
}  // namespace term
