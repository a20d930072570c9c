#include "tui/headless/leave_to_exit.h"

#include <mutex>
#include <vector>

namespace tui::headless::detail {

void keep(const void* object) {
  static std::mutex lock;
  // Never destroyed, like what it holds.
  static auto* const kept = new std::vector<const void*>();
  std::lock_guard hold(lock);
  kept->push_back(object);
}

}  // namespace tui::headless::detail
