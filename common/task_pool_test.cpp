/*
 * Exercises run_tasks, whose pool is shared by the whole process, so workers started in one case
 * are still there in the next. The cases cover which thread runs a task, which exception is
 * rethrown and when, nested calls, reuse of workers and their signal mask. Task lambdas capture
 * locals by reference, which holds because run_tasks returns only after all its tasks have.
 */
#include "common/task_pool.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace common {
namespace {

// Linux keeps one entry per live thread here, so the count takes in the main thread as well as the
// kept workers.
std::size_t threads_of_process() {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++n;
  return n;
}

TEST(TaskPool, EveryTaskOnceTheLastOnTheCaller) {
  // A count of 1 runs directly on the caller without reaching the pool's queue; the larger ones go
  // through it.
  for (std::size_t count : {1u, 2u, 5u, 64u}) {
    std::vector<std::atomic<int>> ran(count);
    // char rather than bool: vector<bool> packs flags into shared words, and tasks on different
    // threads would race when writing them.
    std::vector<char> on_caller(count, 0);
    const pthread_t caller = pthread_self();
    std::vector<std::function<void()>> tasks;
    for (std::size_t i = 0; i < count; ++i)
      tasks.push_back([&, i] {
        ++ran[i];
        on_caller[i] = pthread_equal(pthread_self(), caller);
      });
    run_tasks(tasks);
    for (const auto& r : ran) EXPECT_EQ(r.load(), 1) << count;
    EXPECT_TRUE(on_caller.back()) << count;
  }
}

TEST(TaskPool, FailuresComeBackAfterAllAreDoneTheFirstTasksFirst) {
  struct Case {
    std::set<std::size_t> failing;
    std::string expected;
  };
  // {3, 1} expects "task 1" because the order of the tasks decides, not the order of throwing.
  // Task 4 is the caller's own, so {4} and {0, 4} cover a failure on the calling thread.
  for (const Case& c : {Case{{1}, "task 1"}, Case{{3, 1}, "task 1"}, Case{{4}, "task 4"},
                        Case{{0, 4}, "task 0"}}) {
    std::atomic<int> finished{0};
    std::vector<std::function<void()>> tasks;
    for (std::size_t i = 0; i < 5; ++i)
      tasks.push_back([&, i] {
        if (c.failing.contains(i)) throw std::runtime_error("task " + std::to_string(i));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ++finished;
      });
    try {
      run_tasks(tasks);
      ADD_FAILURE() << "nothing thrown";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(e.what(), c.expected);
    }
    // Failing tasks throw at once while the others sleep first, so a rethrow that came too early
    // would leave this count short. For {3, 1} it must be 5 - 2 = 3.
    EXPECT_EQ(finished.load(), static_cast<int>(5 - c.failing.size())) << c.expected;
  }
}

// Tasks that run steps of their own, more than there are workers, from
// several callers at once: every step finishes, each one's last task on
// the thread that ran the step.
TEST(TaskPool, NestedStepsFromManyCallersAllFinish) {
  const std::size_t width = std::thread::hardware_concurrency() + 3;
  std::atomic<std::size_t> leaves{0};
  std::mutex mutex;
  std::vector<std::string> strays;
  // The lambda receives itself as `self` in order to recurse. `owner` is the thread about to call
  // run_tasks, and the extra task pushed last must run on it. Depths 2, 1 and 0 each fan out by
  // `width`: with 8 cores that is 11, giving 4 * 11 * 11 * 11 = 5324 leaves.
  auto step = [&](auto&& self, std::size_t depth, pthread_t owner, std::size_t tag) -> void {
    std::vector<std::function<void()>> tasks;
    for (std::size_t i = 0; i < width; ++i)
      tasks.push_back([&, depth, i] {
        if (depth == 0) {
          ++leaves;
          return;
        }
        self(self, depth - 1, pthread_self(), tag * 100 + i);
      });
    tasks.push_back([&, owner, tag] {
      if (!pthread_equal(pthread_self(), owner)) {
        std::lock_guard lock(mutex);
        strays.push_back(std::to_string(tag));
      }
    });
    run_tasks(tasks);
  };
  std::vector<std::thread> callers;
  for (std::size_t c = 0; c < 4; ++c)
    callers.emplace_back([&, c] { step(step, 2, pthread_self(), c + 1); });
  for (auto& t : callers) t.join();
  EXPECT_EQ(leaves.load(), 4 * width * width * width);
  // The message is evaluated only on failure, so front() is not called on an empty list.
  EXPECT_TRUE(strays.empty()) << strays.front();
}

TEST(TaskPool, WorkersAreKeptForTheNextCall) {
  std::vector<std::function<void()>> tasks(
      8, [] { std::this_thread::sleep_for(std::chrono::milliseconds(2)); });
  run_tasks(tasks);
  const std::size_t started = threads_of_process();
  for (int round = 0; round < 50; ++round) run_tasks(tasks);
  EXPECT_EQ(threads_of_process(), started);
}

std::atomic<int> g_handled{0};

// A signal sent to the process reaches a thread that waits for it, never a
// kept worker: with the caller blocking it, it stays pending.
TEST(TaskPool, WorkersLeaveTheProcessSignalsToOtherThreads) {
  std::vector<std::function<void()>> tasks(
      8, [] { std::this_thread::sleep_for(std::chrono::milliseconds(2)); });
  // Brings workers to life before the signal is sent; without them the case would prove nothing.
  run_tasks(tasks);
  struct sigaction action {}, old_action {};
  action.sa_handler = [](int) { ++g_handled; };
  sigemptyset(&action.sa_mask);
  ASSERT_EQ(sigaction(SIGUSR1, &action, &old_action), 0);
  sigset_t usr1, old_mask;
  sigemptyset(&usr1);
  sigaddset(&usr1, SIGUSR1);
  // With the caller blocking SIGUSR1 too, a worker that left it open would be the one to run the
  // handler and raise g_handled.
  ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &usr1, &old_mask), 0);
  ASSERT_EQ(::kill(::getpid(), SIGUSR1), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(g_handled.load(), 0);
  sigset_t pending;
  sigpending(&pending);
  EXPECT_TRUE(sigismember(&pending, SIGUSR1));
  int taken = 0;
  // Takes the signal off the pending set before the old mask returns, as unblocking would deliver
  // it. sigwait would block if nothing were pending, hence the condition.
  if (sigismember(&pending, SIGUSR1)) sigwait(&usr1, &taken);
  pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
  sigaction(SIGUSR1, &old_action, nullptr);
}

}  // namespace
}  // namespace common
