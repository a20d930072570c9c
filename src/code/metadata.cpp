/*
 * Turns a parsed tree and its text into tables keyed by node id: hashes, similarity sketches,
 * sizes, parents, depths and leaf texts. The tree is first flattened into preorder records; a
 * sweep from last to first then derives each node's values from its children's; five tasks finally
 * fill separate members of one ASTMetadata over a shared index. Large trees are cut into runs of
 * sibling subtrees for workers, which write to disjoint positions and to one sketch buffer per
 * run, so they need no locks.
 */
#include "code/metadata.h"

#include <algorithm>
#include <optional>
#include <span>
#include <thread>

#include <fmt/format.h>

#include "code/code.h"
#include "code/hash.h"
#include "common/slice.h"
#include "common/task_pool.h"
#include "common/utf8.h"
#include "diff/nodes.h"

namespace code {

// Packs the sketches end to end, with ends_[i] marking where sketch i stops. Counts 2, 0 and 3
// give ends 2, 2 and 5.
SketchTable::SketchTable(std::shared_ptr<const NodeIndex> index,
                         std::span<const similarity::SimilaritySketch> sketches)
    : index_(std::move(index)) {
  common::check(index_ && index_->size() == sketches.size(), "sketch table does not fit its index");
  std::size_t total = 0;
  for (const auto& sketch : sketches) total += sketch.count;
  values_.reserve(total);
  ends_.reserve(sketches.size());
  for (const auto& sketch : sketches) {
    values_.insert(values_.end(), sketch.values.begin(), sketch.values.begin() + sketch.count);
    ends_.push_back(static_cast<std::uint32_t>(values_.size()));
  }
}

// Takes values already packed. Just the last end is checked against them, so the caller must
// supply ends that do not decrease.
SketchTable::SketchTable(std::shared_ptr<const NodeIndex> index, std::vector<std::uint32_t> ends,
                         std::vector<std::uint64_t> values)
    : index_(std::move(index)), ends_(std::move(ends)), values_(std::move(values)) {
  common::check(index_ && index_->size() == ends_.size() && (ends_.empty() || ends_.back() == values_.size()),
                "sketch table does not fit its index");
}

similarity::SimilaritySketch SketchTable::at(NodeId id) const {
  auto sketch = get(id);
  // An id outside the table is treated as a caller's error; use get() where the id may be absent.
  if (!sketch) common::panic("node id not in this tree's sketch table");
  return *sketch;
}

similarity::SimilaritySketch SketchTable::by_preorder(std::uint32_t preorder) const {
  common::check(preorder < ends_.size(), "preorder index outside the sketch table");
  // A sketch begins where the one before it ends. With ends 2, 2 and 5, position 2 reads three
  // values from offset 2, and position 1 is empty.
  const std::uint32_t begin = preorder == 0 ? 0 : ends_[preorder - 1];
  similarity::SimilaritySketch sketch;
  // The count is kept in one byte, so a sketch may hold at most 255 values.
  sketch.count = static_cast<std::uint8_t>(ends_[preorder] - begin);
  std::copy_n(values_.begin() + begin, sketch.count, sketch.values.begin());
  return sketch;
}

}  // namespace code

namespace code::metadata {

namespace {

using hash::MetroHash64;
using similarity::SimilaritySketch;

// What the sweep needs to know of a grammar symbol, computed once each.
struct SymbolFacts {
  // Tells an entry not computed yet from one whose facts are false and zero.
  bool known = false;
  bool commutative = false;
  std::uint64_t token_class = 0;
};

// Remembers facts by symbol, so the string comparisons run once for each symbol met. get() writes
// to the table without a lock, so each run has its own cache. The returned reference holds until a
// later get() makes the table grow.
class SymbolCache {
 public:
  SymbolCache(const TSLanguage* grammar, Language language)
      : language_(language), facts_(grammar ? ts_language_symbol_count(grammar) : 0) {}

  const SymbolFacts& get(std::uint16_t symbol, std::string_view kind) {
    // tree-sitter gives error nodes symbol 65535, which lies beyond the grammar's own count; the
    // table then grows to 65536 entries.
    if (symbol >= facts_.size()) facts_.resize(symbol + 1u);
    SymbolFacts& f = facts_[symbol];
    if (!f.known) {
      f.known = true;
      f.commutative = diff::nodes::is_commutative_container(kind, language_);
      // Family j sets bit j, so a kind listed in several families carries several bits, and the
      // shift requires fewer than 65 families.
      for (std::size_t j = 0; j < diff::nodes::OPERATOR_FAMILIES.size(); ++j)
        for (std::string_view member : diff::nodes::OPERATOR_FAMILIES[j].kinds)
          if (member == kind) f.token_class |= 1ull << j;
      if (diff::nodes::is_identifier_kind(kind)) f.token_class |= kIdentifierBit;
      if (diff::nodes::is_literal_kind(kind)) f.token_class |= kLiteralBit;
    }
    return f;
  }

 private:
  Language language_;
  std::vector<SymbolFacts> facts_;
};

// A half-open byte range of a node's own text. Whether it is blank is worked out once, as several
// hashes ask for it.
struct Run {
  std::uint32_t begin;
  std::uint32_t end;
  bool non_blank;
};

// Everything the calling thread computes before the tasks start.
struct Sweep {
  // Covers symbols, child counts and non-blank text, in source order.
  std::vector<std::uint64_t> node_hash;
  // Covers symbols and child counts without text, so a renamed variable leaves it unchanged.
  std::vector<std::uint64_t> shape_hash;
  // Like node_hash, but the order of children inside commutative containers does not count.
  std::vector<std::uint64_t> unordered_hash;
  std::vector<std::uint64_t> unordered_shape_hash;
  // Each node's sketch as (values, run, offset) in the values of the run
  // that swept it: one buffer per run, so runs append without a lock.
  std::vector<std::uint64_t> sketch_at;
  std::vector<std::vector<std::uint64_t>> sketch_values;

  // Offset takes bits 0 to 31, run 32 to 47 and count 48 to 63: run 2, offset 10, count 3 pack to
  // 0x000300020000000A. Run and count must stay below 65536 and the offset below 2^32, or the
  // fields overlap.
  static std::uint64_t pack(std::size_t run, std::size_t offset, std::size_t count) {
    return static_cast<std::uint64_t>(offset) | static_cast<std::uint64_t>(run) << 32 |
           static_cast<std::uint64_t>(count) << 48;
  }
  // The view points into a run's buffer and is invalid once that buffer grows.
  std::span<const std::uint64_t> sketch(std::uint32_t pos) const {
    const std::uint64_t at = sketch_at[pos];
    const std::vector<std::uint64_t>& values = sketch_values[(at >> 32) & 0xffff];
    return std::span<const std::uint64_t>(values).subspan(at & 0xffffffff, at >> 48);
  }
  // Zero means no own text: leaves and nodes with blank gaps keep the zero set by resize.
  std::vector<std::uint64_t> own_text_hash;
  std::vector<std::uint32_t> subtree_sizes;
  std::vector<std::uint64_t> token_class;
};

// The own text runs of a node: the gaps around and between its children,
// or the whole range of a leaf.
void own_runs(const NodeRecords& nr, std::uint32_t pos, std::string_view text,
              std::vector<Run>& runs) {
  // Gives one run more than there are children: runs[0] precedes the first child and runs[c + 1]
  // follows child c. A node over 0..10 with children 2..4 and 5..9 has runs 0..2, 4..5 and 9..10.
  // Empty and blank runs stay in the list to keep this numbering.
  runs.clear();
  const NodeRecord& r = nr.records[pos];
  auto add = [&](std::uint32_t begin, std::uint32_t end) {
    runs.push_back({begin, end, common::is_non_blank(common::slice(text, begin, end))});
  };
  auto children = nr.children_of(pos);
  if (children.empty()) {
    add(r.start_byte, r.end_byte);
    return;
  }
  add(r.start_byte, nr.records[children.front()].start_byte);
  for (std::size_t i = 1; i < children.size(); ++i)
    add(nr.records[children[i - 1]].end_byte, nr.records[children[i]].start_byte);
  add(nr.records[children.back()].end_byte, r.end_byte);
}

// Fills the entries of positions [begin, end), last first: each node's
// entries are made of its children's.
void sweep_range(const NodeRecords& nr, std::string_view text, SymbolCache& symbols, Sweep& s,
                 std::uint32_t begin, std::uint32_t end, std::size_t run) {
  const std::size_t n = nr.records.size();
  std::vector<Run> runs;
  std::vector<std::span<const std::uint64_t>> parts;
  std::vector<std::uint64_t>& sketch_values = s.sketch_values[run];
  const auto keep_sketch = [&](std::uint32_t pos, std::span<const std::uint64_t> values) {
    // Packed before the append, while the buffer's size is still the new sketch's offset.
    s.sketch_at[pos] = Sweep::pack(run, sketch_values.size(), values.size());
    sketch_values.insert(sketch_values.end(), values.begin(), values.end());
  };
  // Counts down to begin itself; testing before the decrement keeps the unsigned index from
  // wrapping when begin is 0.
  for (std::size_t i = end; i-- > begin;) {
    const auto pos = static_cast<std::uint32_t>(i);
    const NodeRecord& r = nr.records[pos];
    const SymbolFacts& facts = symbols.get(r.symbol, r.kind);
    s.token_class[pos] = facts.token_class;
    auto children = nr.children_of(pos);
    // A child must come after its parent, or its entries would not be filled yet when they are
    // read below.
    for (std::uint32_t c : children)
      common::check(c > pos && c < n, "child position outside the records");
    own_runs(nr, pos, text, runs);

    // Alternates own text and child hashes in source order. Blank gaps are skipped, so new
    // indentation between children does not alter the hash; white space inside a non-blank run
    // does count.
    auto feed_runs_and = [&](MetroHash64& h, const std::vector<std::uint64_t>& child_hashes) {
      if (runs[0].non_blank) h.update(common::slice(text, runs[0].begin, runs[0].end));
      for (std::size_t c = 0; c < children.size(); ++c) {
        h.write_u64(child_hashes[children[c]]);
        const Run& run = runs[c + 1];
        if (run.non_blank) h.update(common::slice(text, run.begin, run.end));
      }
    };
    // Symbol and child count come first, so nodes of different kinds, or with different numbers of
    // children, hash different bytes even where their text agrees.
    auto start = [&] {
      MetroHash64 h;
      h.write_u16(r.symbol);
      h.write_u64(children.size());
      return h;
    };

    MetroHash64 exact = start();
    feed_runs_and(exact, s.node_hash);
    s.node_hash[pos] = exact.finish();

    MetroHash64 shape = start();
    for (std::uint32_t c : children) shape.write_u64(s.shape_hash[c]);
    s.shape_hash[pos] = shape.finish();

    // Sorted child hashes make two containers with the same members in another order equal. The
    // container's own text is not fed into this hash.
    if (facts.commutative) {
      MetroHash64 unordered = start();
      MetroHash64 unordered_shape = start();
      hash::write_sorted_child_hashes(unordered, children, s.unordered_hash);
      hash::write_sorted_child_hashes(unordered_shape, children, s.unordered_shape_hash);
      s.unordered_hash[pos] = unordered.finish();
      s.unordered_shape_hash[pos] = unordered_shape.finish();
    } else {
      // Outside commutative containers the unordered hashes feed the same
      // bytes as the ordered ones wherever the children's hashes agree, as
      // they do in every leaf: the text is not read and hashed again.
      const auto agree = [&](const std::vector<std::uint64_t>& unordered, const std::vector<std::uint64_t>& ordered) {
        return std::ranges::all_of(children, [&](std::uint32_t c) { return unordered[c] == ordered[c]; });
      };
      if (agree(s.unordered_hash, s.node_hash)) {
        s.unordered_hash[pos] = s.node_hash[pos];
      } else {
        MetroHash64 unordered = start();
        feed_runs_and(unordered, s.unordered_hash);
        s.unordered_hash[pos] = unordered.finish();
      }
      if (agree(s.unordered_shape_hash, s.shape_hash)) {
        s.unordered_shape_hash[pos] = s.shape_hash[pos];
      } else {
        MetroHash64 unordered_shape = start();
        for (std::uint32_t c : children) unordered_shape.write_u64(s.unordered_shape_hash[c]);
        s.unordered_shape_hash[pos] = unordered_shape.finish();
      }
    }

    std::uint32_t size = 1;
    // The node counts itself, so a leaf has size 1 and a parent of two leaves size 3.
    for (std::uint32_t c : children) size += s.subtree_sizes[c];
    s.subtree_sizes[pos] = size;

    if (children.empty()) {
      // A leaf's sketch is one value, its exact hash spread by splitmix64; inner nodes merge their
      // sketches from these.
      const std::uint64_t single = hash::splitmix64(s.node_hash[pos]);
      keep_sketch(pos, std::span(&single, 1));
      continue;
    }
    bool has_own_text = false;
    // Two hashes of the same text: this one includes the symbol and feeds the sketch, while `own`
    // covers text alone, so it can match between nodes of different kinds.
    MetroHash64 token;
    token.write_u16(r.symbol);
    MetroHash64 own;
    for (const Run& run : runs) {
      if (!run.non_blank) continue;
      has_own_text = true;
      std::string_view bytes = common::slice(text, run.begin, run.end);
      token.update(bytes);
      own.update(bytes);
    }
    std::optional<std::uint64_t> token_value;
    if (has_own_text) {
      token_value = hash::splitmix64(token.finish());
      std::uint64_t h = own.finish();
      // Zero is reserved for nodes without own text, so a hash of 0 is stored as 1.
      s.own_text_hash[pos] = h < 2 ? 1 : h;
    }
    parts.clear();
    // A child's sketch may lie in another run's buffer, as for the node just above the parallel
    // runs; the packed run number finds it.
    for (std::uint32_t c : children) parts.push_back(s.sketch(c));
    // Merged before it is kept: keeping may move the run's values.
    const SimilaritySketch merged = similarity::merge_sketches(parts, token_value ? &*token_value : nullptr);
    keep_sketch(pos, merged.used());
  }
}

// Workers of a large tree's sweep, besides the one on the caller.
std::size_t sweep_workers() {
  // hardware_concurrency() may return 0, which the clamp raises to 1. Four threads give 2 workers,
  // and 16 or more give 8.
  return std::clamp<std::size_t>(std::thread::hardware_concurrency() / 2, 1, 8);
}

// Where runs of sibling subtrees begin, as indexes into `starts` (each
// sibling's first position; the last one's subtree ends before `end`): one
// run for each worker and the caller, each about as large.
std::vector<std::size_t> cut_runs(std::span<const std::uint32_t> starts, std::uint32_t end) {
  // `starts` must not be empty: its front is read below and its size bounds the divisor.
  const auto runs = static_cast<std::uint32_t>(std::min<std::size_t>(sweep_workers() + 1, starts.size()));
  const std::uint32_t share = (end - starts.front()) / runs;
  std::vector<std::size_t> cuts;
  // A new run begins once the current one spans a full share. Starts 1, 11, 21, 31 with end 41 and
  // two runs give a share of 20 and cuts at indexes 0 and 2. One very large sibling can leave
  // fewer runs than asked for.
  for (std::size_t i = 0; i < starts.size(); ++i)
    if (cuts.empty() || starts[i] - starts[cuts.back()] >= share) cuts.push_back(i);
  return cuts;
}

Sweep sweep(const NodeRecords& nr, std::string_view text, const TSLanguage* grammar, Language language,
            std::size_t worker_threshold) {
  // Needs at least one record, because position 0 is read below without a test.
  const auto n = static_cast<std::uint32_t>(nr.records.size());
  Sweep s;
  // Sized before the tasks start, so workers write to separate elements and no vector is
  // reallocated under them.
  s.node_hash.resize(n);
  s.shape_hash.resize(n);
  s.unordered_hash.resize(n);
  s.unordered_shape_hash.resize(n);
  s.sketch_at.resize(n);
  s.own_text_hash.resize(n);
  s.subtree_sizes.resize(n);
  s.token_class.resize(n);

  // Subtrees are contiguous in preorder and read nothing outside, so runs
  // of sibling subtrees go to workers; the chain of single children above
  // those siblings, root included, comes last on the caller.
  std::uint32_t top = 0;
  while (nr.children_of(top).size() == 1) top = nr.children_of(top).front();
  const auto siblings = nr.children_of(top);
  std::vector<std::uint32_t> cuts;  // where each worker's run begins
  if (n >= worker_threshold && siblings.size() >= 2) {
    // A child's position is also where its subtree starts, so the children serve as `starts`; the
    // returned indexes are turned back into positions.
    for (std::size_t i : cut_runs(siblings, n)) cuts.push_back(siblings[i]);
  }
  // Small trees, and trees with nothing to split, are swept in one go as run 0.
  if (cuts.size() < 2) {
    s.sketch_values.resize(1);
    SymbolCache symbols(grammar, language);
    sweep_range(nr, text, symbols, s, 0, n, 0);
    return s;
  }
  // The extra buffer belongs to the chain above the siblings, which is swept last as run
  // cuts.size().
  s.sketch_values.resize(cuts.size() + 1);
  std::vector<std::function<void()>> tasks;
  for (std::size_t k = 0; k < cuts.size(); ++k) {
    // The last run ends at n: the nodes above the siblings have one child each, so no other
    // subtree follows.
    const std::uint32_t begin = cuts[k], end = k + 1 < cuts.size() ? cuts[k + 1] : n;
    // begin, end and k are captured by value because they change with each pass of the loop; the
    // rest outlives the tasks.
    tasks.push_back([&, begin, end, k] {
      SymbolCache symbols(grammar, language);
      sweep_range(nr, text, symbols, s, begin, end, k);
    });
  }
  // A threshold of 0 skips the size test, which was already made above.
  run_tasks(tasks, n, 0);
  SymbolCache symbols(grammar, language);
  // Must follow the tasks, since node `top` reads the siblings' finished entries.
  sweep_range(nr, text, symbols, s, 0, top + 1, cuts.size());
  return s;
}

}  // namespace

namespace {

// Fills everything but the child layout, which lay_out_children sets once the child counts are
// known.
NodeRecord record_of(TSNode node, std::optional<std::uint32_t> parent, std::uint32_t depth,
                     std::vector<const char*>& checked_kinds) {
  NodeRecord r;
  r.parent = parent;
  const char* kind = ts_node_type(node);
  std::uint16_t symbol = ts_node_symbol(node);
  if (symbol >= checked_kinds.size()) checked_kinds.resize(symbol + 1u, nullptr);
  // Compares pointers, not text: a kind string is validated when its symbol first shows up, and
  // later nodes with the same pointer skip the check.
  if (checked_kinds[symbol] != kind) {
    common::check(common::is_valid_utf8(kind), "node kind is not valid UTF-8");
    checked_kinds[symbol] = kind;
  }
  r.kind = kind;
  r.id = node_id(node);
  r.start_byte = ts_node_start_byte(node);
  r.end_byte = ts_node_end_byte(node);
  r.depth = depth;
  r.symbol = symbol;
  r.is_named = ts_node_is_named(node);
  return r;
}

// Appends the record of `node` under `parent`, a position in `nr`; returns
// its position.
std::uint32_t add_record(TSNode node, std::optional<std::uint32_t> parent, NodeRecords& nr,
                         std::vector<const char*>& checked_kinds) {
  const std::uint32_t depth = parent ? nr.records[*parent].depth + 1 : 0;
  auto pos = static_cast<std::uint32_t>(nr.records.size());
  // Counted as children arrive; lay_out_children later turns these counts into offsets.
  if (parent) ++nr.records[*parent].child_count;
  // records and nodes grow together, so one position serves both.
  nr.records.push_back(record_of(node, parent, depth, checked_kinds));
  nr.nodes.push_back(node);
  return pos;
}

// Walks `root`'s subtree in preorder. `visit(node, parent)` records a node
// under its parent's position and gives the node's own position, or nothing
// to stop the walk; `root` goes under `root_parent`. False when stopped.
template <class Visit>
bool walk_records(TSNode root, std::optional<std::uint32_t> root_parent, Visit visit) {
  // Runs before the cursor exists, so stopping here leaves nothing to free.
  const std::optional<std::uint32_t> first = visit(root, root_parent);
  if (!first) return false;
  std::vector<std::uint32_t> open{*first};  // ancestors of the cursor's node, and that node
  TSTreeCursor cursor = ts_tree_cursor_new(root);
  bool whole = true;
  for (;;) {
    // After a step down, the top of `open` is the new node's parent, so nothing is popped.
    if (!ts_tree_cursor_goto_first_child(&cursor)) {
      bool done = false;
      // Climbs until an ancestor has a next sibling. With A holding B and D, and B holding C,
      // `open` is A, B, C after C; climbing to B pops C, and moving on to D pops B, so D is
      // recorded under A.
      while (!ts_tree_cursor_goto_next_sibling(&cursor)) {
        // A cursor cannot leave the node it was created on, so failing here means the subtree is
        // finished.
        if (!ts_tree_cursor_goto_parent(&cursor)) {
          done = true;
          break;
        }
        open.pop_back();
      }
      if (done) break;
      open.pop_back();
    }
    const std::optional<std::uint32_t> pos = visit(ts_tree_cursor_current_node(&cursor), open.back());
    if (!pos) {
      whole = false;
      break;
    }
    open.push_back(*pos);
  }
  ts_tree_cursor_delete(&cursor);
  return whole;
}

// Writes the records of `root`'s subtree in preorder at positions `next`
// on, short of `end`, into tables already sized; `root` goes under
// `parent` without being counted there. False when the subtree does not
// fit.
bool place_subtree(TSNode root, std::uint32_t parent, std::uint32_t& next, std::uint32_t end, NodeRecords& nr,
                   std::vector<const char*>& checked_kinds) {
  // The subtree's root is not counted at its parent: several workers share that parent, and
  // counting there would be a data race. The caller sets the number afterwards.
  bool at_root = true;
  using Position = std::optional<std::uint32_t>;
  return walk_records(root, parent, [&](TSNode node, Position under) -> Position {
    // Checked before writing, so an unexpectedly large subtree cannot run into positions that
    // belong to another worker.
    if (next >= end) return std::nullopt;
    nr.records[next] = record_of(node, *under, nr.records[*under].depth + 1, checked_kinds);
    nr.nodes[next] = node;
    if (!at_root) ++nr.records[*under].child_count;
    at_root = false;
    return next++;
  });
}

// Appends the records of `root`'s subtree in preorder, `root` under
// `parent`.
void append_subtree(TSNode root, std::optional<std::uint32_t> parent, NodeRecords& nr,
                    std::vector<const char*>& checked_kinds) {
  // This visitor always gives a position, so the walk cannot stop early and its result is ignored.
  walk_records(root, parent, [&](TSNode node, std::optional<std::uint32_t> under) -> std::optional<std::uint32_t> {
    return add_record(node, under, nr, checked_kinds);
  });
}

// Children of one parent come in order in preorder: lays them out by parent.
void lay_out_children(NodeRecords& nr) {
  // First turns counts into offsets, then reuses child_count as the fill position, which ends at
  // its old value. If node 0 has children 1 and 3, and 1 has child 2, the offsets are 0, 2, 3, 3
  // and the list is 1, 3, 2.
  std::uint32_t offset = 0;
  for (NodeRecord& r : nr.records) {
    r.first_child = offset;
    offset += r.child_count;
    r.child_count = 0;
  }
  nr.children.resize(offset);
  // Starts at 1 because the root has no parent to read.
  for (std::uint32_t pos = 1; pos < nr.records.size(); ++pos) {
    NodeRecord& parent = nr.records[*nr.records[pos].parent];
    nr.children[parent.first_child + parent.child_count++] = pos;
  }
}

// As build_records, with runs of sibling subtrees walked on workers when
// the tree is large: the chain of single children from the root is
// recorded here, each run below it apart, and the runs are appended in
// order, which is the preorder of one walk.
NodeRecords build_records_with(TSNode root, std::size_t worker_threshold) {
  if (ts_node_is_null(root)) return {};
  // tree-sitter counts the node itself too, so this is the number of records to expect.
  const std::uint32_t count = ts_node_descendant_count(root);
  if (count < worker_threshold) return build_records(root);
  NodeRecords nr;
  nr.records.reserve(count);
  nr.nodes.reserve(count);
  std::vector<const char*> checked_kinds;
  std::uint32_t top = add_record(root, std::nullopt, nr, checked_kinds);
  std::vector<TSNode> siblings = children_of(root);
  while (siblings.size() == 1) {
    top = add_record(siblings.front(), top, nr, checked_kinds);
    siblings = children_of(siblings.front());
  }
  // A tree that is one chain down to a leaf has no siblings to share out.
  if (siblings.size() < 2) return build_records(root);

  // Each sibling's subtree takes as many positions as it has descendants;
  // a count that does not hold sends the tree to the one walk.
  std::vector<std::uint32_t> starts;
  std::uint32_t end = static_cast<std::uint32_t>(nr.records.size());
  for (TSNode s : siblings) {
    starts.push_back(end);
    end += ts_node_descendant_count(s);
  }
  if (end != count) return build_records(root);
  const std::vector<std::size_t> cuts = cut_runs(starts, count);  // the first sibling of each run
  // From here on the tables keep their size: the tasks fill fixed positions, and reallocation
  // would invalidate them.
  nr.records.resize(count);
  nr.nodes.resize(count);
  // One char per run, not vector<bool>, whose packed bits could not be written by several threads
  // at once.
  std::vector<char> fits(cuts.size(), 0);
  std::vector<std::function<void()>> tasks;
  for (std::size_t k = 0; k < cuts.size(); ++k) {
    const std::size_t first = cuts[k], last = k + 1 < cuts.size() ? cuts[k + 1] : siblings.size();
    tasks.push_back([&, k, first, last] {
      std::vector<const char*> checked;
      for (std::size_t i = first; i < last; ++i) {
        std::uint32_t next = starts[i];
        const std::uint32_t stop = i + 1 < siblings.size() ? starts[i + 1] : count;
        // The subtree must fill its range exactly. Too many nodes stop the walk, too few leave
        // next short of stop; either way the run's flag stays 0 and the tree is walked again in
        // one piece.
        if (!place_subtree(siblings[i], top, next, stop, nr, checked) || next != stop) return;
      }
      fits[k] = 1;
    });
  }
  run_tasks(tasks, count, 0);
  if (!std::ranges::all_of(fits, [](char f) { return f != 0; })) return build_records(root);
  // The siblings were placed without being counted, and the layout below depends on this number.
  nr.records[top].child_count = static_cast<std::uint32_t>(siblings.size());
  lay_out_children(nr);
  return nr;
}

}  // namespace

NodeRecords build_records(TSNode root) {
  NodeRecords nr;
  if (ts_node_is_null(root)) return nr;
  // Used to reserve space; the tables grow by appending, so the result does not depend on it.
  const std::uint32_t count = ts_node_descendant_count(root);
  nr.records.reserve(count);
  nr.nodes.reserve(count);
  std::vector<const char*> checked_kinds;
  append_subtree(root, std::nullopt, nr, checked_kinds);
  lay_out_children(nr);
  return nr;
}

// Small trees and single tasks run on the caller in order. Otherwise the tasks may overlap, so
// they must not write to the same data.
void run_tasks(std::span<const std::function<void()>> tasks, std::size_t node_count,
               std::size_t worker_threshold) {
  if (node_count < worker_threshold || tasks.size() < 2) {
    for (const auto& task : tasks) task();
    return;
  }
  common::run_tasks(tasks);
}

// Lists the ids of named reference nodes, largest subtree first. subtree_sizes is indexed by
// preorder position.
std::vector<NodeId> discover_reference_nodes(const NodeRecords& nr,
                                             std::span<const std::uint32_t> subtree_sizes,
                                             Language language) {
  std::vector<std::pair<NodeId, std::uint32_t>> found;
  if (nr.records.empty()) return {};
  std::vector<std::uint32_t> stack{0};
  while (!stack.empty()) {
    std::uint32_t pos = stack.back();
    stack.pop_back();
    const NodeRecord& r = nr.records[pos];
    if (r.is_named && diff::nodes::is_reference(r.kind, language))
      found.emplace_back(r.id, subtree_sizes[pos]);
    // Children are pushed first to last and so visited last to first. The stable sort keeps that
    // order for equal sizes: of two equal sibling references, the later comes first.
    for (std::uint32_t c : nr.children_of(pos)) stack.push_back(c);
  }
  std::stable_sort(found.begin(), found.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  std::vector<NodeId> ids;
  ids.reserve(found.size());
  for (const auto& [id, size] : found) ids.push_back(id);
  return ids;
}

ASTMetadata compute_ast_metadata_with(TSNode root, std::string_view text, Language language,
                                      std::size_t worker_threshold) {
  ASTMetadata meta;
  // Set before the early return, so an empty tree still reports its language.
  meta.language = language;
  NodeRecords nr = build_records_with(root, worker_threshold);
  const std::size_t n = nr.records.size();
  if (n == 0) return meta;

  // Each task consumes its own arrays of the sweep.
  Sweep s = sweep(nr, text, ts_node_language(root), language, worker_threshold);

  std::vector<NodeId> ids(n);
  for (std::size_t i = 0; i < n; ++i) ids[i] = nr.records[i].id;
  auto index = std::make_shared<const NodeIndex>(std::move(ids));
  meta.index = index;
  // The nodes can be moved out because the tasks read just the records and the child list.
  meta.nodes = std::make_shared<const NodeTable<TSNode>>(index, std::move(nr.nodes));

  const std::function<void()> tasks[] = {
      [&] {
        hash::record_hashes(index, std::move(s.node_hash), meta.node_hash, meta.nodes_by_hash);
        hash::record_hashes(index, std::move(s.shape_hash), meta.node_shape_hash, meta.nodes_by_shape_hash);
      },
      [&] {
        hash::record_hashes(index, std::move(s.unordered_hash), meta.node_unordered_hash,
                            meta.nodes_by_unordered_hash);
        hash::record_hashes(index, std::move(s.unordered_shape_hash), meta.node_unordered_shape_hash,
                            meta.nodes_by_unordered_shape_hash);
      },
      [&] {
        // Laid out again in preorder, each run's buffer freed once read.
        std::size_t total = 0;
        // Runs store sketches from last to first, so they cannot be joined as they are; the loop
        // below copies them in preorder, and the total spares it reallocations.
        for (const auto& values : s.sketch_values) total += values.size();
        std::vector<std::uint32_t> ends(n);
        std::vector<std::uint64_t> values;
        values.reserve(total);
        for (std::size_t i = 0; i < n; ++i) {
          const auto sketch = s.sketch(static_cast<std::uint32_t>(i));
          values.insert(values.end(), sketch.begin(), sketch.end());
          ends[i] = static_cast<std::uint32_t>(values.size());
        }
        std::vector<std::uint64_t>().swap(s.sketch_at);
        std::vector<std::vector<std::uint64_t>>().swap(s.sketch_values);
        meta.sketches = SketchTable(index, std::move(ends), std::move(values));
      },
      [&] {
        std::vector<WidestDescendant> widest(n);
        std::vector<std::uint32_t> depths(n);
        // The root's parent keeps the id 0 set here.
        std::vector<NodeId> parents(n, 0);
        // Goes backwards so that the children's widest entries are ready.
        for (std::size_t i = n; i-- > 0;) {
          const NodeRecord& r = nr.records[i];
          auto pos = static_cast<std::uint32_t>(i);
          // Starts from the node itself and changes on a strictly larger count, so a tie keeps the
          // node, then the earliest child. A node with 2 children above one with 5 reports the one
          // with 5.
          WidestDescendant best{r.child_count, r.id};
          for (std::uint32_t c : nr.children_of(pos))
            if (widest[c].child_count > best.child_count) best = widest[c];
          widest[i] = best;
          depths[i] = r.depth;
          if (r.parent) parents[i] = nr.records[*r.parent].id;
        }
        // Reads the sizes, so it must run before the next line moves them away.
        meta.reference_nodes = discover_reference_nodes(nr, s.subtree_sizes, language);
        meta.subtree_sizes = NodeTable<std::uint32_t>(index, std::move(s.subtree_sizes));
        meta.widest_descendants = NodeTable<WidestDescendant>(index, std::move(widest));
        meta.depths = NodeTable<std::uint32_t>(index, std::move(depths));
        meta.parents = ParentTable(index, std::move(parents));
      },
      [&] {
        // Uses the same layout as nr.children, so first_child and child_count also select a node's
        // ids here.
        auto child_ids = std::make_shared<std::vector<NodeId>>(nr.children.size());
        for (std::size_t i = 0; i < nr.children.size(); ++i)
          (*child_ids)[i] = nr.records[nr.children[i]].id;
        // Sized up front so the views taken below stay put.
        std::size_t leaf_bytes = 0;
        for (const NodeRecord& r : nr.records)
          if (r.child_count == 0) leaf_bytes += r.end_byte - r.start_byte;
        auto leaf_texts = std::make_shared<std::string>();
        leaf_texts->reserve(leaf_bytes);
        std::vector<ASTNodeMetadata> records(n);
        for (std::size_t i = 0; i < n; ++i) {
          const NodeRecord& r = nr.records[i];
          ASTNodeMetadata& m = records[i];
          m.kind = r.kind;
          m.children = std::span<const NodeId>(*child_ids).subspan(r.first_child, r.child_count);
          m.token_class = s.token_class[i];
          m.own_text_hash = s.own_text_hash[i];
          m.start_byte = r.start_byte;
          m.preorder_index = static_cast<std::uint32_t>(i);
          m.is_named = r.is_named;
          if (r.child_count == 0) {
            std::string_view leaf = common::slice(text, r.start_byte, r.end_byte);
            // A leaf that is not valid UTF-8 keeps an empty text; its hashes still cover its
            // bytes.
            if (common::is_valid_utf8(leaf)) {
              std::size_t at = leaf_texts->size();
              leaf_texts->append(leaf);
              m.text = std::string_view(leaf_texts->data() + at, leaf.size());
            }
          }
        }
        meta.node_metadata = NodeTable<ASTNodeMetadata>(index, std::move(records));
        // The nodes' child spans and text views point into these two shared buffers, so the result
        // keeps them alive. Moving the pointers leaves the contents in place.
        meta.child_ids = std::move(child_ids);
        meta.leaf_texts = std::move(leaf_texts);
      },
  };
  run_tasks(tasks, n, worker_threshold);
  return meta;
}

common::Result<ASTMetadata> compute_ast_metadata(const Code& code) {
  // Code without a tree gives an error here, while a tree without nodes gives empty metadata.
  if (!code.tree) return common::fail("AST must be parsed before computing metadata");
  return compute_ast_metadata_with(code.tree.root_node(), code.text, code.language());
}

MetadataRef metadata_of(const Code& code) {
  // Metadata already stored with the code saves the computation.
  if (code.metadata.ast) return MetadataRef(*code.metadata.ast);
  auto computed = compute_ast_metadata(code);
  // A failure becomes empty metadata, so callers get an object to read without handling an error.
  if (!computed) return MetadataRef(std::make_unique<ASTMetadata>());
  return MetadataRef(std::make_unique<ASTMetadata>(std::move(*computed)));
}

// Lengths are in bytes without the newline: "ab\n\nc" gives 2, 0, 1, and empty text gives a single
// 0.
std::vector<std::size_t> compute_row_byte_lengths(std::string_view text) {
  std::vector<std::size_t> lengths;
  std::size_t start = 0;
  for (;;) {
    std::size_t nl = text.find('\n', start);
    if (nl == std::string_view::npos) {
      lengths.push_back(text.size() - start);
      break;
    }
    lengths.push_back(nl - start);
    start = nl + 1;
  }
  // A final newline ends the last row and does not open another: "a\n" gives 1, not 1 and 0. The
  // size test keeps at least one row.
  if (lengths.size() > 1 && lengths.back() == 0 && text.ends_with('\n')) lengths.pop_back();
  return lengths;
}

}  // namespace code::metadata
