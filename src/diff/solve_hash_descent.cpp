/*
 * Runs the shared hash matching with unordered shape hashes as the key: the before side supplies a
 * hash per node, the after side its nodes grouped by hash. `select_nodes` is passed along as the
 * callback that picks the before nodes to try.
 */
#include "diff/solve_hash_descent.h"

#include "diff/nodes.h"

namespace diff::solve_hash_descent {

std::vector<code::NodeId> select_nodes(const code::ASTMetadata& before) {
  std::vector<code::NodeId> ids;
  ids.reserve(before.reference_nodes.size());
  for (code::NodeId id : before.reference_nodes) {
    const code::ASTNodeMetadata* node = before.node_metadata.find(id);
    // Only a node known to be an import is skipped; one without metadata stays in the list.
    if (node && nodes::is_import_kind(node->kind, before.language)) continue;
    ids.push_back(id);
  }
  return ids;
}

void solve(const code::Code& before, const code::Code& after, const NodeCache& cache, ASTDiff& diff,
           hash_tree_matching::ShiftMap& shifts) {
  code::metadata::MetadataRef before_metadata = code::metadata::metadata_of(before);
  code::metadata::MetadataRef after_metadata = code::metadata::metadata_of(after);
  hash_tree_matching::solve_with_hash_map(
      before, after, cache, diff, before_metadata->node_unordered_shape_hash,
      after_metadata->nodes_by_unordered_shape_hash, MappingOrigin::Tag::HashDescent,
      MappingOrigin::Tag::HashDescentDescendants, shifts, select_nodes);
}

}  // namespace diff::solve_hash_descent
