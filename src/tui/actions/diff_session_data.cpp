#include "tui/actions/diff_session_data.h"

#include <fmt/format.h>

#include <ostream>
#include <span>

namespace tui::actions {

namespace {

using diff::text::render_options::RangeMatch;

std::string ranges(std::span<const RangeMatch> list) {
  std::string out = "[";
  for (const RangeMatch& m : list) {
    if (out.size() > 1) out += ", ";
    const auto& s = m.source;
    const auto& d = m.destination;
    fmt::format_to(std::back_inserter(out),
                   "RangeMatch {{ source: {}:{}-{}:{}, destination: {}:{}-{}:{}, operation: {} }}",
                   s.start_line, s.start_column, s.end_line, s.end_column, d.start_line,
                   d.start_column, d.end_line, d.end_column,
                   diff::text::render_options::operation_name(m.operation));
  }
  return out + "]";
}

}  // namespace

std::string debug_string(const DiffSessionData& data) {
  return fmt::format(
      "DiffSessionData {{ before_path: {:?}, after_path: {:?}, before_contents: {:?}, "
      "after_contents: {:?}, before_ranges: {}, after_ranges: {}, comment_only: {}, "
      "plain_text_fallback: {} }}",
      data.before_path, data.after_path, data.before_contents, data.after_contents,
      ranges(data.before_ranges), ranges(data.after_ranges), data.comment_only,
      data.plain_text_fallback);
}

void PrintTo(const DiffSessionData& data, std::ostream* os) { *os << debug_string(data); }

}  // namespace tui::actions
