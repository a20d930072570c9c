// Readable test failure output for painted ranges.
#pragma once

#include <ostream>

#include "diff/text/range_match.h"

namespace diff::text::render_options {

inline void PrintTo(const RangeMatch& m, std::ostream* os) {
  *os << operation_name(m.operation) << " (" << m.source.start_line << "," << m.source.start_column
      << ")-(" << m.source.end_line << "," << m.source.end_column << ") -> ("
      << m.destination.start_line << "," << m.destination.start_column << ")-("
      << m.destination.end_line << "," << m.destination.end_column << ")";
}

}  // namespace diff::text::render_options
