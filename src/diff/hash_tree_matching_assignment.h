// Order-preserving assignment: pairs rows with columns without crossings,
// as many as possible, and among those at the smallest total distance.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace diff::hash_tree_matching {

// One row per before node; an empty entry forbids that pair.
using AssignmentRow = std::vector<std::optional<std::uint64_t>>;

// Pairs (row, column), both strictly ascending. Every row is read as long
// as the first; time and memory grow with rows x columns. Between equally
// good sets the backtrack prefers leaving a column, then a row, unpaired.
std::vector<std::pair<std::size_t, std::size_t>> ordered_assignment(
    std::span<const AssignmentRow> rows);

}  // namespace diff::hash_tree_matching
