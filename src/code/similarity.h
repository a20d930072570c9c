// Bottom-16 MinHash sketches of subtrees: a bounded summary of a subtree's
// tokens whose overlap estimates how alike two subtrees are.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace code::similarity {

struct SimilaritySketch {
  static constexpr std::size_t kCapacity = 16;

  // The first `count` values are distinct and ascending; the rest are 0.
  std::array<std::uint64_t, kCapacity> values{};
  std::uint8_t count = 0;

  std::span<const std::uint64_t> used() const { return std::span(values).first(count); }

  // A sketch of one value.
  static SimilaritySketch single(std::uint64_t value);

  // Estimated Jaccard index over the 16 smallest values of the union, in
  // [0, 1]; 0 when either sketch is empty.
  static float jaccard(const SimilaritySketch& a, const SimilaritySketch& b);

  friend bool operator==(const SimilaritySketch&, const SimilaritySketch&) = default;
};

// Merges the values of `parts` and `extra` (when given) into the 16 smallest
// distinct ones.
SimilaritySketch merge_sketches(std::span<const SimilaritySketch* const> parts,
                                const std::uint64_t* extra);
// The same for parts given as their used values.
SimilaritySketch merge_sketches(std::span<const std::span<const std::uint64_t>> parts,
                                const std::uint64_t* extra);

}  // namespace code::similarity
