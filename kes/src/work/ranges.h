// Splitting index work over threads: the caller takes the first range and
// waits for the others.
#pragma once

#include <algorithm>
#include <cstddef>
#include <thread>
#include <vector>

#include "common/thread.h"

namespace work {

inline constexpr std::size_t kMaxThreads = 8;

// Calls body(begin, end) for consecutive ranges covering [0, count), each
// at least `min_range` long, on up to kMaxThreads threads. A thread the
// system refuses leaves its range to the caller.
template <class F>
void for_ranges(std::size_t count, std::size_t min_range, F&& body) {
  const std::size_t cores = std::max<std::size_t>(std::thread::hardware_concurrency(), 1);
  const std::size_t parts =
      std::clamp<std::size_t>(count / std::max<std::size_t>(min_range, 1), 1, std::min(cores, kMaxThreads));
  const std::size_t step = (count + parts - 1) / parts;
  std::vector<common::JoinHandle<void>> others;
  std::vector<std::pair<std::size_t, std::size_t>> refused;
  for (std::size_t begin = step; begin < count; begin += step) {
    const std::size_t end = std::min(count, begin + step);
    auto worker = common::spawn({"kes-work", common::kWorkerThreadStack}, [&body, begin, end] { body(begin, end); });
    if (worker) {
      others.push_back(std::move(*worker));
    } else {
      refused.emplace_back(begin, end);
    }
  }
  body(0, std::min(count, step));
  for (const auto& [begin, end] : refused) body(begin, end);
  for (auto& worker : others) worker.join();
}

}  // namespace work
