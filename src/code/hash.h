// Subtree hashing: a hand-written MetroHash64 (the hashes are compared
// across runs and stored, so the function is fixed bit for bit) and the
// SplitMix64 finaliser used to spread values for sketches.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "code/node_id.h"
#include "code/node_table.h"

namespace code::hash {

// Incremental 64-bit MetroHash; the result equals one call over the
// concatenated input.
class MetroHash64 {
 public:
  explicit MetroHash64(std::uint64_t seed = 0);

  void update(const void* data, std::size_t length);
  void update(std::string_view bytes) { update(bytes.data(), bytes.size()); }
  void write_u16(std::uint16_t value);
  void write_u64(std::uint64_t value);

  // The hash of everything fed so far; the state is left as it is.
  std::uint64_t finish() const;

  static std::uint64_t hash(std::string_view bytes, std::uint64_t seed = 0);

 private:
  std::uint64_t v_[4];
  std::uint64_t vseed_;
  std::uint64_t bytes_ = 0;
  unsigned char buffer_[32];
};

// The SplitMix64 output function applied to `x`, including its additive
// step: splitmix64(s) is the first value the generator seeded with s yields.
constexpr std::uint64_t splitmix64(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// Feeds the hashes of `children` (positions into `hashes`) sorted ascending,
// each as 8 little-endian bytes.
void write_sorted_child_hashes(MetroHash64& hasher, std::span<const std::uint32_t> children,
                               std::span<const std::uint64_t> hashes);

// Fills id -> hash and hash -> ids (reverse preorder) for the first
// min(ids, hashes) nodes; both outputs are replaced.
void record_hashes(std::shared_ptr<const NodeIndex> index, std::vector<std::uint64_t> hashes,
                   NodeTable<std::uint64_t>& node_to_hash, HashIndex& hash_to_nodes);

}  // namespace code::hash
