/*
 * Gathers the undecided diagnostic statements of both sides, queues the after ones by subtree hash
 * and gives each before one, larger first, the front of the queue for its hash. A pair also
 * settles the descendants of both nodes, so candidates gathered at the start are checked against
 * the diff again before they are used.
 */
#include "diff/solve_identical_diagnostic_statements.h"

#include <algorithm>
#include <deque>
#include <vector>

#include "code/child_positions.h"
#include "diff/nodes_pairing.h"

namespace diff::solve_identical_diagnostic_statements {

namespace {

constexpr ASTMapping kIdentical{MappingOrigin::Tag::HashMatch, 0, MappingKind::Identical};

// Undecided diagnostic statements, a node before its descendants and the
// last sibling first; decided subtrees are passed over whole. The walk goes
// by preorder index, so that every test is a table read.
std::vector<TSNode> collect(const code::Code& code, const code::ASTMetadata& meta,
                            const DirectionMap& held, code::Language language) {
  std::vector<TSNode> out;
  if (!meta.index || !meta.nodes || meta.node_count() == 0) return out;
  const code::NodeIndex& index = *meta.index;
  std::vector<std::uint32_t> stack{0};
  while (!stack.empty()) {
    const std::uint32_t at = stack.back();
    stack.pop_back();
    if (held.contains_at(index, at)) continue;
    const TSNode node = meta.nodes->by_preorder(at);
    // The children are pushed whether or not the node qualified, so error(log(x)) can yield the
    // outer call and the inner one.
    if (nodes::is_diagnostic_statement(node, language, code.text)) out.push_back(node);
    // Pushed first to last and popped from the back, so the last sibling comes out first. Both
    // sides share this order: of three before copies and two after copies, the third takes the
    // second, the second takes the first, and the first stays unpaired.
    code::for_each_child_at(meta, at, [&](std::uint32_t child) { stack.push_back(child); });
  }
  return out;
}

}  // namespace

void solve(const code::Code& before, const code::Code& after, const NodeCache& cache,
           const code::ASTMetadata& before_meta, const code::ASTMetadata& after_meta,
           code::Language language, ASTDiff& diff) {
  std::vector<TSNode> before_candidates =
      collect(before, before_meta, diff.before_to_after, language);
  const std::vector<TSNode> after_candidates =
      collect(after, after_meta, diff.after_to_before, language);
  if (before_candidates.empty() || after_candidates.empty()) return;

  absl::flat_hash_map<std::uint64_t, std::deque<NodeId>> queues;
  for (TSNode node : after_candidates)
    if (auto hash = after_meta.node_hash.get(code::node_id(node))) queues[*hash].push_back(code::node_id(node));

  // A node without a recorded size counts as 0 and sorts last.
  auto size = [&](TSNode node) { return before_meta.subtree_sizes.get(code::node_id(node)).value_or(0); };
  // Larger ones go first so that an outer statement takes its inner ones along before they can be
  // paired elsewhere. The sort must be stable, since equal copies rely on the order in which they
  // were gathered.
  std::stable_sort(before_candidates.begin(), before_candidates.end(),
                   [&](TSNode x, TSNode y) { return size(x) > size(y); });

  for (TSNode node : before_candidates) {
    const NodeId b = code::node_id(node);
    // May have been paired since it was gathered, as a descendant of a larger statement.
    if (diff.before_to_after.contains(b)) continue;
    const auto hash = before_meta.node_hash.get(b);
    if (!hash) continue;
    auto queue = queues.find(*hash);
    if (queue == queues.end()) continue;
    // After copies settled inside a larger pair are still queued, so they are dropped from the
    // front first.
    std::deque<NodeId>& ids = queue->second;
    while (!ids.empty() && diff.after_to_before.contains(ids.front())) ids.pop_front();
    if (ids.empty()) continue;
    const NodeId a = ids.front();
    ids.pop_front();
    auto found = cache.after.find(a);
    if (!found) continue;
    diff.add_mapping(b, a, kIdentical);
    nodes::map_identical_descendants(node, *found, diff);
  }
}

}  // namespace diff::solve_identical_diagnostic_statements
