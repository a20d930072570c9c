// The way back from node ids to tree nodes, for both sides of a diff.
// Read-only, so any thread may read it. Its nodes stay valid while both
// Codes (and so their trees) are alive.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>

#include <tree_sitter/api.h>

#include "code/code.h"
#include "code/metadata.h"
#include "code/node_id.h"
#include "code/node_table.h"

namespace diff {

using code::NodeId;

// Every node (named and anonymous) of one tree, by preorder; the table is
// the one the side's metadata holds, not a copy.
class TreeNodes {
 public:
  using Table = code::NodeTable<TSNode>;

  TreeNodes() = default;
  explicit TreeNodes(std::shared_ptr<const Table> table) : table_(std::move(table)) {}

  // Null when the id is not a node of this tree.
  const TSNode* find(NodeId id) const { return table_ ? table_->find(id) : nullptr; }
  bool contains(NodeId id) const { return find(id) != nullptr; }
  // For ids known to belong to the tree; anything else is a broken invariant.
  const TSNode& at(NodeId id) const;
  std::size_t size() const { return table_ ? table_->size() : 0; }
  // The preorder index of the tree's nodes; null when there are none.
  const code::NodeIndex* index() const { return table_ ? table_->index() : nullptr; }
  bool empty() const { return size() == 0; }

  // Iterates (id, node) in preorder.
  Table::iterator begin() const { return table().begin(); }
  Table::iterator end() const { return table().end(); }

 private:
  const Table& table() const;

  std::shared_ptr<const Table> table_;
};

struct NodeCache {
  TreeNodes before;
  TreeNodes after;

  // Each side from `meta`, that Code's metadata.
  static NodeCache build(const code::Code& before, const code::ASTMetadata& before_meta,
                         const code::Code& after, const code::ASTMetadata& after_meta);
  // From each Code's metadata, computed now where it holds none.
  static NodeCache build(const code::Code& before, const code::Code& after);
  // Every node of the Code's tree; empty without one.
  static TreeNodes cache_for(const code::Code& code);
  static TreeNodes cache_for(const code::Code& code, const code::ASTMetadata& meta);

  // The before side first, then the after side.
  std::optional<TSNode> get_in_any(NodeId id) const;
};

}  // namespace diff
