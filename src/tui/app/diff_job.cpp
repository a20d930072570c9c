#include "tui/app/diff_job.h"

#include <fmt/format.h>

#include <algorithm>
#include <exception>
#include <utility>

#include "diff/diff.h"
#include "tui/job/diff_computation.h"
#include "tui/panic_guard.h"

namespace tui::app {

namespace {

// Lines of both texts up to which colouring them delays the diff by no more
// than a frame or two.
constexpr std::size_t kColouredWithTheDiff = 1000;

bool colours_with_the_diff(const actions::DiffSessionData& data) {
  const auto lines = [](const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  };
  return lines(data.before_contents) + lines(data.after_contents) <= kColouredWithTheDiff;
}

}  // namespace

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
      // Colouring here keeps a slow grammar off the interface thread. Long
      // texts are shown first and coloured behind (the viewer asks for
      // their colours once it shows them): the first frame waits for none.
      if (*result && colours_with_the_diff((*result)->first)) {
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
