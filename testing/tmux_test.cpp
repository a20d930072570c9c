// The tmux driver: what runs in its panes ends with it.
#include "testing/tmux.h"

#include <gtest/gtest.h>

#include <string>

namespace test_support {
namespace {

TEST(Tmux, NothingInItsPanesOutlivesIt) {
  pid_t session = 0;
  {
    Tmux tmux;
    // Deaf to the hang-up the server's end sends.
    ASSERT_TRUE(tmux.start_program({"sh", "-c", "trap '' HUP; sleep 300; :"}, 40, 10));
    session = static_cast<pid_t>(std::stol("0" + tmux.show("#{pane_pid}")));
    ASSERT_GT(session, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (living_in({session}).size() < 2 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(living_in({session}).size(), 2u);
  }
  EXPECT_TRUE(living_in({session}).empty());
}

}  // namespace
}  // namespace test_support
