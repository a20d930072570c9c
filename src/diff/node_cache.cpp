/*
 * Maps node ids back to tree nodes by sharing the node table that each side's metadata already
 * holds. Both build overloads go through cache_for, which wraps that table or yields an empty
 * TreeNodes when tree and metadata do not match.
 */
#include "diff/node_cache.h"

#include "common/panic.h"

namespace diff {

const TSNode& TreeNodes::at(NodeId id) const {
  const TSNode* node = find(id);
  if (!node) common::panic("node id not in this tree");
  return *node;
}

// Lets begin and end work on a default-built TreeNodes, whose iterators then come from one static
// empty table.
const TreeNodes::Table& TreeNodes::table() const {
  static const Table kEmpty;
  return table_ ? *table_ : kEmpty;
}

NodeCache NodeCache::build(const code::Code& before, const code::ASTMetadata& before_meta,
                           const code::Code& after, const code::ASTMetadata& after_meta) {
  return NodeCache{cache_for(before, before_meta), cache_for(after, after_meta)};
}

NodeCache NodeCache::build(const code::Code& before, const code::Code& after) {
  return NodeCache{cache_for(before), cache_for(after)};
}

TreeNodes NodeCache::cache_for(const code::Code& code) {
  if (!code.tree) return {};
  return cache_for(code, *code::metadata::metadata_of(code));
}

TreeNodes NodeCache::cache_for(const code::Code& code, const code::ASTMetadata& meta) {
  // Metadata of another tree would hand out nodes that are not this one's.
  if (!code.tree || !meta.nodes || meta.root() != code::node_id(code.tree.root_node())) return {};
  // Shares ownership, so the table outlives metadata computed just for this call.
  return TreeNodes(meta.nodes);
}

std::optional<TSNode> NodeCache::get_in_any(NodeId id) const {
  if (const TSNode* node = before.find(id)) return *node;
  if (const TSNode* node = after.find(id)) return *node;
  return std::nullopt;
}

}  // namespace diff
