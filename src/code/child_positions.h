// The children of a node by preorder position, read from a tree's tables:
// the first child follows its parent, each next one follows the subtree of
// the one before.
#pragma once

#include <cstddef>
#include <cstdint>

#include "code/metadata.h"

namespace code {

// Calls visit(position) for each child of the node at `parent`, in order.
template <class Visit>
void for_each_child_at(const ASTMetadata& meta, std::uint32_t parent, Visit&& visit) {
  std::uint32_t child = parent + 1;
  for (std::size_t k = meta.node_metadata.by_preorder(parent).children.size(); k > 0; --k) {
    visit(child);
    child += meta.subtree_sizes.by_preorder(child);
  }
}

}  // namespace code
