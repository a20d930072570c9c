// Colouring both panels again after the syntax switch or the syntax theme
// changed: a big file takes seconds, so it runs on a job thread and the
// result comes back as a Recoloured action. Only the newest waiting request
// is kept; a result made for texts or settings the panels no longer show is
// dropped when it arrives.
#pragma once

#include <string>

#include "tui/actions/channel.h"
#include "tui/app/latest_job.h"
#include "tui/widgets/code_viewer/highlight.h"

namespace tui::app {

struct RecolourRequest {
  std::string before_path;
  std::string before_text;
  std::string after_path;
  std::string after_text;
  widgets::code_viewer::HighlightSettings settings;
};

// Both texts coloured, internal failures contained; none when either side
// failed.
widgets::code_viewer::HighlightPair run_recolour(const RecolourRequest& request);

class RecolourJobs {
 public:
  RecolourJobs();
  // Fails, running nothing, when the job thread cannot be started.
  common::Result<void> submit(RecolourRequest request, actions::Sender sender);
  bool busy() const;

 private:
  LatestJob job_;
};

}  // namespace tui::app
