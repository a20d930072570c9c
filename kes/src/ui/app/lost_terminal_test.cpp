// kes whose terminal goes away under it ends with its error status rather
// than waiting on a terminal that is no more.
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "testing/pty_program.h"
#include "testing/temp_dir.h"

namespace ui::app {
namespace {

using namespace std::chrono_literals;

TEST(LostTerminal, KesEndsWhenItsTerminalCloses) {
  const char* bin = std::getenv("VELTRANE_BIN");
  ASSERT_NE(bin, nullptr);
  const test_support::TempDir dir;
  dir.write("a.txt", "foo1 foo2\nbar foo3\n");
  test_support::PtyProgram kes;
  test_support::PtyProgram::Options options;
  options.cwd = dir.path().string();
  options.env = {{"TERM", "xterm-256color"}, {"KES_JSON_FILE", std::nullopt}};
  // Only what it reads can tell it, then.
  options.ignore_hangup = true;
  ASSERT_TRUE(kes.start({std::string(bin) + "/kes", "foo", "a.txt"}, options));
  ASSERT_TRUE(kes.read_until("deselect", 30s)) << kes.output();
  kes.close_terminal();
  const auto status = kes.wait(20s);
  ASSERT_TRUE(status) << "still running after its terminal closed";
  ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
  EXPECT_EQ(WEXITSTATUS(*status), 1);
}

}  // namespace
}  // namespace ui::app
