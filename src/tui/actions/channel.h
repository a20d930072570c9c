// The unbounded many-to-one channel of actions: senders never block, and a
// send fails only once the receiver is gone.
#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "common/error.h"
#include "tui/actions/action.h"

namespace tui::actions {

namespace detail {
struct Queue {
  std::mutex mutex;
  std::deque<Action> items;
  bool receiver_gone = false;
};
}  // namespace detail

class Sender {
 public:
  explicit Sender(std::shared_ptr<detail::Queue> queue) : queue_(std::move(queue)) {}
  common::Result<void> send(Action action) const;

 private:
  std::shared_ptr<detail::Queue> queue_;
};

class Receiver {
 public:
  explicit Receiver(std::shared_ptr<detail::Queue> queue) : queue_(std::move(queue)) {}
  Receiver(Receiver&&) noexcept = default;
  Receiver& operator=(Receiver&&) noexcept = default;
  ~Receiver();

  std::optional<Action> try_recv();

 private:
  std::shared_ptr<detail::Queue> queue_;
};

std::pair<Sender, Receiver> channel();

}  // namespace tui::actions
