/*
 * Builds sketches and compares them by walking sorted value lists in step. The merge and the
 * jaccard walk both depend on inputs that are ascending and free of repeats, and the merge hands
 * that order on, so its result can be merged or compared again. The overload taking sketch
 * pointers collects their used values and passes them to the span overload.
 */
#include "code/similarity.h"

#include <algorithm>
#include <vector>

#include "common/panic.h"

namespace code::similarity {

SimilaritySketch SimilaritySketch::single(std::uint64_t value) {
  SimilaritySketch s;
  s.values[0] = value;
  s.count = 1;
  return s;
}

float SimilaritySketch::jaccard(const SimilaritySketch& a, const SimilaritySketch& b) {
  if (a.count == 0 || b.count == 0) return 0.0f;
  common::check(a.count <= kCapacity && b.count <= kCapacity, "sketch count above 16");
  std::size_t i = 0, j = 0, common = 0, steps = 0;
  // One step consumes one distinct value of the union, from both sides when they agree. For {1, 5}
  // and {5, 9} the steps are 1, 5 and 9 with one in common, giving 1/3. Both counts are at least 1
  // here, so steps ends above 0 and the division is defined.
  while (steps < kCapacity && (i < a.count || j < b.count)) {
    if (i < a.count && j < b.count) {
      if (a.values[i] == b.values[j]) {
        ++common, ++i, ++j;
      } else if (a.values[i] < b.values[j]) {
        ++i;
      } else {
        ++j;
      }
    } else if (i < a.count) {
      ++i;
    } else {
      ++j;
    }
    ++steps;
  }
  return static_cast<float>(common) / static_cast<float>(steps);
}

SimilaritySketch merge_sketches(std::span<const std::span<const std::uint64_t>> parts,
                                const std::uint64_t* extra) {
  // Each part is sorted, so the k smallest of the union come from a k-way
  // merge that stops after 16 distinct values; fan-outs are small, so a
  // linear scan of the heads beats a heap.
  constexpr std::size_t kInline = 64;
  // A byte is enough for a position, since no part may hold more than 16 values.
  std::uint8_t inline_pos[kInline];
  std::vector<std::uint8_t> heap_pos;
  std::uint8_t* pos = inline_pos;
  if (parts.size() > kInline) {
    heap_pos.resize(parts.size());
    pos = heap_pos.data();
  }
  std::fill(pos, pos + parts.size(), std::uint8_t{0});
  bool extra_left = extra != nullptr;

  SimilaritySketch out;
  while (out.count < SimilaritySketch::kCapacity) {
    bool found = false;
    std::uint64_t best = 0;
    if (extra_left) best = *extra, found = true;
    for (std::size_t p = 0; p < parts.size(); ++p) {
      const std::span<const std::uint64_t> s = parts[p];
      common::check(s.size() <= SimilaritySketch::kCapacity, "sketch count above 16");
      if (pos[p] < s.size() && (!found || s[pos[p]] < best)) {
        best = s[pos[p]];
        found = true;
      }
    }
    if (!found) break;
    if (extra_left && *extra == best) extra_left = false;
    // Advances every head equal to best, not just the one it came from; otherwise a value shared
    // by two parts would be emitted twice.
    for (std::size_t p = 0; p < parts.size(); ++p) {
      const std::span<const std::uint64_t> s = parts[p];
      if (pos[p] < s.size() && s[pos[p]] == best) ++pos[p];
    }
    out.values[out.count++] = best;
  }
  return out;
}

SimilaritySketch merge_sketches(std::span<const SimilaritySketch* const> parts,
                                const std::uint64_t* extra) {
  std::vector<std::span<const std::uint64_t>> used;
  used.reserve(parts.size());
  for (const SimilaritySketch* part : parts) {
    // Checked before used(), which takes the first count values of a 16-element array.
    common::check(part->count <= SimilaritySketch::kCapacity, "sketch count above 16");
    used.push_back(part->used());
  }
  return merge_sketches(used, extra);
}

}  // namespace code::similarity
