// Painted ranges as readable lines for the range tests.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "diff/text/range_match.h"
#include "diff/text/range_match_test_printers.h"
#include "diff/text_range.h"

namespace diff::text::testing {

using render_options::RangeMatch;
using render_options::TextOperation;
using text_range::TextRange;

inline std::string escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') {
      out += "\\n";
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else {
      out += c;
    }
  }
  return out;
}

// The text a range covers, clamped to the text as painters do.
inline std::string_view covered(const TextRange& range, std::string_view text) {
  const text_range::SourceText source(text);
  const TextRange r = render_options::clamp_to_text(range, source);
  const std::size_t from = *source.offset_of(r.start_line, r.start_column);
  const std::size_t to = *source.offset_of(r.end_line, r.end_column);
  return text.substr(from, to - from);
}

inline std::string position(const TextRange& r) {
  return fmt::format("{}:{}-{}:{}", r.start_line, r.start_column, r.end_line, r.end_column);
}

// "<operation> <range> "<text>" -> <destination>", one line per entry.
inline std::string dump(const std::vector<RangeMatch>& list, std::string_view text) {
  std::string out;
  for (const RangeMatch& m : list) {
    out += fmt::format("{} {} \"{}\" -> {}\n", render_options::operation_name(m.operation),
                       position(m.source), escaped(covered(m.source, text)),
                       position(m.destination));
  }
  return out;
}

inline RangeMatch entry(TextOperation op, TextRange source, TextRange destination = {}) {
  return {source, destination, op};
}

}  // namespace diff::text::testing
