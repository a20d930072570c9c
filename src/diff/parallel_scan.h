// Read-only scans over many items, cut into runs on worker threads when
// there are enough items to pay for the threads. Each run keeps its
// findings in order and the runs are joined in order, so the result is
// that of one scan from the first item to the last.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <type_traits>
#include <vector>

#include "common/task_pool.h"
#include "diff/parallel_pairs.h"

namespace diff::parallel_scan {

// Fewer items than this per run cost more in threads than they save.
inline constexpr std::size_t kMinItemsPerRun = 2048;
inline constexpr std::size_t kMaxRuns = 8;

// What find(item) gives for every item, the nothings left out, in the
// order of the items. `find` may only read what no thread writes meanwhile.
template <class T, class Find>
auto gather(std::span<const T> items, const Find& find) {
  using Found = typename std::invoke_result_t<const Find&, const T&>::value_type;
  const std::size_t runs =
      std::min({parallel_pairs::worker_limit(), items.size() / kMinItemsPerRun, kMaxRuns});
  auto scan = [&](std::size_t begin, std::size_t end) {
    std::vector<Found> found;
    for (std::size_t i = begin; i < end; ++i)
      if (auto f = find(items[i])) found.push_back(std::move(*f));
    return found;
  };
  if (runs < 2) return scan(0, items.size());
  const std::size_t share = (items.size() + runs - 1) / runs;
  std::vector<std::vector<Found>> parts(runs);
  std::vector<std::function<void()>> tasks;
  for (std::size_t k = 0; k < runs; ++k)
    tasks.push_back([&, k] {
      parts[k] = scan(std::min(items.size(), k * share), std::min(items.size(), (k + 1) * share));
    });
  common::run_tasks(tasks);
  std::vector<Found> found = std::move(parts.front());
  for (std::size_t k = 1; k < runs; ++k)
    found.insert(found.end(), std::make_move_iterator(parts[k].begin()), std::make_move_iterator(parts[k].end()));
  return found;
}

// The items for which keep(item) holds, in order.
template <class T, class Keep>
std::vector<T> filter(std::span<const T> items, const Keep& keep) {
  return gather(items, [&](const T& item) { return keep(item) ? std::optional<T>(item) : std::nullopt; });
}

}  // namespace diff::parallel_scan
