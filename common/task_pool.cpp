#include "common/task_pool.h"

#include <pthread.h>

#include <algorithm>
#include <csignal>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "common/thread.h"

namespace common {

namespace {

// One call's tasks: workers take them from the front, the caller from the
// back, so a caller only ever runs its own.
struct Batch {
  std::span<const std::function<void()>> tasks;
  std::size_t front = 0;
  std::size_t back = 0;
  std::size_t unfinished = 0;
  std::vector<std::exception_ptr> failures;
  std::condition_variable done;

  void run(std::size_t i) {
    try {
      tasks[i]();
    } catch (...) {
      failures[i] = std::current_exception();
    }
  }
};

}  // namespace

class TaskPool::Impl {
 public:
  explicit Impl(ThreadOptions workers) : options_(std::move(workers)) {}

  void run(std::span<const std::function<void()>> tasks) {
    Batch batch;
    batch.tasks = tasks;
    batch.back = tasks.size() - 1;  // the last is the caller's from the start
    batch.unfinished = tasks.size();
    batch.failures.resize(tasks.size());
    {
      std::lock_guard lock(mutex_);
      open_.push_back(&batch);
      start_workers(batch.back);
    }
    ready_.notify_all();
    batch.run(tasks.size() - 1);

    std::unique_lock lock(mutex_);
    --batch.unfinished;
    for (;;) {
      if (batch.front < batch.back) {
        const std::size_t i = --batch.back;
        if (batch.front == batch.back) std::erase(open_, &batch);
        lock.unlock();
        batch.run(i);
        lock.lock();
        --batch.unfinished;
        continue;
      }
      if (batch.unfinished == 0) break;
      batch.done.wait(lock);
    }
    lock.unlock();
    for (const std::exception_ptr& failure : batch.failures)
      if (failure) std::rethrow_exception(failure);
  }

 private:
  // Under the lock. A worker the OS refuses leaves its tasks to the caller.
  // Workers start with the signals a process is sent blocked: those go to
  // the threads that wait for them, not to a worker that lives as long.
  void start_workers(std::size_t wanted) {
    if (idle_ >= wanted || workers_ >= max_workers_) return;
    sigset_t blocked, old;
    sigfillset(&blocked);
    for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT}) sigdelset(&blocked, fault);
    pthread_sigmask(SIG_BLOCK, &blocked, &old);
    while (idle_ < wanted && workers_ < max_workers_) {
      auto start = std::make_unique<detail::ThreadStart>();
      start->name = options_.name;
      start->body = [this] { work(); };
      auto thread = detail::start_thread(std::move(start), options_.stack_size);
      if (!thread) break;
      pthread_detach(*thread);
      ++workers_;
      ++idle_;
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
  }

  void work() {
    std::unique_lock lock(mutex_);
    for (;;) {
      ready_.wait(lock, [&] { return !open_.empty(); });
      Batch* batch = open_.front();
      const std::size_t i = batch->front++;
      if (batch->front == batch->back) open_.pop_front();
      --idle_;
      lock.unlock();
      batch->run(i);
      lock.lock();
      ++idle_;
      // Still under the lock: the batch lives until its caller sees this.
      if (--batch->unfinished == 0) batch->done.notify_all();
    }
  }

  const ThreadOptions options_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<Batch*> open_;  // batches with tasks nobody has taken
  std::size_t workers_ = 0;
  std::size_t idle_ = 0;
  const std::size_t max_workers_ = std::max(std::thread::hardware_concurrency(), 2u) - 1;
};

TaskPool::TaskPool(ThreadOptions workers) : impl_(new Impl(std::move(workers))) {}

// The workers may still wait on the pool's lock: the pool is left to the
// process end, as the workers are.
TaskPool::~TaskPool() = default;

void TaskPool::run(std::span<const std::function<void()>> tasks) {
  if (tasks.empty()) return;
  if (tasks.size() == 1) {
    tasks.front()();
    return;
  }
  impl_->run(tasks);
}

void run_tasks(std::span<const std::function<void()>> tasks) {
  static TaskPool pool({"", kWorkerThreadStack});
  pool.run(tasks);
}

}  // namespace common
