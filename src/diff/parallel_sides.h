// The two sides of a diff built at once: the before side on a
// "veltrane-side" thread while the calling thread builds the after side.
#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

#include <fmt/format.h>

#include "common/panic.h"
#include "common/thread.h"
#include "diff/parallel_pairs.h"

namespace diff {

// Stack of a "veltrane-side" thread: it may build a Code, whose metadata
// pass recurses.
inline constexpr std::size_t kSideThreadStack = 64u << 20;
// Below this many bytes on either side a second thread costs more than it
// saves.
inline constexpr std::size_t kParallelSidesMinBytes = 8192;

inline bool worth_parallel_sides(std::size_t before_bytes, std::size_t after_bytes) {
  return before_bytes >= kParallelSidesMinBytes && after_bytes >= kParallelSidesMinBytes;
}

// Runs `before` on a "veltrane-side" thread and `after` on this one, and
// returns both results; what `before` throws (a Panic included) is thrown
// again here. The OS refusing the thread is an internal failure.
template <class B, class A>
auto both_sides(B&& before, A&& after)
    -> std::pair<std::invoke_result_t<std::decay_t<B>&>, std::invoke_result_t<A&>> {
  auto thread = common::spawn({"veltrane-side", kSideThreadStack}, std::forward<B>(before));
  if (!thread) {
    common::panic(fmt::format("failed to spawn a side-building thread: {}", thread.error().message()));
  }
  auto after_result = after();
  auto before_result = thread->join();
  return {std::move(before_result), std::move(after_result)};
}

// As both_sides when `worth` it and more than one worker is allowed,
// otherwise `before` then `after` on this thread.
template <class B, class A>
auto sides_at_once_if(bool worth, B&& before, A&& after)
    -> std::pair<std::invoke_result_t<std::decay_t<B>&>, std::invoke_result_t<A&>> {
  if (worth && parallel_pairs::worker_limit() > 1) return both_sides(std::forward<B>(before), after);
  auto before_result = before();
  auto after_result = after();
  return {std::move(before_result), std::move(after_result)};
}

// Below this many nodes on either side a walk of the side's tables is over
// before a second thread would start.
inline constexpr std::size_t kParallelSidesMinNodes = 4096;

// As sides_at_once_if when both trees are worth it.
template <class B, class A>
auto parallel_tree_walks(std::size_t before_nodes, std::size_t after_nodes, B&& before, A&& after)
    -> std::pair<std::invoke_result_t<std::decay_t<B>&>, std::invoke_result_t<A&>> {
  return sides_at_once_if(before_nodes >= kParallelSidesMinNodes && after_nodes >= kParallelSidesMinNodes,
                          std::forward<B>(before), std::forward<A>(after));
}

// As sides_at_once_if when both texts are worth it.
template <class B, class A>
auto parallel_sides(std::size_t before_bytes, std::size_t after_bytes, B&& before, A&& after)
    -> std::pair<std::invoke_result_t<std::decay_t<B>&>, std::invoke_result_t<A&>> {
  return sides_at_once_if(worth_parallel_sides(before_bytes, after_bytes), std::forward<B>(before),
                          std::forward<A>(after));
}

}  // namespace diff
