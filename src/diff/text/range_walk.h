// Paints one side of a syntax-tree diff: visits that side's tree with an
// explicit work stack (trees of any depth, no deep calls), asks the mapping
// how each node fared, and turns it into painted ranges.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include <tree_sitter/api.h>

#include "code/code.h"
#include "code/node_id.h"
#include "diff/ast_diff.h"
#include "diff/node_cache.h"
#include "diff/text/node_class.h"
#include "diff/text/position.h"
#include "diff/text/range_match.h"
#include "diff/text/render_options.h"
#include "diff/text_range.h"

namespace diff::text {

// String node id -> the ranges its embedded layer paints, in file
// coordinates. Only looked up, never iterated.
using LayerRanges = code::NodeMap<std::vector<render_options::RangeMatch>>;

// Two rows compared character by character; shared so that a repeated
// question about the same rows costs nothing.
struct RowPair {
  std::optional<std::vector<char32_t>> walked;  // absent: no such row
  std::optional<std::vector<char32_t>> other;
  std::size_t walked_row = 0;
  std::size_t other_row = 0;
  // Byte offset of each character, so that a column's character index is
  // a search rather than a scan of the row for every node on it.
  std::vector<std::size_t> walked_starts;
  std::vector<std::size_t> other_starts;
  std::size_t prefix = 0;  // equal leading characters
  std::size_t suffix = 0;  // equal trailing characters, at most the shorter row
  std::size_t byte_prefix = 0;  // equal leading bytes
  std::size_t leading_white_space = 0;  // bytes, the larger of the two rows'
  bool walked_present = false;
  bool other_present = false;
};

struct Step {
  struct Visit {
    TSNode node;
  };
  struct UpdateGap {
    Gap walked;
    Gap other;
    std::string_view kind;
  };
  struct PaintGap {
    render_options::TextOperation operation;
    Gap stretch;
  };
  std::variant<Visit, UpdateGap, PaintGap> step;
};

struct RangeWalk {
  std::vector<std::size_t> walked_row_lengths;
  std::vector<std::size_t> other_row_lengths;
  text_range::SourceText walked_text;
  text_range::SourceText other_text;
  std::vector<render_options::RangeMatch> out;
  // Neighbouring ranges of one operation grow here before they are written.
  render_options::RangeMatch pending;
  const code::Code& walked;
  const code::Code& other;
  const ASTDiff& diff;
  const NodeCache& cache;
  const LayerRanges& layer_ranges;
  code::NodeSet moved_nodes;
  // This side's nodes whose order among their siblings changed; null for
  // none. Everything inside one is painted moved, its edits as edits.
  const code::NodeSet* reordered = nullptr;
  // The walk is inside a reordered node until this byte; the in-place
  // partner range is kept aside meanwhile, so that what follows the moved
  // node is judged against what preceded it.
  std::size_t moved_until = 0;
  bool in_moved = false;
  text_range::TextRange partner_outside_move;
  // The other side's range of the last node painted in place; ranges
  // without a counterpart take its end as their zero-width destination.
  text_range::TextRange partner_range;
  std::shared_ptr<const RowPair> row_pair_cache;
  render_options::RenderOptions options;
  bool is_before;

  RangeWalk(const code::Code& walked, const code::Code& other, const ASTDiff& diff,
            const NodeCache& cache, bool is_before, const render_options::RenderOptions& options,
            const LayerRanges& layer_ranges);

  // Extends the pending range with a lone range that joins it over
  // whitespace on both sides; writes longer lists out as they are.
  void push(std::vector<render_options::RangeMatch> list);
  // A range over the walked bytes [start, end) from `at`, or nothing when
  // they are blank.
  std::optional<render_options::RangeMatch> gap_range(std::size_t start, std::size_t end,
                                                      Position at,
                                                      render_options::TextOperation operation);
  std::shared_ptr<const RowPair> row_pair(std::size_t walked_row, std::size_t other_row);

  // The node's range in its own text, end normalized.
  text_range::TextRange walked_range(TSNode node) const;
  text_range::TextRange other_range(TSNode node) const;
  text_range::TextRange zero_width_destination() { return zero_width(partner_range); }

  std::vector<render_options::RangeMatch> run();

 private:
  void flush_pending();
  // Leaves the reordered node the walk is in when `byte` lies past it.
  void leave_moved(std::size_t byte);
  void visit(TSNode node, std::vector<Step>& stack);
  void leaf_update(std::string_view kind, std::string_view a, Position a_start,
                   std::string_view b, Position b_start, const text_range::TextRange& source);
};

std::vector<render_options::RangeMatch> walk_ranges(const code::Code& walked,
                                                    const code::Code& other, const ASTDiff& diff,
                                                    const NodeCache& cache, bool is_before,
                                                    const render_options::RenderOptions& options,
                                                    const LayerRanges& layer_ranges,
                                                    const code::NodeSet* reordered = nullptr);

}  // namespace diff::text
