/*
 * Runs submitted work on a detached thread that lives only while there is work. submit either
 * starts the thread or fills the one waiting slot, and the thread empties that slot before it
 * ends. Both sides decide under the mutex in State.
 */
#include "tui/app/latest_job.h"

#include <pthread.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <utility>

#include "common/thread.h"

namespace tui::app {

namespace {

std::atomic<int> running_threads{0};

}  // namespace

struct LatestJob::State {
  std::mutex mutex;
  bool running = false;
  std::optional<std::function<void()>> waiting;
};

LatestJob::LatestJob(std::string thread_name) : name_(std::move(thread_name)), state_(std::make_shared<State>()) {}

common::Result<void> LatestJob::submit(std::function<void()> work) {
  {
    std::lock_guard lock(state_->mutex);
    if (state_->running) {
      state_->waiting = std::move(work);
      return {};
    }
    state_->running = true;
  }
  auto start = std::make_unique<common::detail::ThreadStart>();
  start->name = name_;
  // The thread shares ownership of State, so it can outlive the LatestJob that started it.
  start->body = [state = state_, first = std::move(work)]() mutable {
    std::function<void()> item = std::move(first);
    for (;;) {
      try {
        item();
      } catch (...) {
        // Each item reports its own failures; one that escapes only ends it.
      }
      std::lock_guard lock(state->mutex);
      if (!state->waiting) {
        // Cleared under the lock that found the slot empty, so a concurrent submit either queues
        // in time or starts a new thread.
        state->running = false;
        break;
      }
      item = std::move(*state->waiting);
      state->waiting.reset();
    }
    --running_threads;
  };
  // Counted before the start, because the new thread may finish and count itself out before
  // start_thread returns.
  ++running_threads;
  auto thread = common::detail::start_thread(std::move(start), common::kWorkerThreadStack);
  if (!thread) {
    --running_threads;
    std::lock_guard lock(state_->mutex);
    state_->running = false;
    return std::unexpected(std::move(thread.error()));
  }
  pthread_detach(*thread);
  return {};
}

bool LatestJob::busy() const {
  std::lock_guard lock(state_->mutex);
  return state_->running || state_->waiting.has_value();
}

bool jobs_running() { return running_threads.load() > 0; }

}  // namespace tui::app
