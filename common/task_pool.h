// Worker threads kept for the whole process: starting threads for every
// short parallel step cost a small diff more than the steps' own work.
#pragma once

#include <functional>
#include <span>

namespace common {

// Runs every task and returns once all have: the last on the calling
// thread, the others on the pool's unnamed workers with the worker stack
// (started on first need, at most one fewer than the cores) or, when none
// is free, on the caller too. Tasks may run parallel steps of their own.
// What tasks threw is rethrown here once all are back, the first task's
// first. Tasks may not wait for one another.
void run_tasks(std::span<const std::function<void()>> tasks);

}  // namespace common
