#include "tui/app/diff_job.h"

#include <fmt/format.h>

#include <exception>
#include <utility>

#include "diff/diff.h"
#include "tui/job/diff_computation.h"
#include "tui/panic_guard.h"

namespace tui::app {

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
  if (!*result) return actions::DiffFailedOutcome{result->error().message()};
  return actions::DiffReadyOutcome{std::move((*result)->first), std::move(highlight)};
}

DiffJobs::DiffJobs() : job_("veltrane-job") {}

void DiffJobs::submit(DiffRequest request, actions::Sender sender) {
  auto started = job_.submit([request, sender] {
    actions::DiffOutcome outcome = run_diff_job(request);
    // A closed channel means the viewer is gone: the result is dropped.
    (void)sender.send(actions::DiffComputed{request.generation, std::move(outcome)});
  });
  if (!started) {
    (void)sender.send(actions::DiffComputed{
        request.generation,
        actions::DiffFailedOutcome{fmt::format("internal error while diffing: failed to spawn diff job thread: {}",
                                               started.error().message())}});
  }
}

bool DiffJobs::busy() const { return job_.busy(); }

bool diff_jobs_running() { return jobs_running(); }

}  // namespace tui::app
