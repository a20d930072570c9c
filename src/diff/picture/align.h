// Which entries of two hash sequences correspond, in order.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace diff::picture {

// Beyond this many cells the unmatched middles get no pairs.
inline constexpr std::uint64_t kMaxAlignCells = 16000000;

// The common prefix and suffix, and a longest common subsequence of what
// lies between; pairs (before, after) increasing in both.
std::vector<std::pair<std::size_t, std::size_t>> align(const std::vector<std::uint64_t>& before,
                                                       const std::vector<std::uint64_t>& after);

}  // namespace diff::picture
