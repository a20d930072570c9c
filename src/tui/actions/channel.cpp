#include "tui/actions/channel.h"

namespace tui::actions {

common::Result<void> Sender::send(Action action) const {
  std::lock_guard lock(queue_->mutex);
  if (queue_->receiver_gone) return common::fail("the action channel is closed");
  queue_->items.push_back(std::move(action));
  return {};
}

Receiver::~Receiver() {
  if (!queue_) return;
  std::lock_guard lock(queue_->mutex);
  queue_->receiver_gone = true;
  queue_->items.clear();
}

std::optional<Action> Receiver::try_recv() {
  std::lock_guard lock(queue_->mutex);
  if (queue_->items.empty()) return std::nullopt;
  Action action = std::move(queue_->items.front());
  queue_->items.pop_front();
  return action;
}

std::pair<Sender, Receiver> channel() {
  auto queue = std::make_shared<detail::Queue>();
  return {Sender(queue), Receiver(queue)};
}

}  // namespace tui::actions
