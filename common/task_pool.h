// Worker threads kept for the whole process: starting threads for every
// short parallel step cost a small diff more than the steps' own work.
#pragma once

#include <functional>
#include <span>

#include "common/thread.h"

namespace common {

// A pool of workers with one name and stack size, started on first need,
// at most one fewer than the cores, kept until the process ends.
class TaskPool {
 public:
  explicit TaskPool(ThreadOptions workers);
  ~TaskPool();
  TaskPool(const TaskPool&) = delete;
  TaskPool& operator=(const TaskPool&) = delete;

  // Runs every task and returns once all have: the last on the calling
  // thread, the others on the pool's workers or, when none is free, on the
  // caller too. Tasks may run parallel steps of their own. What tasks
  // threw is rethrown here once all are back, the first task's first.
  // Tasks may not wait for one another.
  void run(std::span<const std::function<void()>> tasks);

 private:
  class Impl;
  Impl* impl_;  // never freed: its workers wait on it until the process ends
};

// TaskPool::run on the pool of unnamed workers with the worker stack.
void run_tasks(std::span<const std::function<void()>> tasks);

}  // namespace common
