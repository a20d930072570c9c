#include "tui/app/diff_job.h"

#include <fmt/format.h>
#include <pthread.h>

#include <atomic>
#include <exception>
#include <mutex>
#include <utility>

#include "common/thread.h"
#include "diff/diff.h"
#include "tui/job/diff_computation.h"
#include "tui/panic_guard.h"

namespace tui::app {

namespace {

std::atomic<int> running_threads{0};

struct Waiting {
  DiffRequest request;
  actions::Sender sender;
};

}  // namespace

struct DiffJobs::State {
  std::mutex mutex;
  bool running = false;
  std::optional<Waiting> waiting;
};

actions::DiffOutcome run_diff_job(const DiffRequest& request) {
  std::optional<common::Result<std::pair<actions::DiffSessionData, bool>>> result;
  widgets::code_viewer::HighlightPair highlight;
  std::optional<std::string> failure;
  {
    panic_guard::Running guard;
    ++panic_guard::HERE;
    try {
      result = diff::on_pipeline_stack(
          [&] { return job::compute_diff_with_options(request.before_path, request.after_path, request.options); });
      // Colouring here keeps a slow grammar off the interface thread.
      if (*result) {
        const actions::DiffSessionData& data = (*result)->first;
        highlight = widgets::code_viewer::highlight_sides({data.before_path, data.before_contents, request.highlight},
                                                          {data.after_path, data.after_contents, request.highlight});
      }
    } catch (...) {
      failure = panic_guard::message(std::current_exception());
    }
    if (panic_guard::HERE > 0) --panic_guard::HERE;
  }
  if (failure) return actions::DiffFailedOutcome{fmt::format("internal error while diffing: {}", *failure)};
  if (!*result) return actions::DiffFailedOutcome{result->error().outermost()};
  return actions::DiffReadyOutcome{std::move((*result)->first), std::move(highlight)};
}

DiffJobs::DiffJobs() : state_(std::make_shared<State>()) {}

void DiffJobs::submit(DiffRequest request, actions::Sender sender) {
  {
    std::lock_guard lock(state_->mutex);
    if (state_->running) {
      state_->waiting = Waiting{std::move(request), std::move(sender)};
      return;
    }
    state_->running = true;
  }
  auto start = std::make_unique<common::detail::ThreadStart>();
  start->name = "veltrane-job";
  start->body = [state = state_, job = Waiting{request, sender}]() mutable {
    try {
      for (;;) {
        actions::DiffOutcome outcome = run_diff_job(job.request);
        // A closed channel means the viewer is gone: the result is dropped.
        (void)job.sender.send(actions::DiffComputed{job.request.generation, std::move(outcome)});
        std::lock_guard lock(state->mutex);
        if (!state->waiting) {
          state->running = false;
          break;
        }
        job = std::move(*state->waiting);
        state->waiting.reset();
      }
    } catch (...) {
      std::lock_guard lock(state->mutex);
      state->running = false;
    }
    --running_threads;
  };
  ++running_threads;
  auto thread = common::detail::start_thread(std::move(start), common::kWorkerThreadStack);
  if (!thread) {
    --running_threads;
    {
      std::lock_guard lock(state_->mutex);
      state_->running = false;
    }
    (void)sender.send(actions::DiffComputed{
        request.generation,
        actions::DiffFailedOutcome{fmt::format("internal error while diffing: failed to spawn diff job thread: {}",
                                               thread.error().message())}});
    return;
  }
  // Nobody joins it: the session never waits for a job.
  pthread_detach(*thread);
}

bool DiffJobs::busy() const {
  std::lock_guard lock(state_->mutex);
  return state_->running || state_->waiting.has_value();
}

bool diff_jobs_running() { return running_threads.load() > 0; }

}  // namespace tui::app
