/*
 * Counts destructions through a shared counter to show when a dropped value is freed.
 */
#include "common/keep_until_exit.h"

#include <memory>

#include <gtest/gtest.h>

namespace common {
namespace {

struct Counted {
  std::shared_ptr<int> destroyed;
  explicit Counted(std::shared_ptr<int> d) : destroyed(std::move(d)) {}
  Counted(Counted&& other) noexcept = default;
  ~Counted() {
    // A moved-from Counted holds null, so a value counts once however often it is moved.
    if (destroyed) ++*destroyed;
  }
};

TEST(KeepUntilExit, OffFreesAtOnceAndOnHoldsToTheEnd) {
  auto destroyed = std::make_shared<int>(0);
  ASSERT_FALSE(keeps_until_exit());
  drop_at_exit(Counted(destroyed));
  EXPECT_EQ(*destroyed, 1);

  set_keep_until_exit(true);
  drop_at_exit(Counted(destroyed));
  // The switch is process-wide, so it is reset; that does not free the value already kept.
  set_keep_until_exit(false);
  EXPECT_EQ(*destroyed, 1);
}

}  // namespace
}  // namespace common
