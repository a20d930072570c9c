#include "diff/text/move_reconciliation.h"

#include <absl/container/flat_hash_map.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>

#include "diff/text/position.h"

namespace diff::text {

using render_options::RangeMatch;
using render_options::TextOperation;
using text_range::TextRange;

namespace {

using RangeKey = std::array<std::size_t, 4>;

RangeKey key_of(const TextRange& r) { return {r.start_line, r.start_column, r.end_line, r.end_column}; }

bool non_empty(const TextRange& r) { return start_of(r) != end_of(r); }

// First entry with each non-empty source range.
absl::flat_hash_map<RangeKey, std::size_t> source_index(const std::vector<RangeMatch>& list) {
  absl::flat_hash_map<RangeKey, std::size_t> index;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (non_empty(list[i].source)) index.try_emplace(key_of(list[i].source), i);
  }
  return index;
}

bool inside(const TextRange& inner, const TextRange& outer) {
  return start_of(outer) <= start_of(inner) && end_of(inner) <= end_of(outer);
}

struct MoveRecord {
  std::size_t index;
  std::optional<std::size_t> counterpart;
};

std::vector<MoveRecord> move_records(const std::vector<RangeMatch>& list,
                                     const std::vector<RangeMatch>& other,
                                     const absl::flat_hash_map<RangeKey, std::size_t>& other_index,
                                     bool paint_resized_moves) {
  std::vector<const TextRange*> other_moves;
  if (paint_resized_moves) {
    for (const RangeMatch& e : other) {
      if (e.operation == TextOperation::Move && non_empty(e.source)) other_moves.push_back(&e.source);
    }
  }
  std::vector<MoveRecord> records;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const RangeMatch& m = list[i];
    if (m.operation != TextOperation::Move || !non_empty(m.destination)) continue;
    const TextRange& d = m.destination;
    if (auto it = other_index.find(key_of(d)); it != other_index.end()) {
      if (other[it->second].operation != TextOperation::Move) records.push_back({i, it->second});
      continue;
    }
    const bool resized = std::any_of(other_moves.begin(), other_moves.end(), [&](const TextRange* r) {
      return inside(*r, d) || inside(d, *r);
    });
    if (!resized) records.push_back({i, std::nullopt});
  }
  return records;
}

std::size_t rows_of(const TextRange& r) {
  const std::size_t end = r.end_line + (r.end_column != 0 ? 1 : 0);
  return end > r.start_line + 1 ? end - r.start_line : 1;
}

bool overlap(const TextRange& a, const TextRange& b) {
  return start_of(a) < end_of(b) && start_of(b) < end_of(a);
}

// A side's entries by source start. Entries of one side do not overlap, so
// those meeting a range are the one starting before it and those starting
// inside it.
class SourceOrder {
 public:
  explicit SourceOrder(const std::vector<RangeMatch>& list) {
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (non_empty(list[i].source)) order_.push_back(i);
    }
    std::stable_sort(order_.begin(), order_.end(), [&](std::size_t x, std::size_t y) {
      return start_of(list[x].source) < start_of(list[y].source);
    });
  }

  template <class F>
  void meeting(const std::vector<RangeMatch>& list, const TextRange& range, F&& visit) const {
    auto at = std::lower_bound(order_.begin(), order_.end(), start_of(range), [&](std::size_t i, Position p) {
      return start_of(list[i].source) < p;
    });
    if (at != order_.begin()) --at;
    for (; at != order_.end() && start_of(list[*at].source) < end_of(range); ++at) {
      if (overlap(list[*at].source, range)) visit(*at);
    }
  }

 private:
  std::vector<std::size_t> order_;
};

// Pulls Identical entries inside each move's destination into the move;
// true when some move's destination meets a move there afterwards.
bool pull_counterparts(const RangeMatch& m, std::vector<RangeMatch>& other, const SourceOrder& order,
                       bool pull) {
  bool met = false;
  order.meeting(other, m.destination, [&](std::size_t i) {
    RangeMatch& e = other[i];
    if (pull && e.operation == TextOperation::Identical && inside(e.source, m.destination)) {
      e.operation = TextOperation::Move;
    }
    met = met || e.operation == TextOperation::Move;
  });
  return met;
}

}  // namespace

void close_moves(std::vector<RangeMatch>& before, std::vector<RangeMatch>& after) {
  const SourceOrder before_order(before), after_order(after);
  auto sweep = [&](std::vector<RangeMatch>& side, std::vector<RangeMatch>& other, const SourceOrder& order,
                   bool pull) {
    bool changed = false;
    for (RangeMatch& m : side) {
      if (m.operation != TextOperation::Move || !non_empty(m.destination)) continue;
      if (!pull_counterparts(m, other, order, pull)) {
        m.operation = TextOperation::Identical;
        changed = true;
      }
    }
    return changed;
  };
  sweep(before, after, after_order, true);
  sweep(after, before, before_order, true);
  // Each round only shows moves in place, so it ends. Both sides are swept
  // every round.
  for (bool changed = true; changed;) {
    const bool before_changed = sweep(before, after, after_order, false);
    changed = sweep(after, before, before_order, false) || before_changed;
  }
}

void reconcile_moves(std::vector<RangeMatch>& before, std::vector<RangeMatch>& after,
                     bool paint_resized_moves) {
  const auto before_index = source_index(before);
  const auto after_index = source_index(after);
  const auto before_records = move_records(before, after, after_index, paint_resized_moves);
  const auto after_records = move_records(after, before, before_index, paint_resized_moves);
  std::size_t rows_before = 0, rows_after = 0;
  for (const MoveRecord& r : before_records) rows_before += rows_of(before[r.index].source);
  for (const MoveRecord& r : after_records) rows_after += rows_of(after[r.index].source);

  // The side with more unexplained moved rows shows them in place; the
  // other side's unexplained moves are mirrored onto it.
  auto demote = [](std::vector<RangeMatch>& side, const std::vector<MoveRecord>& side_records,
                   const std::vector<MoveRecord>& mirror_records) {
    for (const MoveRecord& r : side_records) side[r.index].operation = TextOperation::Identical;
    for (const MoveRecord& r : mirror_records) {
      if (r.counterpart) side[*r.counterpart].operation = TextOperation::Move;
    }
  };
  if (rows_before > rows_after) {
    demote(before, before_records, after_records);
  } else {
    demote(after, after_records, before_records);
  }
}

std::vector<RangeMatch> merge_ranges(const std::vector<RangeMatch>& list,
                                     const std::vector<RangeMatch>& other) {
  auto marker = [](const RangeMatch& insert) {
    return RangeMatch{insert.destination, insert.source, TextOperation::Delete};
  };
  // The walk in step: the other list's inserts at the cursor go in before
  // each entry of this list, the cursor moving one entry per entry.
  std::vector<RangeMatch> merged;
  merged.reserve(list.size());
  std::size_t j = 0;
  std::size_t markers = 0;
  for (const RangeMatch& entry : list) {
    while (j < other.size() && other[j].operation == TextOperation::Insert) {
      merged.push_back(marker(other[j++]));
      ++markers;
    }
    merged.push_back(entry);
    ++j;
  }
  const std::size_t inserts = static_cast<std::size_t>(std::count_if(
      other.begin(), other.end(), [](const RangeMatch& e) { return e.operation == TextOperation::Insert; }));
  const bool in_order = std::is_sorted(merged.begin(), merged.end(), [](const RangeMatch& a, const RangeMatch& b) {
    return start_of(a.source) < start_of(b.source);
  });
  if (markers == inserts && in_order) return merged;

  // The cursor walk dropped markers (inserts it never reached) or put them
  // out of place: every marker goes by position instead, this list's own
  // order kept. A marker goes before an entry that starts where it stands.
  std::vector<RangeMatch> placed;
  for (const RangeMatch& e : other) {
    if (e.operation == TextOperation::Insert) placed.push_back(marker(e));
  }
  std::stable_sort(placed.begin(), placed.end(), [](const RangeMatch& a, const RangeMatch& b) {
    return start_of(a.source) < start_of(b.source);
  });
  std::vector<RangeMatch> out;
  out.reserve(list.size() + placed.size());
  std::size_t next = 0;
  for (const RangeMatch& entry : list) {
    while (next < placed.size() && start_of(placed[next].source) <= start_of(entry.source)) {
      out.push_back(placed[next++]);
    }
    out.push_back(entry);
  }
  out.insert(out.end(), placed.begin() + static_cast<std::ptrdiff_t>(next), placed.end());
  return out;
}

}  // namespace diff::text
