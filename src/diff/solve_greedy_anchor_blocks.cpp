/*
 * Pairs block-like nodes that are still unmapped in both trees. `solve` collects candidates from
 * each side, gives each a key for its position and hands both lists to the grouped greedy matcher
 * with two callbacks: one prices a pair by its child lists and refuses dear ones, the other aligns
 * an accepted pair. The keys of both lists are built before the matcher starts, so they reflect
 * the mappings present on entry and none added while it runs.
 */
#include "diff/solve_greedy_anchor_blocks.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

#include "diff/grouped_greedy_matcher.h"
#include "diff/nodes_pairing.h"

namespace diff::solve_greedy_anchor_blocks {

namespace {

using code::Language;

struct KindRow {
  std::string_view kind;
  std::initializer_list<Language> languages;
};

using enum Language;
// A kind may have one row only: the lookup stops at the first row whose kind matches, so a second
// row for it would never be read. A language in no row has no candidates.
const KindRow kCandidateKinds[] = {
    {"block", {Python, Rust, CSharp, Go, Java, Kotlin}},
    {"if_statement", {C, CPP, CSharp, Go, Java, JavaScript, TSX, TypeScript}},
    {"if_expression", {Rust}},
    {"match_statement", {Python}},
    {"match_expression", {Rust}},
    {"switch_statement", {C, CPP, CSharp, JavaScript, TSX, TypeScript}},
    {"expression_switch_statement", {Go}},
    {"compound_statement", {C, CPP}},
    {"statement_block", {JavaScript, TSX, TypeScript}},
};

// Climbs from the node's parent to the first ancestor `side` holds.
Key climb(NodeId node, const code::ASTMetadata& tree, const DirectionMap& side, bool use_partner) {
  Key key;
  std::vector<std::string_view> upward;
  if (const code::ASTNodeMetadata* m = tree.node_metadata.find(node)) upward.push_back(m->kind);
  for (auto parent = tree.parents.get(node); parent; parent = tree.parents.get(*parent)) {
    if (auto partner = side.get(*parent)) {
      // Keys of the two sides are compared with each other, so both must hold an after-side id:
      // the before side goes through the partner, the after side has it already. Breaking here
      // also keeps the anchor's own kind out of the path.
      key.anchor = use_partner ? *partner : *parent;
      break;
    }
    if (const code::ASTNodeMetadata* m = tree.node_metadata.find(*parent)) upward.push_back(m->kind);
  }
  // The kinds were gathered from the node upward; reversed, the path reads from the top down and
  // ends with the node itself.
  key.path.assign(upward.rbegin(), upward.rend());
  return key;
}

std::uint64_t weight(const code::ASTMetadata& tree, NodeId id) {
  const std::uint32_t* size = tree.subtree_sizes.find(id);
  // A child without a recorded size counts as one node, so dropping it is never free.
  return size ? *size : 1;
}

}  // namespace

bool is_candidate_kind(std::string_view kind, Language language) {
  for (const KindRow& row : kCandidateKinds) {
    if (row.kind == kind) return std::ranges::find(row.languages, language) != row.languages.end();
  }
  return false;
}

std::vector<NodeId> collect_candidates(const code::ASTMetadata& tree, const DirectionMap& side,
                                       Language language) {
  std::vector<NodeId> out;
  for (std::uint32_t i = 0; i < tree.node_count(); ++i) {
    const code::ASTNodeMetadata& record = tree.node_metadata.by_preorder(i);
    if (record.children.size() <= 1 || side.contains_at(*tree.index, i)) continue;
    if (!is_candidate_kind(record.kind, language)) continue;
    // With at least two children the smallest possible size is three, so this drops nodes whose
    // two children are both leaves, such as an empty pair of braces.
    if (tree.subtree_sizes.by_preorder(i) > 3) out.push_back(tree.index->id_at(i));
  }
  return out;
}

Key before_key(NodeId node, const code::ASTMetadata& tree, const DirectionMap& before_to_after) {
  return climb(node, tree, before_to_after, true);
}

Key after_key(NodeId node, const code::ASTMetadata& tree, const DirectionMap& after_to_before) {
  return climb(node, tree, after_to_before, false);
}

std::optional<double> cost_ratio(NodeId before, NodeId after, const code::ASTMetadata& before_tree,
                                 const code::ASTMetadata& after_tree) {
  const code::ASTNodeMetadata* b = before_tree.node_metadata.find(before);
  const code::ASTNodeMetadata* a = after_tree.node_metadata.find(after);
  if (!b || !a) return std::nullopt;
  const std::uint32_t* before_size = before_tree.subtree_sizes.find(before);
  const std::uint32_t* after_size = after_tree.subtree_sizes.find(after);
  if (!before_size || !after_size) return std::nullopt;
  // Widened before the addition, so that two large 32-bit sizes cannot wrap.
  const std::uint64_t total = std::uint64_t{*before_size} + *after_size;
  if (total == 0) return std::nullopt;

  // Weighted edit distance without substitutions, one row at a time.
  const auto& bs = b->children;
  const auto& as = a->children;
  std::vector<std::uint64_t> row(as.size() + 1), next(as.size() + 1);
  // `row[j]` is the cheapest way to turn the before children handled so far into the first j after
  // children. With none handled yet, that is inserting all j.
  for (std::size_t j = 1; j <= as.size(); ++j) row[j] = row[j - 1] + weight(after_tree, as[j - 1]);
  for (std::size_t i = 1; i <= bs.size(); ++i) {
    const std::uint64_t removed = weight(before_tree, bs[i - 1]);
    const std::uint64_t* before_hash = before_tree.node_hash.find(bs[i - 1]);
    next[0] = row[0] + removed;
    for (std::size_t j = 1; j <= as.size(); ++j) {
      const std::uint64_t* after_hash = after_tree.node_hash.find(as[j - 1]);
      if (before_hash && after_hash && *before_hash == *after_hash) {
        // Equal hashes pair the two children at no cost; a missing hash counts as different. For
        // `{ a; b; }` against `{ a; c; }` the braces and `a;` are free, `b;` and `c;` cost 3 each,
        // and 6 of 18 nodes stay unpaired.
        next[j] = row[j - 1];
      } else {
        next[j] = std::min(row[j] + removed, next[j - 1] + weight(after_tree, as[j - 1]));
      }
    }
    // The finished row becomes the previous one. The stale values left in `next` do no harm, as
    // each cell is written again before it is read.
    std::swap(row, next);
  }
  return static_cast<double>(row[as.size()]) / static_cast<double>(total);
}

void solve(const code::ASTMetadata& before_tree, const code::ASTMetadata& after_tree, ASTDiff& diff) {
  using grouped_greedy_matcher::Candidate;
  // The before tree's language selects the candidate kinds on both sides.
  const Language language = before_tree.language;
  std::vector<Candidate<Key>> before, after;
  for (NodeId b : collect_candidates(before_tree, diff.before_to_after, language))
    before.push_back({b, before_key(b, before_tree, diff.before_to_after)});
  for (NodeId a : collect_candidates(after_tree, diff.after_to_before, language))
    after.push_back({a, after_key(a, after_tree, diff.after_to_before)});
  grouped_greedy_matcher::solve(
      diff, before, after,
      [&](NodeId b, NodeId a) -> std::optional<double> {
        // A pair that cannot be priced becomes infinitely dear and is refused by the limit below;
        // a cost of exactly `kMaxCost` still passes.
        const double cost = cost_ratio(b, a, before_tree, after_tree)
                                .value_or(std::numeric_limits<double>::infinity());
        if (cost > kMaxCost) return std::nullopt;
        return cost;
      },
      [&](NodeId b, NodeId a) {
        nodes::anchor_pair_via_apted(b, a, before_tree, after_tree, kLabel,
                                     MappingOrigin::Tag::GreedyAnchorBlock, diff);
      });
}

}  // namespace diff::solve_greedy_anchor_blocks
