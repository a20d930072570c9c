#include "diff/text/reordered_siblings.h"

#include <absl/container/flat_hash_map.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <tree_sitter/api.h>

namespace diff::text {

namespace {

struct Entry {
  code::NodeId before;
  code::NodeId after;
  std::size_t position;  // among the partner parent's named children
  std::uint64_t weight;
};

// Indexes of the entries outside the heaviest subsequence whose positions
// rise. A Fenwick tree over positions keeps the best chain ending below
// each position, so wide parents cost n log n.
std::vector<std::size_t> outside_heaviest_chain(const std::vector<Entry>& entries, std::size_t positions) {
  struct Best {
    std::uint64_t weight = 0;
    std::size_t entry = SIZE_MAX;
  };
  std::vector<Best> tree(positions + 1);
  std::vector<Best> chain(entries.size());  // weight of the best chain ending at i, its predecessor
  auto query = [&](std::size_t below) {
    Best best;
    for (std::size_t i = below; i > 0; i -= i & (~i + 1)) {
      if (tree[i].weight > best.weight) best = tree[i];
    }
    return best;
  };
  auto update = [&](std::size_t position, Best value) {
    for (std::size_t i = position + 1; i <= positions; i += i & (~i + 1)) {
      if (value.weight > tree[i].weight) tree[i] = value;
    }
  };
  std::size_t top = SIZE_MAX;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Best before = query(entries[i].position);
    chain[i] = {before.weight + entries[i].weight, before.entry};
    update(entries[i].position, {chain[i].weight, i});
    if (top == SIZE_MAX || chain[i].weight > chain[top].weight) top = i;
  }
  std::vector<bool> kept(entries.size(), false);
  for (std::size_t i = top; i != SIZE_MAX; i = chain[i].entry) kept[i] = true;
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (!kept[i]) out.push_back(i);
  }
  return out;
}

std::vector<TSNode> named_children(TSNode node) {
  std::vector<TSNode> out;
  const std::uint32_t count = ts_node_child_count(node);
  for (std::uint32_t i = 0; i < count; ++i) {
    const TSNode child = ts_node_child(node, i);
    if (ts_node_is_named(child)) out.push_back(child);
  }
  return out;
}

}  // namespace

ReorderedNodes reordered_siblings(const ASTDiff& diff, const NodeCache& cache) {
  ReorderedNodes out;
  std::vector<Entry> entries;
  absl::flat_hash_map<code::NodeId, std::size_t> positions;
  for (const auto& [id, node] : cache.before) {
    if (ts_node_named_child_count(node) < 2) continue;
    const auto mapping = diff.mapping_for_node(id);
    if (!mapping || mapping->first == 0) continue;
    const TSNode* partner = cache.after.find(mapping->first);
    if (!partner || ts_node_named_child_count(*partner) < 2) continue;
    const std::vector<TSNode> theirs = named_children(*partner);
    positions.clear();
    for (std::size_t k = 0; k < theirs.size(); ++k) positions.emplace(code::node_id(theirs[k]), k);
    entries.clear();
    for (const TSNode child : named_children(node)) {
      const auto m = diff.mapping_for_node(code::node_id(child));
      if (!m || m->first == 0) continue;
      const auto at = positions.find(m->first);
      if (at == positions.end()) continue;
      // Rows first, as a line diff counts, then bytes among equal rows.
      // A node ending with its line feed (a line comment) ends on its own row.
      const TSPoint start = ts_node_start_point(child), end = ts_node_end_point(child);
      const std::uint64_t rows = std::max<std::uint64_t>(1, end.row - start.row + (end.column > 0 ? 1 : 0));
      const std::uint64_t bytes = ts_node_end_byte(child) - ts_node_start_byte(child);
      entries.push_back({code::node_id(child), m->first, at->second, (rows << 32) + bytes + 1});
    }
    if (entries.size() < 2) continue;
    for (const std::size_t i : outside_heaviest_chain(entries, theirs.size())) {
      out.before.insert(entries[i].before);
      out.after.insert(entries[i].after);
    }
  }
  return out;
}

}  // namespace diff::text
