// Runs one step per item on a few worker threads that share the diff's
// budget, and gives the results back in item order.
#pragma once

#include <atomic>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "common/panic.h"
#include "common/thread.h"
#include "diff/content/budget.h"

namespace diff::content::container {

// `setup()` runs once per worker and its state is passed to every
// `step(state, item)` that worker runs. Workers are the calling thread plus
// as many threads as the diff's thread allowance grants, at most one per
// item; a failure that escaped a worker is raised again here.
template <class Item, class Setup, class Step>
auto parallel_map(const std::vector<Item>& items, Setup&& setup, Step&& step) {
  using State = decltype(setup());
  using R = decltype(step(std::declval<State&>(), items.front()));
  std::vector<std::optional<R>> slots(items.size());
  if (items.empty()) return std::vector<R>{};

  const std::optional<Budget> budget = Budget::current();
  const Budget allowance = budget.value_or(Budget());
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    State state = setup();
    std::vector<std::pair<std::size_t, R>> done;
    for (std::size_t i; (i = next.fetch_add(1)) < items.size();)
      done.emplace_back(i, step(state, items[i]));
    return done;
  };

  const std::size_t extra = allowance.take_threads(items.size() - 1);
  std::vector<common::JoinHandle<std::vector<std::pair<std::size_t, R>>>> workers;
  for (std::size_t w = 0; w < extra; ++w) {
    auto started = common::spawn({"", common::kWorkerThreadStack}, [&] {
      auto restore = enter_or_new(budget);
      return work();
    });
    if (!started) break;
    workers.push_back(std::move(*started));
  }
  allowance.return_threads(extra - workers.size());
  std::exception_ptr escaped;
  auto store = [&](std::vector<std::pair<std::size_t, R>> done) {
    for (auto& [i, r] : done) slots[i].emplace(std::move(r));
  };
  try {
    store(work());
  } catch (...) {
    escaped = std::current_exception();
    next.store(items.size());
  }
  for (auto& worker : workers) {
    try {
      store(worker.join());
    } catch (...) {
      if (!escaped) escaped = std::current_exception();
    }
  }
  allowance.return_threads(workers.size());
  if (escaped) std::rethrow_exception(escaped);
  std::vector<R> out;
  out.reserve(slots.size());
  for (auto& slot : slots) {
    common::check(slot.has_value(), "every item is done");
    out.push_back(std::move(*slot));
  }
  return out;
}

}  // namespace diff::content::container
