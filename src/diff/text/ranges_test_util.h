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

#include "diff/diff.h"
#include "diff/hash_tree_matching.h"
#include "diff/pass_harness.h"
#include "diff/solve_hash_descent.h"
#include "diff/text/plain_ranges.h"
#include "diff/text/render_options.h"

namespace diff::text::testing {

inline TSNode node_of(const PassHarness& h, NodeId id) { return *h.cache().get_in_any(id); }

// Identical-subtree matching by hash and the hash descent, as the pipeline
// runs them first.
inline void match_by_hash(PassHarness& h) {
  h.run([](StepContext& s) {
    hash_tree_matching::ShiftMap shifts;
    hash_tree_matching::solve_with_hash_map(
        s.before, s.after, s.cache, s.diff, s.before_meta.node_unordered_hash,
        s.after_meta.nodes_by_unordered_hash, MappingOrigin::Tag::HashMatch,
        MappingOrigin::Tag::IdenticalDescendants, shifts,
        hash_tree_matching::NodeSelectionConfig{}.to_node_list_selector());
    solve_hash_descent::solve(s.before, s.after, s.cache, s.diff, shifts);
  });
}

// Everything still undecided recorded as deleted or inserted.
inline void settle(PassHarness& h) { h.run("unresolved nodes"); }

inline TextDiff paint(const PassHarness& h, const render_options::RenderOptions& options = {}) {
  return plain_ranges(h.before(), h.after(), h.diff(), h.cache(), options);
}

}  // namespace diff::text::testing
