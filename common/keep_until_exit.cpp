#include "common/keep_until_exit.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace common {

namespace {

std::atomic<bool> g_on{false};
std::mutex g_mutex;
// Never destroyed, and reachable from here, so a leak check passes over it.
std::vector<std::shared_ptr<void>>* g_kept = nullptr;

}  // namespace

void set_keep_until_exit(bool on) { g_on.store(on, std::memory_order_relaxed); }

bool keeps_until_exit() { return g_on.load(std::memory_order_relaxed); }

void detail::keep(std::shared_ptr<void> value) {
  std::lock_guard lock(g_mutex);
  if (!g_kept) g_kept = new std::vector<std::shared_ptr<void>>;
  g_kept->push_back(std::move(value));
}

}  // namespace common
