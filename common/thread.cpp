/*
 * Starts and joins the pthreads behind spawn, and runs copies of one function through the task
 * pool. start_thread passes a heap-allocated ThreadStart to thread_entry, which prepares the new
 * thread and runs the body. That object belongs to the starter until pthread_create has succeeded,
 * and to the thread afterwards.
 */
#include "common/thread.h"

#include <cerrno>
#include <climits>
#include <vector>

#include <fmt/format.h>

#include "common/huge_pages.h"
#include "common/task_pool.h"

namespace common {

namespace {

void* thread_entry(void* arg) {
  // Takes ownership back at once, so the object is freed when the body is done.
  std::unique_ptr<detail::ThreadStart> start(static_cast<detail::ThreadStart*>(arg));
  // Names longer than the OS allows are cut rather than refused.
  std::string name = start->name.substr(0, 15);
  if (!name.empty()) pthread_setname_np(pthread_self(), name.c_str());
  advise_thread_heap();
  start->body();  // catches everything itself
  return nullptr;
}

}  // namespace

std::string current_thread_name() {
  char buf[64] = {};
  if (pthread_getname_np(pthread_self(), buf, sizeof buf) != 0) return {};
  return buf;
}

namespace detail {

Result<pthread_t> start_thread(std::unique_ptr<ThreadStart> start, std::size_t stack_size) {
  pthread_attr_t attr;
  if (int rc = pthread_attr_init(&attr); rc != 0) return fail_os("cannot set up thread", rc);
  const auto min_stack = static_cast<std::size_t>(PTHREAD_STACK_MIN);
  // pthread_attr_setstacksize refuses sizes below this minimum.
  if (stack_size < min_stack) stack_size = min_stack;
  std::string name = start->name;
  if (int rc = pthread_attr_setstacksize(&attr, stack_size); rc != 0) {
    pthread_attr_destroy(&attr);
    return fail_os(fmt::format("cannot give thread {} a stack of {} bytes", name, stack_size), rc);
  }
  pthread_t thread;
  // start.get() keeps ownership here, so a failed create still frees the object on return.
  int rc = pthread_create(&thread, &attr, thread_entry, start.get());
  pthread_attr_destroy(&attr);
  if (rc != 0) return fail_os(fmt::format("cannot start thread {}", name), rc);
  start.release();  // owned by the thread now
  return thread;
}

void join_thread(pthread_t thread) {
  int rc = pthread_join(thread, nullptr);
  if (rc != 0) panic(fmt::format("pthread_join failed with error {}", rc));
}

}  // namespace detail

void run_on_threads(std::size_t threads, const std::function<void()>& work) {
  // Zero counts as one: the work still runs once, on the caller.
  if (threads <= 1) {
    work();
    return;
  }
  // State captured by value is copied too, so a shared counter must be captured by reference.
  const std::vector<std::function<void()>> copies(threads, work);
  run_tasks(copies);
}

}  // namespace common
