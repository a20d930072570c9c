// Readable test failure output for painted ranges.
#pragma once

#include <ostream>

#include "diff/text/range_match.h"

namespace diff::text_range {

// GoogleTest finds PrintTo by argument-dependent lookup, so this overload has to stand in the
// namespace of TextRange.
inline void PrintTo(const TextRange& r, std::ostream* os) {
  *os << "(" << r.start_line << "," << r.start_column << ")-(" << r.end_line << "," << r.end_column
      << ")";
}

}  // namespace diff::text_range

namespace diff::text::render_options {

// An entry reads like "Update (0,4)-(0,5) -> (0,4)-(0,5)", with the source first.
inline void PrintTo(const RangeMatch& m, std::ostream* os) {
  *os << operation_name(m.operation) << " ";
  text_range::PrintTo(m.source, os);
  *os << " -> ";
  text_range::PrintTo(m.destination, os);
}

inline void PrintTo(TextOperation op, std::ostream* os) { *os << operation_name(op); }

}  // namespace diff::text::render_options
