// Background work on one named thread: one item runs, at most one waits, and
// a newer item takes the waiting one's place. Nothing joins the thread, so
// quitting never blocks on work nobody wants any more.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "common/error.h"

namespace tui::app {

class LatestJob {
 public:
  explicit LatestJob(std::string thread_name);
  // Runs `work` on the job's thread, or queues it in place of the waiting
  // item. Fails, dropping `work`, when the thread cannot be started.
  common::Result<void> submit(std::function<void()> work);
  // An item is running or waiting.
  bool busy() const;

  struct State;

 private:
  std::string name_;
  std::shared_ptr<State> state_;
};

// Whether any job thread of the process still runs (they are detached).
bool jobs_running();

}  // namespace tui::app
