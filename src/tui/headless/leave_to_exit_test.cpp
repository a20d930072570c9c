/*
 * Checks that leave_to_exit moves its argument into lasting storage, together with what the
 * argument owns, and that no destructor of the value is counted.
 */
#include "tui/headless/leave_to_exit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tui::headless {
namespace {

struct Counted {
  explicit Counted(int* destroyed) : destroyed(destroyed) {}
  // The source gives up its pointer, so when the temporary dies it counts nothing and the test
  // sees the kept object alone.
  Counted(Counted&& other) noexcept : destroyed(std::exchange(other.destroyed, nullptr)) {}
  ~Counted() {
    if (destroyed) ++*destroyed;
  }
  int* destroyed;
};

TEST(LeaveToExit, TheValueMovesOutAndIsNeverDestroyed) {
  int destroyed = 0;
  {
    Counted& kept = leave_to_exit(Counted(&destroyed));
    EXPECT_EQ(kept.destroyed, &destroyed);
  }
  EXPECT_EQ(destroyed, 0);
}

TEST(LeaveToExit, KeepsWhatTheValueOwns) {
  auto text = std::make_unique<std::string>("kept");
  const std::string* address = text.get();
  auto& kept = leave_to_exit(std::move(text));
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(kept.get(), address);
  EXPECT_EQ(*kept, "kept");
}

}  // namespace
}  // namespace tui::headless
