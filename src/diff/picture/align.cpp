/*
 * Pairs equal hashes of two sequences by trimming the common prefix and suffix, then filling a
 * table of common subsequence lengths for the middles and walking it from the front. Pairs are
 * appended as prefix, middle, suffix, which keeps both indices increasing.
 */
#include "diff/picture/align.h"

#include <algorithm>

namespace diff::picture {

std::vector<std::pair<std::size_t, std::size_t>> align(const std::vector<std::uint64_t>& before,
                                                       const std::vector<std::uint64_t>& after) {
  const std::size_t nb = before.size(), na = after.size();
  std::size_t p = 0;
  while (p < nb && p < na && before[p] == after[p]) ++p;
  // Stopping at nb - p and na - p keeps an entry from being paired twice: [1, 1] against [1] gives
  // only (0, 0).
  std::size_t s = 0;
  while (s < nb - p && s < na - p && before[nb - 1 - s] == after[na - 1 - s]) ++s;
  std::vector<std::pair<std::size_t, std::size_t>> out;
  for (std::size_t k = 0; k < p; ++k) out.emplace_back(k, k);
  const std::size_t mb = nb - s - p, ma = na - s - p;
  if (mb > 0 && ma > 0 && std::uint64_t{mb} * ma <= kMaxAlignCells) {
    // L(i, j) over suffixes, (mb + 1) x (ma + 1).
    const std::size_t stride = ma + 1;
    // The extra row and column stay 0 and stand for empty suffixes, so the fill needs no edge
    // case.
    std::vector<std::uint32_t> l((mb + 1) * stride, 0);
    for (std::size_t i = mb; i-- > 0;) {
      for (std::size_t j = ma; j-- > 0;) {
        l[i * stride + j] = before[p + i] == after[p + j]
                                ? l[(i + 1) * stride + j + 1] + 1
                                : std::max(l[(i + 1) * stride + j], l[i * stride + j + 1]);
      }
    }
    std::size_t i = 0, j = 0;
    while (i < mb && j < ma) {
      if (before[p + i] == after[p + j]) {
        out.emplace_back(p + i, p + j);
        ++i;
        // On a tie the before entry is skipped: middles [2, 3] and [3, 2] pair the 3s, not the 2s.
        ++j;
      } else if (l[(i + 1) * stride + j] < l[i * stride + j + 1]) {
        ++j;
      } else {
        ++i;
      }
    }
  }
  for (std::size_t k = 0; k < s; ++k) out.emplace_back(nb - s + k, na - s + k);
  return out;
}

}  // namespace diff::picture
