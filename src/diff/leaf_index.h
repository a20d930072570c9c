// The leaves of one tree grouped by (kind, text), built once per pass (on
// the first question) so that a pass asking "which other leaves read like
// this one" per candidate stays linear instead of scanning the whole tree
// each time.
#pragma once

#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include "code/metadata.h"

namespace diff {

class LeafIndex {
 public:
  explicit LeafIndex(const code::ASTMetadata& tree) : tree_(tree) {}
  // The childless nodes of that kind and text, named or not, in preorder.
  std::span<const code::NodeId> leaves(std::string_view kind, std::string_view text) const;

 private:
  const code::ASTMetadata& tree_;
  mutable bool built_ = false;
  mutable absl::flat_hash_map<std::pair<std::string_view, std::string_view>, std::vector<code::NodeId>> leaves_;
};

}  // namespace diff
