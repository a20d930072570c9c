// The heaviest non-crossing chain of one-line anchors.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace tui::headless::side_by_side {

struct WeightedPair {
  std::size_t before = 0;
  std::size_t after = 0;
  std::uint64_t weight = 0;
};

// The pairs of the chain (increasing on both sides) with the largest total
// weight; ties go to more pairs, then to a chain ending earlier on the
// before side, then on the after side, then to the later pair in the input.
std::vector<std::pair<std::size_t, std::size_t>> heaviest_chain(std::span<const WeightedPair> pairs);

}  // namespace tui::headless::side_by_side
