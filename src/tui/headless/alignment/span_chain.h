// The heaviest chain of matched subtrees that keeps the order of both
// sides: what can sit side by side without crossing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tui::headless::alignment {

// A matched pair of subtrees as preorder ranges [start, end) of each side.
struct Span {
  std::uint32_t before_start = 0;
  std::uint32_t before_end = 0;
  std::uint32_t after_start = 0;
  std::uint32_t after_end = 0;
  std::uint64_t weight = 0;
};

// Indices into `spans` of the chosen chain, ascending. A span may follow
// another that ends, on both sides, at or before its start. Chains compare
// by total weight, then length (longer wins), then the last span's before
// start and after start (smaller wins), then its input position (later wins).
std::vector<std::size_t> best_span_chain(std::span<const Span> spans);

}  // namespace tui::headless::alignment
