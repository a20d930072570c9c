// The viewer's background diffs: one runs, at most one waits, and a newer
// request takes the waiting one's place. Each reports once, through the
// action channel, with the generation it was started for; nothing waits for
// a job, so quitting never blocks on a diff nobody wants any more.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "diff/text/render_options.h"
#include "tui/actions/action.h"
#include "tui/actions/channel.h"
#include "tui/app/latest_job.h"
#include "tui/widgets/code_viewer/highlight.h"

namespace tui::app {

struct DiffRequest {
  std::string before_path;
  std::string after_path;
  diff::text::render_options::RenderOptions options;
  std::uint64_t generation = 0;
  widgets::code_viewer::HighlightSettings highlight;
};

// The job's whole work: diff on a pipeline thread, internal failures
// contained and reported as a failed outcome. Short texts come coloured;
// long ones without colours, which the viewer asks for once it shows them.
actions::DiffOutcome run_diff_job(const DiffRequest& request);

class DiffJobs {
 public:
  DiffJobs();
  // Runs `request` on the job thread, or queues it in place of the waiting
  // one. A thread that cannot be started reports the failure at once.
  void submit(DiffRequest request, actions::Sender sender);
  // A job is running or waiting.
  bool busy() const;

 private:
  LatestJob job_;
};

// Whether any background job of the process still runs.
bool diff_jobs_running();

}  // namespace tui::app
