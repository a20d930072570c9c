#include "tui/headless/side_by_side/chain.h"

#include <gtest/gtest.h>

namespace tui::headless::side_by_side {
namespace {

using Chain = std::vector<std::pair<std::size_t, std::size_t>>;

TEST(SideBySideChain, KeepsTheHeavierOrder) {
  // Lines 0-2 moved below 3-6: the four-line block wins.
  const std::vector<WeightedPair> moved = {{0, 4, 1}, {1, 5, 1}, {2, 6, 1},
                                           {3, 0, 1}, {4, 1, 1}, {5, 2, 1}, {6, 3, 1}};
  EXPECT_EQ(heaviest_chain(moved), (Chain{{3, 0}, {4, 1}, {5, 2}, {6, 3}}));
  // Weight beats count.
  const std::vector<WeightedPair> weighted = {{0, 1, 9}, {1, 0, 1}, {2, 2, 1}};
  EXPECT_EQ(heaviest_chain(weighted), (Chain{{0, 1}, {2, 2}}));
}

TEST(SideBySideChain, TiesAndEdges) {
  EXPECT_EQ(heaviest_chain({}), Chain{});
  // Equal weight and count: the chain ending earlier on the before side.
  const std::vector<WeightedPair> tie = {{0, 1, 1}, {1, 0, 1}};
  EXPECT_EQ(heaviest_chain(tie), (Chain{{0, 1}}));
  // One line cannot pair twice.
  const std::vector<WeightedPair> fan = {{0, 0, 1}, {0, 1, 1}, {1, 1, 1}};
  EXPECT_EQ(heaviest_chain(fan), (Chain{{0, 0}, {1, 1}}));
}

}  // namespace
}  // namespace tui::headless::side_by_side
