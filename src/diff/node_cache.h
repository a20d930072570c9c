// The way back from node ids to tree nodes, for both sides of a diff.
// Built once; read-only afterwards, so any thread may read it. Its nodes
// stay valid while both Codes (and so their trees) are alive.
#pragma once

#include <cstddef>
#include <optional>

#include <tree_sitter/api.h>

#include "code/code.h"
#include "code/node_id.h"

namespace diff {

using code::NodeId;

struct NodeCache {
  using Map = code::NodeMap<TSNode>;

  Map before;
  Map after;

  static NodeCache build(const code::Code& before, const code::Code& after);
  // Every node (named and anonymous) of the Code's tree; empty without one.
  static Map cache_for(const code::Code& code);

  // The before map first, then the after map.
  std::optional<TSNode> get_in_any(NodeId id) const;
};

}  // namespace diff
