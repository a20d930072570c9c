/*
 * Computes a seeded 64-bit MetroHash over input that may arrive in pieces, and turns lists of node
 * hashes into lookup tables. Input is mixed into four lanes in blocks of 32 bytes; bytes short of
 * a block wait in a buffer until more arrive or finish() folds them in. finish() works on a copy
 * of the lanes, so hashing can go on afterwards. Integers are fed low byte first, which keeps
 * results equal across hosts.
 */
#include "code/hash.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace code::hash {

namespace {

constexpr std::uint64_t k0 = 0xD6D018F5;
constexpr std::uint64_t k1 = 0xA2AA033B;
constexpr std::uint64_t k2 = 0x62992FC1;
constexpr std::uint64_t k3 = 0x30BC5B29;

// k must lie in 1..63: at 0 the left shift would be by 64, which is undefined.
constexpr std::uint64_t rotr(std::uint64_t v, unsigned k) { return (v >> k) | (v << (64 - k)); }

// Little-endian loads, whatever the host's byte order.
std::uint64_t load(const unsigned char* p, std::size_t n) {
  std::uint64_t v = 0;
  // n is at most 8. Bytes 02 01 with n = 2 give 0x0102.
  for (std::size_t i = 0; i < n; ++i) v |= static_cast<std::uint64_t>(p[i]) << (8 * i);
  return v;
}

// Order matters: lanes 0 and 1 add the old values of lanes 2 and 3, which then add the new values
// of lanes 0 and 1. Reordering the lines changes stored hashes.
inline void block(std::uint64_t v[4], const unsigned char* p) {
  v[0] += load(p, 8) * k0;
  v[0] = rotr(v[0], 29) + v[2];
  v[1] += load(p + 8, 8) * k1;
  v[1] = rotr(v[1], 29) + v[3];
  v[2] += load(p + 16, 8) * k2;
  v[2] = rotr(v[2], 29) + v[0];
  v[3] += load(p + 24, 8) * k3;
  v[3] = rotr(v[3], 29) + v[1];
}

}  // namespace

// The scrambled seed fills the four lanes and is also kept, since finish() adds it again once
// whole blocks have been mixed.
MetroHash64::MetroHash64(std::uint64_t seed) : vseed_((seed + k2) * k0) {
  v_[0] = v_[1] = v_[2] = v_[3] = vseed_;
}

void MetroHash64::update(const void* data, std::size_t length) {
  // An empty vector's data may be null, which memcpy must never see.
  if (length == 0) return;
  auto p = static_cast<const unsigned char*>(data);
  const unsigned char* end = p + length;
  // The buffer holds the last bytes_ % 32 bytes fed. After 40 bytes, 8 are waiting; 23 more fill
  // it to 31, so the call returns without mixing a block.
  if (std::size_t used = bytes_ % 32; used != 0) {
    std::size_t fill = std::min<std::size_t>(32 - used, length);
    std::memcpy(buffer_ + used, p, fill);
    p += fill;
    bytes_ += fill;
    if (bytes_ % 32 != 0) return;
    block(v_, buffer_);
  }
  // The buffer is empty here, so whole blocks are mixed straight from the input without a copy.
  bytes_ += static_cast<std::uint64_t>(end - p);
  while (end - p >= 32) {
    block(v_, p);
    p += 32;
  }
  // Fewer than 32 bytes remain and go to the buffer's start, where the next update() or finish()
  // expects them.
  if (p < end) std::memcpy(buffer_, p, static_cast<std::size_t>(end - p));
}

void MetroHash64::write_u16(std::uint16_t value) {
  unsigned char b[2] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8)};
  update(b, 2);
}

void MetroHash64::write_u64(std::uint64_t value) {
  unsigned char b[8];
  for (int i = 0; i < 8; ++i) b[i] = static_cast<unsigned char>(value >> (8 * i));
  update(b, 8);
}

std::uint64_t MetroHash64::finish() const {
  std::uint64_t v[4] = {v_[0], v_[1], v_[2], v_[3]};
  // Under 32 bytes no block was mixed, so lane 0 still holds the scrambled seed and is used as it
  // is.
  if (bytes_ >= 32) {
    v[2] ^= rotr(((v[0] + v[3]) * k0) + v[1], 37) * k1;
    v[3] ^= rotr(((v[1] + v[2]) * k1) + v[0], 37) * k0;
    v[0] ^= rotr(((v[0] + v[2]) * k0) + v[3], 37) * k1;
    v[1] ^= rotr(((v[1] + v[3]) * k1) + v[2], 37) * k0;
    v[0] = vseed_ + (v[0] ^ v[1]);
  }
  const unsigned char* p = buffer_;
  // A tail of 0 to 31 bytes is taken in falling powers of two, each at most once: 21 bytes go as
  // 16 + 4 + 1.
  std::size_t left = bytes_ % 32;
  if (left >= 16) {
    v[1] = v[0] + load(p, 8) * k2;
    v[1] = rotr(v[1], 29) * k3;
    v[2] = v[0] + load(p + 8, 8) * k2;
    v[2] = rotr(v[2], 29) * k3;
    v[1] ^= rotr(v[1] * k0, 21) + v[2];
    // Uses lane 1 as just changed above, so these two lines cannot be swapped.
    v[2] ^= rotr(v[2] * k3, 21) + v[1];
    v[0] += v[2];
    p += 16;
    left -= 16;
  }
  if (left >= 8) {
    v[0] += load(p, 8) * k3;
    v[0] ^= rotr(v[0], 55) * k1;
    p += 8;
    left -= 8;
  }
  if (left >= 4) {
    v[0] += load(p, 4) * k3;
    v[0] ^= rotr(v[0], 26) * k1;
    p += 4;
    left -= 4;
  }
  if (left >= 2) {
    v[0] += load(p, 2) * k3;
    v[0] ^= rotr(v[0], 48) * k1;
    p += 2;
    left -= 2;
  }
  if (left >= 1) {
    v[0] += load(p, 1) * k3;
    v[0] ^= rotr(v[0], 37) * k1;
  }
  v[0] ^= rotr(v[0], 28);
  v[0] *= k0;
  v[0] ^= rotr(v[0], 29);
  return v[0];
}

std::uint64_t MetroHash64::hash(std::string_view bytes, std::uint64_t seed) {
  MetroHash64 h(seed);
  h.update(bytes);
  return h.finish();
}

// Sorting makes the result independent of child order. Duplicates stay, and the number of children
// is not fed, so a caller that needs it in the hash writes it first.
void write_sorted_child_hashes(MetroHash64& hasher, std::span<const std::uint32_t> children,
                               std::span<const std::uint64_t> hashes) {
  // Small fan-outs are the rule: avoid the heap for them.
  constexpr std::size_t kInline = 32;
  // Left uninitialised: the span covers children.size() slots and each is written before the sort
  // reads it.
  std::uint64_t inline_buf[kInline];
  std::vector<std::uint64_t> heap;
  std::span<std::uint64_t> sorted;
  if (children.size() <= kInline) {
    sorted = std::span<std::uint64_t>(inline_buf, children.size());
  } else {
    heap.resize(children.size());
    sorted = heap;
  }
  for (std::size_t i = 0; i < children.size(); ++i) sorted[i] = hashes[children[i]];
  std::sort(sorted.begin(), sorted.end());
  for (std::uint64_t h : sorted) hasher.write_u64(h);
}

void record_hashes(std::shared_ptr<const NodeIndex> index, std::vector<std::uint64_t> hashes,
                   NodeTable<std::uint64_t>& node_to_hash, HashIndex& hash_to_nodes) {
  // The shorter input decides: 4 ids with 2 hashes record the first 2 nodes.
  std::size_t n = std::min(index->size(), hashes.size());
  hashes.resize(n);
  // Built before the branches below move the hashes and the index away.
  hash_to_nodes = HashIndex(index->ids().first(n), hashes);
  if (n == index->size()) {
    node_to_hash = NodeTable<std::uint64_t>(std::move(index), std::move(hashes));
  } else {
    // A partial table needs an index of its own.
    auto ids = index->ids().first(n);
    node_to_hash = NodeTable<std::uint64_t>(
        std::make_shared<NodeIndex>(std::vector<NodeId>(ids.begin(), ids.end())), std::move(hashes));
  }
}

}  // namespace code::hash
