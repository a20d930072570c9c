/*
 * Paints one side of a compared pair by walking its syntax tree in source order and turning
 * classified nodes into ranges that point at their counterparts in the other text. An explicit
 * stack holds the nodes still to visit and the stretches between children still to paint: run
 * takes steps from it and visit adds them. Ranges pass through push, which holds the latest one
 * back in pending so that a neighbour can extend it. The walk also carries the current partner
 * range and the end of the moved subtree it is in, and both rely on steps being taken in byte
 * order.
 */
#include "diff/text/range_walk.h"

#include <absl/container/flat_hash_map.h>

#include <algorithm>
#include <utility>

#include "common/utf8.h"
#include "diff/nodes.h"
#include "diff/text/chars.h"
#include "diff/text/edit_spacing.h"
#include "diff/text/summary.h"

namespace diff::text {

using common::is_all_white_space;
using render_options::RangeMatch;
using render_options::TextOperation;
using text_range::TextRange;

namespace {

// Describes the reset state of pending. The operation is part of the test, so a real entry whose
// ranges are both at the origin is not taken for an empty one.
bool is_empty(const RangeMatch& m) {
  return m.source == TextRange{} && m.destination == TextRange{} &&
         m.operation == TextOperation::NotYetSet;
}

// A node's text for a leaf update; text that is not valid UTF-8 counts as
// empty.
std::string_view valid_text(std::string_view text) {
  return common::is_valid_utf8(text) ? text : std::string_view{};
}

// The stretch without its leading and trailing whitespace; nothing when
// that leaves it empty.
std::optional<Gap> trimmed(const Gap& g, std::string_view text) {
  std::string_view bytes = clamped_slice(text, g.start_byte, g.end_byte);
  std::size_t lead = 0;
  while (lead < bytes.size()) {
    const DecodedChar ch = decode_char(bytes, lead);
    if (!is_whitespace(ch.code)) break;
    lead += ch.length;
  }
  const std::string_view rest = trim_end_whitespace(bytes.substr(lead));
  if (rest.empty()) return std::nullopt;
  // The position has to move over the same leading bytes as the offset. A gap "  x " at byte 10,
  // row 0, column 4 becomes byte 12 to 13 at column 6.
  const Position at = advance(g.start(), bytes.substr(0, lead));
  return Gap{at.row, at.column, g.start_byte + lead, g.start_byte + lead + rest.size()};
}

// Accepts a text-like node only when none of its children has children, so painting the children
// whole loses no deeper structure.
bool literal_like(TSNode node, std::string_view kind) {
  if (!is_text_like_kind(kind)) return false;
  for (TSNode child : children_of(node)) {
    if (ts_node_child_count(child) != 0) return false;
  }
  return true;
}

}  // namespace

RangeWalk::RangeWalk(const code::Code& walked, const code::Code& other, const ASTDiff& diff,
                     const NodeCache& cache, bool is_before,
                     const render_options::RenderOptions& options, const LayerRanges& layer_ranges)
    : walked_row_lengths(code::metadata::compute_row_byte_lengths(walked.text)),
      other_row_lengths(code::metadata::compute_row_byte_lengths(other.text)),
      walked_text(walked.text),
      other_text(other.text),
      walked(walked),
      other(other),
      diff(diff),
      cache(cache),
      layer_ranges(layer_ranges),
      options(options),
      is_before(is_before) {}

// An end at the end of its row becomes column 0 of the next row, so an end at column 12 of a
// 12-byte row 3 is given as (4, 0).
TextRange RangeWalk::walked_range(TSNode node) const {
  return range_of(start_position(node), normalize_end(end_position(node), walked_row_lengths));
}

// Needs the other text's row lengths: the same column may end a row in one text and lie inside it
// in the other.
TextRange RangeWalk::other_range(TSNode node) const {
  return range_of(start_position(node), normalize_end(end_position(node), other_row_lengths));
}

// Has to run before anything is appended to out directly, or the held-back range would land after
// text that follows it.
void RangeWalk::flush_pending() {
  if (!is_empty(pending)) out.push_back(pending);
  pending = {};
}

// Only a list of one entry can join its predecessor. A longer list is written out as it is and
// leaves pending empty, so its last entry is not extended either.
void RangeWalk::push(std::vector<RangeMatch> list) {
  if (list.empty()) return;
  if (list.size() == 1) {
    const RangeMatch& r = list.front();
    // Joining over whitespace alone would also join neighbours whose
    // counterparts stand in the reverse order, leaving a destination that
    // ends before it starts: those stay apart.
    if (r.operation == pending.operation && end_of(pending.destination) <= start_of(r.destination) &&
        TextRange::can_extend_with_whitespace(r.source, pending.source, walked_text) &&
        TextRange::can_extend_with_whitespace(r.destination, pending.destination, other_text)) {
      // Only the ends move and the starts stay: (0,0)-(0,3) followed after a blank by (0,4)-(0,7)
      // becomes (0,0)-(0,7).
      pending.source.end_line = r.source.end_line;
      pending.source.end_column = r.source.end_column;
      pending.destination.end_line = r.destination.end_line;
      pending.destination.end_column = r.destination.end_column;
      return;
    }
    flush_pending();
    pending = r;
    return;
  }
  flush_pending();
  out.insert(out.end(), list.begin(), list.end());
}

// The position must be that of the start byte, because the end is found by counting rows and
// columns from it. A stretch of whitespace alone yields no range.
std::optional<RangeMatch> RangeWalk::gap_range(std::size_t start, std::size_t end, Position at,
                                               TextOperation operation) {
  const std::string_view bytes = clamped_slice(walked.text, start, end);
  if (is_all_white_space(bytes)) return std::nullopt;
  return RangeMatch{range_of(at, normalize_end(advance(at, bytes), walked_row_lengths)),
                    zero_width_destination(), operation};
}

// The two slices carry no position of their own, so each is passed on with its start and the row
// lengths of its text. Rewritten nodes, changed own text and changed gaps all end up here.
void RangeWalk::leaf_update(std::string_view kind, std::string_view a, Position a_start,
                            std::string_view b, Position b_start, const TextRange& source) {
  const bool swap = is_renamed_name(kind, a, b);
  const UpdateNarrowing narrow = narrowing(options, kind, a, b);
  push(intra_node_update_ranges(partner_range, source, {a, a_start, walked_row_lengths},
                                {b, b_start, other_row_lengths}, is_before, swap, narrow));
}

// Nothing on the stack marks the end of a moved subtree, so visits and gap steps call this with
// their start byte before painting. The end is exclusive: for a move over bytes 10 to 20, byte 15
// is still inside and byte 20 is out. Leaving restores the partner range saved on entry, undoing
// what the moved nodes set.
void RangeWalk::leave_moved(std::size_t byte) {
  if (!in_moved || byte < moved_until) return;
  in_moved = false;
  partner_range = partner_outside_move;
}

void RangeWalk::visit(TSNode n, std::vector<Step>& stack) {
  const code::NodeId id = code::node_id(n);
  leave_moved(ts_node_start_byte(n));
  if (reordered && reordered->contains(id)) {
    // Saved only on entering the outermost move; a reordered node nested in it would otherwise
    // overwrite the value with a partner from inside the move.
    if (!in_moved) partner_outside_move = partner_range;
    in_moved = true;
    // A nested node may end first: inside a move that reaches byte 40, one ending at 20 must not
    // shorten it.
    moved_until = std::max<std::size_t>(moved_until, ts_node_end_byte(n));
  }
  const auto& other_cache = is_before ? cache.after : cache.before;
  std::vector<TSNode> children = children_of(n);
  auto descend = [&] {
    // The stack gives back the last step first, so the children go on in reverse to be visited in
    // source order.
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back({Step::Visit{*it}});
  };
  // Pushed so that the first is taken next.
  auto then = [&](std::vector<Step> steps) {
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) stack.push_back(std::move(*it));
  };

  // Ranges prepared for this node stand for its whole subtree, so no child is visited. They bypass
  // push and are not joined with their neighbours.
  if (auto layer = layer_ranges.find(id); layer != layer_ranges.end()) {
    flush_pending();
    out.insert(out.end(), layer->second.begin(), layer->second.end());
    // An id of 0 means that the node has no counterpart; the partner range then stays where it
    // was.
    if (auto m = diff.mapping_for_node(id); m && m->first != 0) {
      if (const TSNode* p = other_cache.find(m->first)) {
        partner_range = other_range(*p);
      }
    }
    return;
  }
  auto mapping = diff.mapping_for_node(id);
  // A node without a mapping paints nothing itself, but its descendants may still have one.
  if (!mapping) {
    descend();
    return;
  }
  const auto [partner_id, m] = *mapping;
  const std::string_view kind = ts_node_type(n);
  const NodeClass cls = classify_node(n, partner_id, m.kind, cache, walked.text, other.text);
  using K = NodeClass::Kind;
  switch (cls.kind) {
    case K::Descend:
      descend();
      return;
    case K::Matched: {
      if (!cls.partner) {
        descend();
        return;
      }
      const TextRange s = walked_range(n);
      const TextRange p = other_range(*cls.partner);
      const auto& groups = is_before ? diff.before_group : diff.after_group;
      // Inside a moved subtree a matched node is a Move without asking decide_move, and it becomes
      // the new partner range. As with the other matched nodes that have a partner, one range
      // covers the subtree and the children are not visited.
      if (in_moved) {
        moved_nodes.insert(id);
        partner_range = p;
        push({{s, p, TextOperation::Move}});
        return;
      }
      if (groups.contains(id)) {
        push({{s, p, TextOperation::Move}});
        return;
      }
      push({{s, p, decide_move(*this, n, *cls.partner, s, p, m)}});
      return;
    }
    case K::EdgeLeaf:
      push({{walked_range(n), zero_width_destination(), cls.operation}});
      descend();
      return;
    case K::EdgeInner: {
      // A literal with text of its own is painted here in one go, its children included and
      // whatever their mappings say. Other nodes paint only the text between their children and
      // leave the children to their own visits.
      auto own = own_content_span(n);
      if (literal_like(n, kind) && own &&
          !is_all_white_space(clamped_slice(walked.text, own->start_byte, own->end_byte))) {
        std::vector<RangeMatch> pieces;
        // The cursor and the position always name the same place, once as a byte offset and once
        // as row and column.
        std::size_t cursor = ts_node_start_byte(n);
        Position at = start_position(n);
        for (TSNode child : children) {
          const std::size_t child_start = ts_node_start_byte(child);
          if (cursor < child_start) {
            const std::string_view bytes = clamped_slice(walked.text, cursor, child_start);
            if (!is_all_white_space(bytes)) {
              pieces.push_back({range_of(at, normalize_end(advance(at, bytes), walked_row_lengths)),
                                zero_width_destination(), cls.operation});
            }
          }
          pieces.push_back({walked_range(child), zero_width_destination(), cls.operation});
          cursor = std::max<std::size_t>(cursor, ts_node_end_byte(child));
          // This is the child's raw end. A normalized one could already be on the next row, and
          // counting the text after it from there would put that text one row too low.
          at = end_position(child);
        }
        if (auto last = gap_range(cursor, ts_node_end_byte(n), at, cls.operation)) {
          pieces.push_back(*last);
        }
        push(std::move(pieces));
        return;
      }
      std::vector<Step> steps;
      std::size_t next_child = 0;
      // Gaps are queued between the visits instead of being painted at once, because the subtrees
      // before a gap have to be painted first. With children at bytes 0 and 8 and a stretch at 4,
      // the steps are visit, paint, visit.
      for (const ChildGap& g : gaps_between_children(n)) {
        auto stretch = trimmed(g.gap, walked.text);
        if (!stretch) continue;
        while (next_child < children.size() &&
               ts_node_start_byte(children[next_child]) < stretch->start_byte) {
          steps.push_back({Step::Visit{children[next_child++]}});
        }
        steps.push_back({Step::PaintGap{cls.operation, *stretch}});
      }
      while (next_child < children.size()) steps.push_back({Step::Visit{children[next_child++]}});
      then(std::move(steps));
      return;
    }
    case K::Rewritten: {
      const TextRange s = walked_range(n);
      if (cls.partner) {
        const std::string_view a =
            valid_text(clamped_slice(walked.text, ts_node_start_byte(n), ts_node_end_byte(n)));
        const std::string_view b = valid_text(
            clamped_slice(other.text, ts_node_start_byte(*cls.partner), ts_node_end_byte(*cls.partner)));
        leaf_update(kind, a, start_position(n), b, start_position(*cls.partner), s);
      } else {
        // There is no partner text to compare with, so the whole node is one Update.
        push({{s, zero_width_destination(), TextOperation::Update}});
      }
      descend();
      return;
    }
    case K::OwnTextChanged: {
      // This kind and GapsChanged rely on classify_node having set a partner, which is used
      // without a test.
      auto g = own_content_span(n);
      auto h = own_content_span(*cls.partner);
      // With own text on one side only there is nothing to narrow, so the node is painted whole.
      if (!g || !h) {
        push({{walked_range(n), zero_width_destination(), TextOperation::Update}});
        return;
      }
      const std::string_view a = clamped_slice(walked.text, g->start_byte, g->end_byte);
      const std::string_view b = clamped_slice(other.text, h->start_byte, h->end_byte);
      const TextRange source =
          range_of(g->start(), normalize_end(advance(g->start(), a), walked_row_lengths));
      leaf_update(kind, a, g->start(), b, h->start(), source);
      return;
    }
    case K::GapsChanged: {
      const std::vector<ChildGap> ours = gaps_between_children(n);
      const std::vector<ChildGap> theirs = gaps_between_children(*cls.partner);
      // The first partner gap between each pair of neighbours (0: none),
      // so that wide nodes cost one lookup per gap.
      absl::flat_hash_map<code::NodePair, std::size_t> by_neighbours;
      for (std::size_t k = 0; k < theirs.size(); ++k) {
        // try_emplace keeps the first gap when a pair of neighbours occurs again.
        by_neighbours.try_emplace(code::NodePair{theirs[k].left.value_or(0), theirs[k].right.value_or(0)}, k);
      }
      auto partner_of = [&](code::NodeId child) -> std::optional<code::NodeId> {
        auto cm = diff.mapping_for_node(child);
        if (!cm || cm->first == 0) return std::nullopt;
        return cm->first;
      };
      std::vector<Step> steps;
      std::size_t next_child = 0;
      for (const ChildGap& g : ours) {
        std::optional<code::NodeId> left, right;
        // A gap is found on the other side through the partners of its neighbours, so a neighbour
        // without one rules it out. A gap between nodes 7 and 9 with partners 17 and 19 looks for
        // (17, 19). At the edge of the node the missing neighbour stays 0 and meets the partner's
        // edge gap.
        if (g.left && !(left = partner_of(*g.left))) continue;
        if (g.right && !(right = partner_of(*g.right))) continue;
        auto found = by_neighbours.find(code::NodePair{left.value_or(0), right.value_or(0)});
        if (found == by_neighbours.end()) continue;
        const ChildGap* h = &theirs[found->second];
        const std::string_view a = clamped_slice(walked.text, g.gap.start_byte, g.gap.end_byte);
        const std::string_view b = clamped_slice(other.text, h->gap.start_byte, h->gap.end_byte);
        // A difference in whitespace alone is not painted.
        if (summary::whitespace_stripped_equal(a, b)) continue;
        while (next_child < children.size() &&
               ts_node_start_byte(children[next_child]) < g.gap.start_byte) {
          steps.push_back({Step::Visit{children[next_child++]}});
        }
        steps.push_back({Step::UpdateGap{g.gap, h->gap, kind}});
      }
      while (next_child < children.size()) steps.push_back({Step::Visit{children[next_child++]}});
      then(std::move(steps));
      return;
    }
  }
}

std::vector<RangeMatch> RangeWalk::run() {
  const bool walked_tree = static_cast<bool>(walked.tree);
  const bool other_tree = static_cast<bool>(other.tree);
  // Without two trees there is nothing to walk: the one that exists is given as a single range
  // over its root, and with neither the list is empty.
  if (!walked_tree || !other_tree) {
    if (walked_tree) {
      out.push_back({walked_range(walked.tree.root_node()), {}, TextOperation::Delete});
    } else if (other_tree) {
      out.push_back({{}, other_range(other.tree.root_node()), TextOperation::Insert});
    }
    return std::move(out);
  }
  std::vector<Step> stack;
  stack.push_back({Step::Visit{walked.tree.root_node()}});
  while (!stack.empty()) {
    Step step = std::move(stack.back());
    stack.pop_back();
    if (auto* v = std::get_if<Step::Visit>(&step.step)) {
      visit(v->node, stack);
    } else if (auto* u = std::get_if<Step::UpdateGap>(&step.step)) {
      // A gap can lie behind a moved child with no visit in between, so the end of the move has to
      // be checked here too.
      leave_moved(u->walked.start_byte);
      const std::string_view a = clamped_slice(walked.text, u->walked.start_byte, u->walked.end_byte);
      const std::string_view b = clamped_slice(other.text, u->other.start_byte, u->other.end_byte);
      const TextRange source = range_of(u->walked.start(),
                                        normalize_end(advance(u->walked.start(), a), walked_row_lengths));
      leaf_update(u->kind, a, u->walked.start(), b, u->other.start(), source);
    } else if (auto* g = std::get_if<Step::PaintGap>(&step.step)) {
      leave_moved(g->stretch.start_byte);
      if (auto r = gap_range(g->stretch.start_byte, g->stretch.end_byte, g->stretch.start(),
                             g->operation)) {
        push({*r});
      }
    }
  }
  // The last range is still held back and would be lost without this.
  flush_pending();
  // The list is moved out of the walk, so a RangeWalk object serves for one run.
  return std::move(out);
}

std::vector<RangeMatch> walk_ranges(const code::Code& walked, const code::Code& other,
                                    const ASTDiff& diff, const NodeCache& cache, bool is_before,
                                    const render_options::RenderOptions& options,
                                    const LayerRanges& layer_ranges,
                                    const code::NodeSet* reordered) {
  RangeWalk walk(walked, other, diff, cache, is_before, options, layer_ranges);
  // Has to be set before run. With a null pointer, visit never enters a moved subtree.
  walk.reordered = reordered;
  return walk.run();
}

}  // namespace diff::text
