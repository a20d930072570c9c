// The kind of change a finished diff amounts to, as its summary names it.
#pragma once

#include <optional>

#include "diff/text/summary.h"
#include "tui/actions/diff_session_data.h"
#include "tui/headless/painted_ranges.h"

namespace tui::headless {

// Judged on the texts as read where `originals` holds them: the display-safe
// contents show control characters alike (as spaces, or all as one mark), so
// they alone would call a change in one none, or white space only.
std::optional<diff::text::summary::DiffSummary> summary_kind(const actions::DiffSessionData& data,
                                                             const OriginalTexts* originals = nullptr);

}  // namespace tui::headless
