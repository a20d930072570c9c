// A process-wide optional value behind a read-write lock. Readers copy the
// value out, so no caller holds the lock while it works with the value.
#pragma once

#include <mutex>
#include <optional>
#include <shared_mutex>
#include <utility>

namespace tui::theme {

template <class T>
class SharedValue {
 public:
  std::optional<T> get() const {
    std::shared_lock lock(mutex_);
    return value_;
  }
  void set(T value) {
    std::unique_lock lock(mutex_);
    value_ = std::move(value);
  }
  void reset() {
    std::unique_lock lock(mutex_);
    value_.reset();
  }

 private:
  mutable std::shared_mutex mutex_;
  std::optional<T> value_;
};

}  // namespace tui::theme
