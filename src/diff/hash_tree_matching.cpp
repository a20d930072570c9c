/*
 * Maps before subtrees onto after subtrees that share a bucket hash, each with the descendants
 * that pair up below it. Candidates come from the selector and are considered in its order; a
 * bucket proposes pairs, accepts weighs them against a nearer rival, and map_pair writes them.
 * Every mapped pair also records how far its start and end moved, and later choices measure
 * distance from the place those shifts predict. The diff, the free buckets and the shifts
 * therefore change as the run goes on, and the order of candidates affects the result.
 */
#include "diff/hash_tree_matching.h"

#include <algorithm>
#include <optional>
#include <span>

#include "common/panic.h"
#include "diff/hash_tree_matching_assignment.h"
#include "diff/hash_tree_matching_buckets.h"
#include "diff/hash_tree_matching_children.h"
#include "diff/apted/common/residual.h"
#include "diff/nodes.h"

namespace diff::hash_tree_matching {

namespace {

using code::ASTMetadata;

// More members than this on either side make a bucket large.
constexpr std::size_t kSmallBucketLimit = 15;
// The assignment's table grows with the product of its two lists.
constexpr std::size_t kAssignmentCells = 4096;
// Subtrees of more nodes than this are candidates whatever their kind.
constexpr std::uint32_t kLargeSubtree = 44;

std::uint64_t start_of(TSNode node) { return ts_node_start_byte(node); }
std::uint64_t end_of(TSNode node) { return ts_node_end_byte(node); }

// A node without a hash is equal to nothing, not even to another node without one.
bool same_unordered_hash(NodeId before_id, NodeId after_id, const ASTMetadata& before,
                         const ASTMetadata& after) {
  const std::uint64_t* b = before.node_unordered_hash.find(before_id);
  const std::uint64_t* a = after.node_unordered_hash.find(after_id);
  return b && a && *b == *a;
}

// Preorder, nodes unknown to the metadata last; a stable sort keeps their
// order among themselves.
void sort_by_preorder(std::vector<TSNode>& nodes, const ASTMetadata& metadata) {
  auto rank = [&](TSNode node) -> std::uint64_t {
    const code::ASTNodeMetadata* m = metadata.node_metadata.find(code::node_id(node));
    return m ? m->preorder_index : UINT64_MAX;
  };
  std::stable_sort(nodes.begin(), nodes.end(),
                   [&](TSNode x, TSNode y) { return rank(x) < rank(y); });
}

// Two's complement arithmetic: shift maps hold whatever callers put there.
std::int64_t shifted(std::uint64_t position, std::int64_t offset) {
  // Adding as unsigned wraps where a signed sum could overflow, which would be undefined; position
  // 10 with offset -4 gives 6.
  return static_cast<std::int64_t>(position + static_cast<std::uint64_t>(offset));
}

std::uint64_t distance(std::uint64_t to, std::int64_t from) {
  auto diff = static_cast<std::int64_t>(to - static_cast<std::uint64_t>(from));
  // Negated as unsigned, because the smallest signed value has no positive counterpart. To 3 from
  // 10 is -7, so the distance is 7.
  return diff < 0 ? 0 - static_cast<std::uint64_t>(diff) : static_cast<std::uint64_t>(diff);
}

using Proposal = std::pair<TSNode, TSNode>;

// State of one run. The matcher keeps references to the metadata, cache, diff and shifts it is
// given, so these must outlive it. diff_ grows with each mapped pair, and buckets_, shifts_ and
// targets_ have to be brought up to date along with it, which map_pair does at its end.
class Matcher {
 public:
  // targets_ is built from the shifts the caller passes in, so offsets recorded before this run
  // count from the first candidate on.
  Matcher(const ASTMetadata& before, const ASTMetadata& after, const NodeCache& cache,
          ASTDiff& diff, const code::NodeTable<std::uint64_t>& bucket_hash,
          const code::HashIndex& after_nodes_by_hash, MappingOrigin root_origin,
          MappingOrigin descendant_origin, ShiftMap& shifts)
      : before_(before),
        after_(after),
        cache_(cache),
        diff_(diff),
        bucket_hash_(bucket_hash),
        after_nodes_by_hash_(after_nodes_by_hash),
        root_origin_(root_origin),
        descendant_origin_(descendant_origin),
        shifts_(shifts),
        targets_(shifts) {}

  void run(const std::vector<NodeId>& candidates) {
    // Identical files map every node; growing the maps step by step would
    // rehash them a dozen times.
    diff_.mappings.reserve(std::max(before_.node_count(), after_.node_count()));
    diff_.before_to_after.reserve(before_.node_count());
    diff_.after_to_before.reserve(after_.node_count());
    // All groups are filled before the first candidate is considered, because one candidate may
    // settle its whole bucket and needs every member in it.
    for (NodeId c : candidates) {
      if (const std::uint64_t* h = bucket_hash_.find(c)) groups_[*h].push_back(c);
    }
    for (NodeId c : candidates) consider(c);
  }

 private:
  // A pair of nodes with their preorder positions, so that the descent
  // reads every table by position instead of looking each id up.
  struct Frame {
    NodeId before, after;
    std::uint32_t before_preorder, after_preorder;
  };

  // Empty when either node is unknown to its metadata; callers then fall back on ids or leave the
  // pair unmapped.
  std::optional<Frame> frame_of(NodeId b, NodeId a) const {
    auto bp = before_.preorder_of(b);
    auto ap = after_.preorder_of(a);
    if (!bp || !ap) return std::nullopt;
    return Frame{b, a, *bp, *ap};
  }

  // pair_cost for two nodes known to the metadata.
  PairCost cost_at(const Frame& f) const {
    if (before_.node_unordered_hash.by_preorder(f.before_preorder) ==
        after_.node_unordered_hash.by_preorder(f.after_preorder))
      return {MappingKind::Identical, 0};
    const code::ASTNodeMetadata& b = before_.node_metadata.by_preorder(f.before_preorder);
    const code::ASTNodeMetadata& a = after_.node_metadata.by_preorder(f.after_preorder);
    if (b.children.empty() && a.children.empty()) return {MappingKind::Update, 1};
    return {MappingKind::Match, b.own_text_hash == a.own_text_hash ? 0u : 1u};
  }

  // The children of the node at `parent` as the pairing sees them, with
  // their preorder positions: the first follows the parent, each next one
  // the previous one's subtree.
  static void child_keys(const ASTMetadata& metadata, std::uint32_t parent, bool commutative,
                         std::vector<ChildKey>& keys, std::vector<std::uint32_t>& preorders) {
    std::span<const NodeId> children = metadata.node_metadata.by_preorder(parent).children;
    keys.resize(children.size());
    preorders.resize(children.size());
    std::uint32_t next = parent + 1;
    for (std::size_t k = 0; k < children.size(); ++k) {
      // Stepping by subtree sizes finds the right child only if the sizes, the index and the child
      // lists describe one tree. Without the check a mismatch would pair the wrong nodes
      // unnoticed.
      common::check(metadata.index->id_at(next) == children[k],
                    "node metadata does not describe its tree");
      keys[k] = {metadata.node_metadata.by_preorder(next).kind,
                 commutative ? metadata.node_unordered_hash.by_preorder(next) : 0,
                 commutative ? metadata.node_unordered_shape_hash.by_preorder(next) : 0};
      preorders[k] = next;
      // With the parent at 4 and children of 3 and 2 nodes, the children sit at 5 and 8.
      next += metadata.subtree_sizes.by_preorder(next);
    }
  }

  // Appends the child pairs of `f` to `out` in pairing order, as
  // pair_children_for_descent makes them; returns whether some child went
  // to another index.
  bool descend(const Frame& f, std::vector<Frame>& out) {
    const code::ASTNodeMetadata& b = before_.node_metadata.by_preorder(f.before_preorder);
    const code::ASTNodeMetadata& a = after_.node_metadata.by_preorder(f.after_preorder);
    // A childless node on either side ends the descent, and the other side's children get no
    // mapping from here.
    if (b.children.empty() || a.children.empty()) return false;
    bool commutative = nodes::is_commutative_container(b.kind, before_.language);
    child_keys(before_, f.before_preorder, commutative, before_keys_, before_preorders_);
    child_keys(after_, f.after_preorder, commutative, after_keys_, after_preorders_);
    ChildIndexPairs pairs = pair_child_indices(commutative, before_keys_, after_keys_);
    for (auto [i, j] : pairs.pairs)
      out.push_back({b.children[i], a.children[j], before_preorders_[i], after_preorders_[j]});
    return pairs.reordered;
  }

  // Settles c and possibly other members of its bucket. A candidate that an earlier pair has
  // mapped, as its root or below it, is done already.
  void consider(NodeId c) {
    if (diff_.before_to_after.contains(c)) return;
    auto node = cache_.before.find(c);
    if (!node) return;
    const std::uint64_t* hash = bucket_hash_.find(c);
    if (!hash || !after_nodes_by_hash_.contains(*hash)) return;
    std::uint64_t h = *hash;
    const std::vector<NodeId>& gb = groups_[h];
    std::span<const NodeId> ga = after_nodes_by_hash_.find(h);
    // 15 members on both sides still make a small bucket; a 16th on one side is enough for a large
    // one.
    bool large = gb.size() > kSmallBucketLimit || ga.size() > kSmallBucketLimit;
    // A proposal need not concern c. When one is turned down, its before node gets another chance
    // when it comes up as a candidate itself.
    std::vector<Proposal> proposals =
        large ? propose_large(*node, h, ga) : propose_small(*node, gb, ga);
    for (const auto& [b, a] : proposals) {
      // Members of one bucket are disjoint subtrees, so only a hash collision
      // could hand out a node an earlier proposal already mapped.
      if (diff_.before_to_after.contains(code::node_id(b)) ||
          diff_.after_to_before.contains(code::node_id(a)))
        continue;
      // accepts reads the diff and the shifts as the proposals before this one left them, so pairs
      // are judged and written in turn, not judged all at once.
      if (accepts(b, a)) map_pair(b, a);
    }
  }

  // Settles c alone, or proposes nothing when the bucket has no after copy left. propose_large
  // asks for the after bucket of h before it gets here.
  std::vector<Proposal> nearest_in_buckets(TSNode c, std::uint64_t h) const {
    if (auto a = buckets_.nearest_after(h, start_of(c))) return {{c, *a}};
    return {};
  }

  std::vector<Proposal> propose_large(TSNode c, std::uint64_t h, std::span<const NodeId> ga) {
    const AfterBucket& fa = buckets_.after_bucket(h, ga, cache_, diff_);
    // With a single free copy there is nothing to distribute, so the before bucket is not even
    // asked for.
    if (fa.size() < 2) return nearest_in_buckets(c, h);
    const BeforeBucket& fb = buckets_.before_bucket(h, groups_, cache_, diff_);
    // 64 by 64 free copies fill 4096 cells and still go to the assignment; 65 by 64 do not.
    if (fa.size() * fb.size() > kAssignmentCells) return nearest_in_buckets(c, h);
    std::vector<TSNode> b_nodes;
    b_nodes.reserve(fb.size());
    for (const auto& [index, node] : fb) b_nodes.push_back(node);
    return assign(std::move(b_nodes), buckets_.after_in_bucket_order(h),
                  [&] { return nearest_in_buckets(c, h); });
  }

  // Filters both lists against the diff on every call, where large buckets are kept up to date by
  // removals instead.
  std::vector<Proposal> propose_small(TSNode c, const std::vector<NodeId>& gb,
                                      std::span<const NodeId> ga) {
    std::vector<TSNode> a_nodes;
    for (NodeId id : ga) {
      if (diff_.after_to_before.contains(id)) continue;
      if (const TSNode* node = cache_.after.find(id)) a_nodes.push_back(*node);
    }
    if (a_nodes.empty()) return {};
    // The last free copy is offered to c without looking at other before members; accepts still
    // has a say.
    if (a_nodes.size() == 1) return {{c, a_nodes[0]}};
    std::vector<TSNode> b_nodes;
    for (NodeId id : gb) {
      if (diff_.before_to_after.contains(id)) continue;
      if (const TSNode* node = cache_.before.find(id)) b_nodes.push_back(*node);
    }
    // No shift here: the plain byte distance, the earlier copy on a tie.
    auto nearest = [c, &a_nodes]() -> std::vector<Proposal> {
      const TSNode* best = nullptr;
      std::uint64_t best_distance = 0;
      for (const TSNode& a : a_nodes) {
        std::uint64_t d = distance(start_of(a), static_cast<std::int64_t>(start_of(c)));
        if (!best || d < best_distance) {
          best = &a;
          best_distance = d;
        }
      }
      return {{c, *best}};
    };
    if (a_nodes.size() * b_nodes.size() > kAssignmentCells) return nearest();
    return assign(std::move(b_nodes), a_nodes, nearest);  // nearest still reads a_nodes
  }

  // Pairs the free copies of one bucket, cheapest tier first, each tier by
  // the order-preserving assignment over shifted distances.
  template <class Nearest>
  std::vector<Proposal> assign(std::vector<TSNode> b_nodes, std::vector<TSNode> a_nodes,
                               Nearest nearest) {
    sort_by_preorder(b_nodes, before_);
    sort_by_preorder(a_nodes, after_);
    const std::size_t n = b_nodes.size(), m = a_nodes.size();
    std::vector<std::int64_t> shift(n);
    // Taken once for each before node; no shift is recorded while proposals are being made, so it
    // holds for the whole table.
    for (std::size_t i = 0; i < n; ++i) shift[i] = shift_at(shifts_, start_of(b_nodes[i]));

    std::vector<std::uint64_t> dist(n * m), cost(n * m);
    for (std::size_t i = 0; i < n; ++i) {
      // A node at 100 with shift 20 is expected at 120, so copies at 118 and 150 are 2 and 30
      // away.
      std::int64_t expected = shifted(start_of(b_nodes[i]), shift[i]);
      for (std::size_t j = 0; j < m; ++j) {
        dist[i * m + j] = distance(start_of(a_nodes[j]), expected);
        cost[i * m + j] = subtree_cost(b_nodes[i], a_nodes[j]);
      }
    }
    // The distinct costs in rising order: 0, 2, 2 and 5 give the tiers 0, 2 and 5.
    std::vector<std::uint64_t> tiers = cost;
    std::sort(tiers.begin(), tiers.end());
    tiers.erase(std::unique(tiers.begin(), tiers.end()), tiers.end());

    // More copies than places, all alike and all shifted alike: position
    // alone would decide, and the nearest copy says the same more cheaply.
    bool one_shift =
        std::all_of(shift.begin(), shift.end(), [&](std::int64_t s) { return s == shift[0]; });
    if (n > m && tiers.size() == 1 && one_shift) return nearest();

    std::vector<Proposal> proposals;
    std::vector<bool> b_used(n), a_used(m);
    std::vector<AssignmentRow> rows(n, AssignmentRow(m));
    for (std::uint64_t tier : tiers) {
      for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < m; ++j) {
          // A cell is open only in the tier of its own cost, so likeness goes before distance: a
          // pair of cost 0 at distance 900 is open a round earlier than one of cost 3 at distance
          // 1.
          bool open = !b_used[i] && !a_used[j] && cost[i * m + j] == tier;
          rows[i][j] = open ? std::optional(dist[i * m + j]) : std::nullopt;
        }
      }
      // Order is kept within a tier only; pairs from different tiers may cross, since later rows
      // know nothing of earlier pairs but which nodes are used.
      for (const auto& [i, j] : ordered_assignment(rows)) {
        b_used[i] = true;
        a_used[j] = true;
        proposals.emplace_back(b_nodes[i], a_nodes[j]);
      }
    }
    return proposals;
  }

  // The pair's cost with that of everything the descent pairs below it.
  std::uint64_t subtree_cost(TSNode b, TSNode a) {
    std::optional<Frame> root = frame_of(code::node_id(b), code::node_id(a));
    if (!root) return pair_cost(code::node_id(b), code::node_id(a), before_, after_).cost;
    // Equal unordered hashes make the descent needless, which matters because this runs for each
    // cell of the table.
    if (cost_at(*root).kind == MappingKind::Identical) return 0;
    std::uint64_t total = 0;
    std::vector<Frame> stack{*root};
    while (!stack.empty()) {
      // A copy, because descend appends to this same stack, and a reference would dangle once it
      // grows.
      Frame f = stack.back();
      stack.pop_back();
      total += cost_at(f).cost;
      descend(f, stack);
    }
    return total;
  }

  // Built on first use and then kept, as the metadata does not change during a run. A run whose
  // pairs are all identical never needs either index.
  const KindIndex& after_kinds() {
    if (!after_kinds_) after_kinds_ = KindIndex::build(after_);
    return *after_kinds_;
  }
  const KindIndex& before_kinds() {
    if (!before_kinds_) before_kinds_ = KindIndex::build(before_);
    return *before_kinds_;
  }

  // Rejects a pair when an unmapped node of the same kind, nearer to where
  // the partner is expected on either side, is strictly more alike.
  bool accepts(TSNode b, TSNode a) {
    NodeId b_id = code::node_id(b), a_id = code::node_id(a);
    // An identical partner cannot be beaten, so the similarity work is saved.
    if (same_unordered_hash(b_id, a_id, before_, after_)) return true;
    float s = apted::common::residual::entry_similarity(before_, b_id, after_, a_id);

    std::int64_t expected_after = shifted(start_of(b), shift_at(shifts_, start_of(b)));
    if (auto rival = nearest_of_kind(after_kinds(), ts_node_type(b), expected_after)) {
      if (*rival != a_id && !diff_.after_to_before.contains(*rival) &&
          apted::common::residual::entry_similarity(before_, b_id, after_, *rival) > s)
        return false;
    }
    // The same question from the other side: if an offset of 20 leads to a start at 120, the
    // before node is expected at 100. targets_ is asked here because shifts_ is keyed by before
    // position.
    auto a_start = static_cast<std::int64_t>(start_of(a));
    std::uint64_t back = static_cast<std::uint64_t>(targets_.offset_reaching(a_start));
    auto expected_before = static_cast<std::int64_t>(start_of(a) - back);
    if (auto rival = nearest_of_kind(before_kinds(), ts_node_type(a), expected_before)) {
      if (*rival != b_id && !diff_.before_to_after.contains(*rival) &&
          apted::common::residual::entry_similarity(before_, *rival, after_, a_id) > s)
        return false;
    }
    return true;
  }

  // Writes one pair and notes it in `accepted`, from which map_pair later clears the buckets. The
  // caller must have made sure that both nodes are free.
  void add(const Frame& f, MappingOrigin origin, std::vector<code::NodePair>& accepted) {
    PairCost pc = cost_at(f);
    accepted.emplace_back(f.before, f.after);
    diff_.add_mapping_at(*before_.index, f.before_preorder, *after_.index, f.after_preorder,
                         ASTMapping{origin, pc.cost, pc.kind});
  }

  // Writes the root pair, then pairs children downwards from it, and only then corrects ancestors,
  // buckets and shifts. If either node is unknown to the metadata nothing is written at all.
  void map_pair(TSNode b, TSNode a) {
    NodeId b_id = code::node_id(b);
    std::optional<Frame> root = frame_of(b_id, code::node_id(a));
    if (!root) return;
    std::vector<code::NodePair> accepted;
    std::vector<NodeId> reordered;
    add(*root, root_origin_, accepted);

    std::vector<Frame> worklist{*root};
    std::vector<Frame> children;
    while (!worklist.empty()) {
      Frame f = worklist.back();
      worklist.pop_back();
      children.clear();
      // Swapped children of a commutative container leave its unordered hash unchanged, so add may
      // have written the pair as Identical with cost 0. The entry is overwritten here, because the
      // order did change.
      if (descend(f, children)) {
        if (auto it = diff_.mappings.find(code::NodePair(f.before, f.after));
            it != diff_.mappings.end()) {
          it->second.origin = MappingOrigin::Tag::ReorderedChildren;
          it->second.kind = MappingKind::Match;
          it->second.cost = 1;
          reordered.push_back(f.before);
        }
      }
      for (const Frame& child : children) {
        // A child mapped earlier on either side keeps its mapping, and the descent does not go
        // below it from here.
        if (diff_.before_to_after.contains_at(*before_.index, child.before_preorder) ||
            diff_.after_to_before.contains_at(*after_.index, child.after_preorder))
          continue;
        add(child, descendant_origin_, accepted);
        worklist.push_back(child);
      }
    }

    // A reordered container makes every identical ancestor a changed one.
    for (NodeId r : reordered) {
      std::optional<NodeId> u = before_.parents.get(r);
      while (u) {
        std::optional<NodeId> partner = diff_.before_to_after.get(*u);
        // Without a partner the ancestor has no mapping to correct, and the walk ends there, even
        // if nodes further up are mapped.
        if (!partner) break;
        auto it = diff_.mappings.find(code::NodePair(*u, *partner));
        // Only Identical entries are lowered; the others already say that something changed and
        // keep their kind and cost.
        if (it != diff_.mappings.end() && it->second.kind == MappingKind::Identical) {
          it->second.kind = MappingKind::Match;
          it->second.cost = 1;
        }
        // Above the root pair the walk goes on while ancestors are mapped.
        if (*u == b_id && r != b_id) break;
        u = before_.parents.get(*u);
      }
    }

    if (buckets_.has_buckets()) {
      // Descendants are removed along with the root, since a nested node can be a member of
      // another hash's bucket and must not be offered again.
      for (const auto& [x, y] : accepted) buckets_.remove(x, y);
    }

    // Both ends are recorded because a pair may change length: from 100-140 to 120-165 the start
    // moves by 20 and the end by 25, and text after the pair follows its end.
    record_shift(start_of(b), static_cast<std::int64_t>(start_of(a) - start_of(b)));
    record_shift(end_of(b), static_cast<std::int64_t>(end_of(a) - end_of(b)));
  }

  // The first offset recorded at a position stays.
  void record_shift(std::uint64_t position, std::int64_t offset) {
    // targets_ takes an offset only when shifts_ did, which keeps the two in step.
    if (shifts_.try_emplace(position, offset).second) targets_.insert(position, offset);
  }

  const ASTMetadata& before_;
  const ASTMetadata& after_;
  const NodeCache& cache_;
  // The caller's diff: it may hold mappings from before this run, and those nodes are left as they
  // are.
  ASTDiff& diff_;
  const code::NodeTable<std::uint64_t>& bucket_hash_;
  const code::HashIndex& after_nodes_by_hash_;
  MappingOrigin root_origin_;
  MappingOrigin descendant_origin_;
  // Belongs to the caller, so the offsets found here are still there after the run.
  ShiftMap& shifts_;
  // The same offsets as shifts_, but looked up by the position they lead to.
  ShiftTargets targets_;
  // Every candidate with a bucket hash, mapped or not; readers have to filter.
  CandidateGroups groups_;
  FreeBuckets buckets_;
  std::optional<KindIndex> after_kinds_;
  std::optional<KindIndex> before_kinds_;
  // Scratch of the descent.
  std::vector<ChildKey> before_keys_, after_keys_;
  // Filled anew by each descend and valid only until the next one.
  std::vector<std::uint32_t> before_preorders_, after_preorders_;
};

}  // namespace

// Bigger subtrees come first, so that a large pair maps its inner nodes in one go and those are
// skipped when their own turn comes. Among equal sizes the earlier start wins.
std::vector<NodeId> build_extended_node_list(const ASTMetadata& before) {
  struct Candidate {
    NodeId id;
    std::uint32_t size;
    std::uint32_t start_byte;
  };
  std::vector<Candidate> candidates;
  for (const auto& [id, node] : before.node_metadata) {
    // Both tables follow the same preorder index.
    std::uint32_t pre = node.preorder_index;
    // A position beyond the size table counts as size 0, so that such a node can still get in as a
    // reference but not by size.
    std::uint32_t n = pre < before.subtree_sizes.size() ? before.subtree_sizes.by_preorder(pre) : 0;
    // A named reference node is taken at any size, any other node from 45 nodes up.
    if ((node.is_named && nodes::is_reference(node.kind, before.language)) || n > kLargeSubtree)
      candidates.push_back({id, n, node.start_byte});
  }
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& x, const Candidate& y) {
                     if (x.size != y.size) return x.size > y.size;
                     return x.start_byte < y.start_byte;
                   });
  std::vector<NodeId> ids;
  ids.reserve(candidates.size());
  for (const Candidate& c : candidates) ids.push_back(c.id);
  return ids;
}

Selector NodeSelectionConfig::to_node_list_selector() const { return build_extended_node_list; }

// The same rules as Matcher::cost_at, but by id and for nodes the metadata may not know.
// subtree_cost uses both, so costs from the two can meet in one table and the rules must stay
// alike.
PairCost pair_cost(NodeId before_id, NodeId after_id, const ASTMetadata& before,
                   const ASTMetadata& after) {
  if (same_unordered_hash(before_id, after_id, before, after)) return {MappingKind::Identical, 0};
  const code::ASTNodeMetadata* b = before.node_metadata.find(before_id);
  const code::ASTNodeMetadata* a = after.node_metadata.find(after_id);
  if (b && a && b->children.empty() && a->children.empty()) return {MappingKind::Update, 1};
  // Two unknown nodes count as having the same text and cost 0; one known and one unknown count as
  // different and cost 1.
  bool same_text = (b && a) ? b->own_text_hash == a->own_text_hash : (!b && !a);
  return {MappingKind::Match, same_text ? 0u : 1u};
}

void solve_with_hash_map(const code::Code& before, const code::Code& after, const NodeCache& cache,
                         ASTDiff& diff, const code::NodeTable<std::uint64_t>& bucket_hash,
                         const code::HashIndex& after_nodes_by_hash, MappingOrigin root_origin,
                         MappingOrigin descendant_origin, ShiftMap& shifts,
                         const Selector& selector) {
  // Both references are held here until the run is over, because the matcher keeps only plain
  // references to the metadata.
  code::metadata::MetadataRef before_metadata = code::metadata::metadata_of(before);
  code::metadata::MetadataRef after_metadata = code::metadata::metadata_of(after);
  // The selector sees the before side alone; whether a candidate has a counterpart is found out in
  // consider.
  std::vector<NodeId> candidates = selector(*before_metadata);
  Matcher matcher(*before_metadata, *after_metadata, cache, diff, bucket_hash, after_nodes_by_hash,
                  root_origin, descendant_origin, shifts);
  matcher.run(candidates);
}

}  // namespace diff::hash_tree_matching
