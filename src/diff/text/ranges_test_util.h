// Painted ranges as readable lines for the range tests, and the pairings
// that seed them through a PassHarness.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "diff/diff.h"
#include "testing/pass_harness.h"
#include "diff/text/node_class.h"
#include "diff/text/plain_ranges.h"
#include "diff/text/range_match.h"
#include "diff/text/range_match_test_printers.h"
#include "diff/text/render_options.h"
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

inline TSNode node_of(const PassHarness& h, NodeId id) { return *h.cache().get_in_any(id); }

// The pipeline's first steps: identical-subtree matching by hash and the
// hash descent.
inline void match_by_hash(PassHarness& h) {
  h.run("hash matching");
  h.run("hash descent");
}

inline std::string_view node_text(const code::Code& code, TSNode node) {
  return std::string_view(code.text).substr(ts_node_start_byte(node),
                                            ts_node_end_byte(node) - ts_node_start_byte(node));
}

// A plain top-down pairing of what is still undecided below two nodes:
// equal subtrees pair whole, leaves of one kind become updates, and the
// children of changed containers align by kind. It stands in for the tree
// edit distance stage, so that range tests see renames and edited bodies.
inline void align(PassHarness& h, TSNode b, TSNode a) {
  const NodeId bid = code::node_id(b), aid = code::node_id(a);
  if (h.diff().before_to_after.contains(bid) || h.diff().after_to_before.contains(aid)) return;
  const std::string_view bkind = ts_node_type(b), akind = ts_node_type(a);
  if (bkind == akind && node_text(h.before(), b) == node_text(h.after(), a)) {
    h.pair_identical(bid, aid);
    return;
  }
  const bool leaves = ts_node_child_count(b) == 0 && ts_node_child_count(a) == 0;
  h.diff().add_mapping(bid, aid,
                       {MappingOrigin::Tag::ResolveForest, 1,
                        leaves ? MappingKind::Update : MappingKind::Match});
  auto open = [&](TSNode n, const DirectionMap& decided) {
    std::vector<TSNode> out;
    for (TSNode c : children_of(n)) {
      if (!decided.contains(code::node_id(c))) out.push_back(c);
    }
    return out;
  };
  const std::vector<TSNode> cb = open(b, h.diff().before_to_after);
  const std::vector<TSNode> ca = open(a, h.diff().after_to_before);
  // Longest common subsequence of the children's kinds.
  std::vector<std::vector<std::size_t>> lcs(cb.size() + 1, std::vector<std::size_t>(ca.size() + 1));
  for (std::size_t i = cb.size(); i-- > 0;) {
    for (std::size_t j = ca.size(); j-- > 0;) {
      lcs[i][j] = std::string_view(ts_node_type(cb[i])) == ts_node_type(ca[j])
                      ? lcs[i + 1][j + 1] + 1
                      : std::max(lcs[i + 1][j], lcs[i][j + 1]);
    }
  }
  for (std::size_t i = 0, j = 0; i < cb.size() && j < ca.size();) {
    if (std::string_view(ts_node_type(cb[i])) == ts_node_type(ca[j])) {
      align(h, cb[i++], ca[j++]);
    } else if (lcs[i + 1][j] >= lcs[i][j + 1]) {
      ++i;
    } else {
      ++j;
    }
  }
}

// Hash matching, then the stand-in above from the roots, then the sweep.
inline void match_all(PassHarness& h) {
  match_by_hash(h);
  align(h, h.before().tree.root_node(), h.after().tree.root_node());
  h.run("unresolved nodes");
}

// Everything still undecided recorded as deleted or inserted.
inline void settle(PassHarness& h) { h.run("unresolved nodes"); }

inline TextDiff paint(const PassHarness& h, const render_options::RenderOptions& options = {}) {
  return plain_ranges(h.before(), h.after(), h.diff(), h.cache(), options);
}

}  // namespace diff::text::testing
