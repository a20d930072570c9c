// Named threads with a chosen stack size. The body's result, or whatever it
// threw (a Panic included), is carried back and handed over on join.
#pragma once

#include <pthread.h>

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "common/error.h"
#include "common/panic.h"

namespace common {

inline constexpr std::size_t kWorkerThreadStack = 2u << 20;

struct ThreadOptions {
  std::string name;  // at most 15 bytes reach the OS
  std::size_t stack_size = kWorkerThreadStack;
};

// The name of the calling thread as the OS knows it.
std::string current_thread_name();

namespace detail {

struct ThreadStart {
  std::string name;
  std::function<void()> body;
};

// Starts `start->body` on a new pthread; takes ownership of `start`.
Result<pthread_t> start_thread(std::unique_ptr<ThreadStart> start, std::size_t stack_size);
void join_thread(pthread_t thread);

}  // namespace detail

template <class R>
class JoinHandle {
 public:
  JoinHandle(JoinHandle&& other) noexcept
      : thread_(other.thread_), state_(std::move(other.state_)), joinable_(other.joinable_) {
    other.joinable_ = false;
  }
  JoinHandle& operator=(JoinHandle&&) = delete;
  JoinHandle(const JoinHandle&) = delete;

  // A handle never leaves its thread running unobserved.
  ~JoinHandle() {
    if (joinable_) detail::join_thread(thread_);
  }

  // Waits for the thread; returns its result or rethrows what it threw.
  R join() {
    if (!joinable_) panic("thread joined twice");
    joinable_ = false;
    detail::join_thread(thread_);
    if (state_->exception) std::rethrow_exception(state_->exception);
    if constexpr (!std::is_void_v<R>) return std::move(*state_->value);
  }

 private:
  struct State {
    std::conditional_t<std::is_void_v<R>, bool, std::optional<R>> value{};
    std::exception_ptr exception;
  };

  template <class F>
  friend auto spawn(ThreadOptions options, F&& body)
      -> Result<JoinHandle<std::invoke_result_t<std::decay_t<F>&>>>;

  JoinHandle(pthread_t thread, std::shared_ptr<State> state)
      : thread_(thread), state_(std::move(state)), joinable_(true) {}

  pthread_t thread_;
  std::shared_ptr<State> state_;
  bool joinable_;
};

// Starts `body` on a thread named `options.name` with `options.stack_size`
// bytes of stack. Fails only when the OS refuses the thread.
template <class F>
auto spawn(ThreadOptions options, F&& body)
    -> Result<JoinHandle<std::invoke_result_t<std::decay_t<F>&>>> {
  using R = std::invoke_result_t<std::decay_t<F>&>;
  using State = typename JoinHandle<R>::State;
  auto state = std::make_shared<State>();
  auto start = std::make_unique<detail::ThreadStart>();
  start->name = std::move(options.name);
  start->body = [state, fn = std::forward<F>(body)]() mutable {
    try {
      if constexpr (std::is_void_v<R>) {
        fn();
      } else {
        state->value.emplace(fn());
      }
    } catch (...) {
      state->exception = std::current_exception();
    }
  };
  auto thread = detail::start_thread(std::move(start), options.stack_size);
  if (!thread) return std::unexpected(std::move(thread.error()));
  return JoinHandle<R>(*thread, std::move(state));
}

// Runs `threads` copies of `work`, on the calling thread and on the worker
// pool (common/task_pool.h), and returns when every copy has; what a copy
// threw is rethrown here once all are back. Each copy takes its items
// itself (say, from a shared counter), so a copy that finds no worker free
// and runs after another on the caller only makes the run longer.
void run_on_threads(std::size_t threads, const std::function<void()>& work);

}  // namespace common
