/*
 * Checks that gather and filter give the same result however many workers share the scan, and that
 * a panic inside a run comes out of the calling thread. Limit sets the worker limit for one scope.
 * Item counts are picked around kMinItemsPerRun and kMaxRuns, so that both the plain scan and the
 * threaded one are taken.
 */
#include "diff/parallel_scan.h"

#include <cstdint>
#include <numeric>
#include <vector>

#include <gtest/gtest.h>

#include "common/panic.h"

namespace diff::parallel_scan {
namespace {

struct Limit {
  explicit Limit(std::size_t n) { parallel_pairs::set_worker_limit(n); }
  // Sets 0, not the limit found at the start, so one Limit must not nest inside another.
  ~Limit() { parallel_pairs::set_worker_limit(0); }
};

TEST(ParallelScan, GathersInTheItemsOrderWhateverTheWorkers) {
  const auto find = [](const std::uint32_t& i) -> std::optional<std::uint64_t> {
    if (i % 3 == 0) return std::nullopt;
    return std::uint64_t{i} * 7;
  };
  // 2047 items make no full run and are scanned on the caller; 6149 allow three runs with a share
  // of 2050, the last one shorter.
  for (std::size_t n : {std::size_t{0}, std::size_t{1}, kMinItemsPerRun - 1, kMinItemsPerRun * 3 + 5,
                        kMinItemsPerRun * kMaxRuns * 2 + 1}) {
    std::vector<std::uint32_t> items(n);
    std::iota(items.begin(), items.end(), 0u);
    std::vector<std::uint64_t> want;
    for (std::uint32_t i : items)
      if (auto f = find(i)) want.push_back(*f);
    for (std::size_t workers : {1, 4, 16}) {
      const Limit limit(workers);
      EXPECT_EQ(gather<std::uint32_t>(items, find), want) << n << " items, " << workers << " workers";
      const auto kept = filter<std::uint32_t>(items, [](std::uint32_t i) { return i % 5 == 1; });
      // Counts the i below n with i % 5 == 1: for n = 7 these are 1 and 6, and (7 + 3) / 5 = 2.
      ASSERT_EQ(kept.size(), (n + 3) / 5) << n << " items, " << workers << " workers";
      for (std::size_t k = 0; k < kept.size(); ++k) EXPECT_EQ(kept[k], 5 * k + 1);
    }
  }
}

TEST(ParallelScan, AFailureOnAWorkerReachesTheCaller) {
  const Limit limit(8);
  std::vector<std::uint32_t> items(kMinItemsPerRun * 8);
  std::iota(items.begin(), items.end(), 0u);
  // With eight runs of 2048 items, item 5 falls in the first run and item 16383 in the last.
  for (std::uint32_t failing : {std::uint32_t{5}, static_cast<std::uint32_t>(items.size() - 1)}) {
    EXPECT_THROW(filter<std::uint32_t>(items,
                                       [&](std::uint32_t i) {
                                         if (i == failing) common::panic("scan failed");
                                         return true;
                                       }),
                 common::Panic);
  }
}

}  // namespace
}  // namespace diff::parallel_scan
