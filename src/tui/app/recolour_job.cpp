/*
 * Colours both texts on a job thread and sends the pair back as an action. A failure becomes a
 * null pair, which is never sent.
 */
#include "tui/app/recolour_job.h"

#include <utility>

#include "tui/panic_guard.h"

namespace tui::app {

widgets::code_viewer::HighlightPair run_recolour(const RecolourRequest& request) {
  widgets::code_viewer::HighlightPair pair;
  panic_guard::Running guard;
  ++panic_guard::HERE;
  try {
    pair = widgets::code_viewer::highlight_sides({request.before_path, request.before_text, request.settings},
                                                 {request.after_path, request.after_text, request.settings});
  } catch (...) {
    // The panels keep the colours they have.
    pair = nullptr;
  }
  if (panic_guard::HERE > 0) --panic_guard::HERE;
  return pair;
}

RecolourJobs::RecolourJobs() : job_("veltrane-colour") {}

common::Result<void> RecolourJobs::submit(RecolourRequest request, actions::Sender sender) {
  // The request and sender move into the closure because it can run after submit has returned,
  // when the caller's own objects may be gone.
  return job_.submit([request = std::move(request), sender = std::move(sender)] {
    auto pair = run_recolour(request);
    if (pair) (void)sender.send(actions::Recoloured{std::move(pair)});
  });
}

bool RecolourJobs::busy() const { return job_.busy(); }

}  // namespace tui::app
