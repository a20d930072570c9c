// The viewer whose terminal goes away under it ends, whatever it was doing,
// as quietly as a hang-up ends it: neither killed by a signal nor left
// running, and with nothing to say about a screen nobody sees.
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "main/program_test_util.h"
#include "testing/picture_fixtures.h"
#include "testing/pty_program.h"
#include "testing/temp_dir.h"

namespace veltrane {
namespace {

using namespace std::chrono_literals;

// Enough C that its diff still runs for a while after the screen says so.
std::string many_functions(bool changed) {
  std::string text;
  for (int i = 0; i < 6000; ++i) {
    const int factor = (i * 37) % 101 + (changed && i % 3 == 0 ? 1 : 0);
    text += "int f" + std::to_string(i) + "(int x) { int y = x * " + std::to_string(factor) + "; if (y > " +
            std::to_string(i) + ") { return y - " + std::to_string(i) + "; } return f" +
            std::to_string(i > 0 ? i - 1 : 0) + "(y); }\n";
  }
  return text;
}

TEST(LostTerminal, TheViewerEndsAsAHangUpEndsItWhateverItWasDoing) {
  const test_support::TempDir dir;
  dir.write("big_a.c", many_functions(false));
  dir.write("big_b.c", many_functions(true));
  dir.write("a.txt", "one\ntwo\n");
  dir.write("b.txt", "one\n2\n");
  using test_support::pictures::solid;
  dir.write("a.png", test_support::pictures::apng(8, 8, {{solid(8, 8, {255, 0, 0, 255})},
                                                         {solid(8, 8, {0, 255, 0, 255})}}));
  dir.write("b.png", test_support::pictures::png(solid(8, 8, {0, 0, 255, 255})));
  struct Case {
    std::string name;
    std::vector<std::string> files;
    std::string shown;  // one word: the screen moves over the blanks between words
    std::string keys;   // typed once `shown` is there
    std::string after;  // shown once the keys took effect
    bool ignore_hangup = false;
    bool terminal_stays = false;  // hung up by a signal alone
  };
  const std::vector<Case> cases = {
      // The screen hides the cursor while a diff runs; showing it again on
      // the way out once ended the program with an uncaught exception.
      {"while a diff runs", {"big_a.c", "big_b.c"}, "Diffing", "", ""},
      {"showing the panels", {"a.txt", "b.txt"}, "Col", "", ""},
      {"showing the panels, hang-up ignored", {"a.txt", "b.txt"}, "Col", "", "", true},
      // What the others are measured against.
      {"hung up, the terminal still there", {"a.txt", "b.txt"}, "Col", "", "", false, true},
      {"playing an animation", {"a.png", "b.png"}, "plays", " ", "pauses"},
  };
  for (const Case& c : cases) {
    test_support::PtyProgram viewer;
    std::vector<std::string> argv = {program_test::program()};
    argv.insert(argv.end(), c.files.begin(), c.files.end());
    test_support::PtyProgram::Options options;
    options.width = 120;
    options.height = 30;
    options.cwd = dir.path().string();
    options.env = {{"TERM", "xterm-256color"},
                   {"TMUX", std::nullopt},
                   {"VELTRANE_GRAPHICS", "off"},
                   {"VELTRANE_CONFIG", (dir.path() / "config.toml").string()},
                   {"TMPDIR", dir.path().string()},
                   {"GIT_DIFF_PATH_TOTAL", std::nullopt},
                   {"OSC1717", std::nullopt}};
    options.ignore_hangup = c.ignore_hangup;
    const std::string err = (dir.path() / "stderr").string();
    options.stderr_path = err;
    ASSERT_TRUE(viewer.start(argv, options)) << c.name;
    ASSERT_TRUE(viewer.read_until(c.shown, 60s)) << c.name << "\n" << viewer.output();
    if (!c.keys.empty()) {
      viewer.type(c.keys);
      ASSERT_TRUE(viewer.read_until(c.after, 30s)) << c.name << "\n" << viewer.output();
    }
    if (c.terminal_stays) {
      viewer.signal(SIGHUP);
      EXPECT_TRUE(viewer.read_until("\x1b[?1049l", 20s)) << c.name << ": the screen was not left";
    }
    viewer.close_terminal();
    const auto status = viewer.wait(20s);
    ASSERT_TRUE(status) << c.name << ": still running after its terminal closed";
    ASSERT_TRUE(WIFEXITED(*status)) << c.name << ": ended by signal " << WTERMSIG(*status);
    EXPECT_EQ(WEXITSTATUS(*status), 0) << c.name;
    std::ifstream written(err);
    std::ostringstream said;
    said << written.rdbuf();
    EXPECT_EQ(said.str(), "") << c.name;
  }
}

}  // namespace
}  // namespace veltrane
