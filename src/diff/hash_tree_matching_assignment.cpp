/*
 * Fills a table in which the cell for the first i rows and j columns holds the best pair count and
 * total for them, then walks back from the last cell to recover the pairs. No directions are
 * stored: the walk compares cell values with their neighbours. It finds pairs last to first, hence
 * the final reverse.
 */
#include "diff/hash_tree_matching_assignment.h"

#include <algorithm>
#include <limits>

namespace diff::hash_tree_matching {

namespace {

struct Cell {
  std::uint64_t count = 0;
  std::uint64_t total = 0;
  friend bool operator==(const Cell&, const Cell&) = default;
};

bool better(const Cell& a, const Cell& b) {
  return a.count > b.count || (a.count == b.count && a.total < b.total);
}

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  std::uint64_t sum = a + b;
  return sum < a ? std::numeric_limits<std::uint64_t>::max() : sum;
}

}  // namespace

std::vector<std::pair<std::size_t, std::size_t>> ordered_assignment(
    std::span<const AssignmentRow> rows) {
  std::vector<std::pair<std::size_t, std::size_t>> pairs;
  if (rows.empty()) return pairs;
  const std::size_t n = rows.size();
  const std::size_t m = rows[0].size();
  const std::size_t width = m + 1;
  std::vector<Cell> table((n + 1) * width);
  auto at = [&](std::size_t i, std::size_t j) -> Cell& { return table[i * width + j]; };

  for (std::size_t i = 1; i <= n; ++i) {
    const AssignmentRow& row = rows[i - 1];
    for (std::size_t j = 1; j <= m; ++j) {
      const Cell& up = at(i - 1, j);
      const Cell& left = at(i, j - 1);
      Cell best = better(left, up) ? left : up;
      // Cells past the end of a short row count as forbidden.
      if (j - 1 < row.size() && row[j - 1]) {
        const Cell& corner = at(i - 1, j - 1);
        Cell diag{corner.count + 1, saturating_add(corner.total, *row[j - 1])};
        if (better(diag, best)) best = diag;
      }
      at(i, j) = best;
    }
  }

  std::size_t i = n, j = m;
  while (i > 0 && j > 0) {
    if (at(i, j - 1) == at(i, j)) {
      --j;
    } else if (at(i - 1, j) == at(i, j)) {
      --i;
    } else {
      // The fill chose among left, up and diagonal, so a cell equal to neither neighbour came from
      // the diagonal.
      pairs.emplace_back(i - 1, j - 1);
      --i;
      --j;
    }
  }
  std::reverse(pairs.begin(), pairs.end());
  return pairs;
}

}  // namespace diff::hash_tree_matching
