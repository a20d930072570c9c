// Declarations that keep their kind and fully qualified name are the same
// declaration wherever they moved. Both trees' structural nodes are grouped
// by (kind, qualified name) and paired greedily within a group; for each
// pair, the members whose own name changed while their container kept its
// name are paired by short name or similarity first, so that a renamed
// method is an update rather than a deletion and an insertion.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <absl/container/flat_hash_map.h>
#include <tree_sitter/api.h>

#include "code/language.h"
#include "code/metadata.h"
#include "diff/ast_diff.h"
#include "diff/grouped_greedy_matcher.h"

namespace diff::solve_syntax_aware_matching {

using code::NodeId;

inline constexpr std::string_view kQualifiedNameLabel = "qualified_name";
// Orphans pair by similarity only from this score on (a 32-bit value).
inline constexpr float kMinOrphanSimilarity = 0.3f;

// (kind, "::"-joined names of the structural ancestors and the node).
using QualifiedName = std::pair<std::string, std::string>;
// Members of each key in preorder.
using QualifiedNameGroups = absl::flat_hash_map<QualifiedName, std::vector<NodeId>>;

// Every structural node of `start`'s subtree, `start` included.
QualifiedNameGroups collect_qualified_name_groups(TSNode start, code::Language language,
                                                  std::string_view source);
// The same for the subtree at `start`'s preorder position in `metadata`,
// read from its tables rather than walked in the tree.
QualifiedNameGroups collect_qualified_name_groups(const code::ASTMetadata& metadata, std::uint32_t start,
                                                  code::Language language, std::string_view source);
// The same without `start`, whose name still prefixes the names below it.
QualifiedNameGroups collect_qualified_name_groups_excluding_root(TSNode start, NodeId start_id,
                                                                 code::Language language,
                                                                 std::string_view source);

// One candidate per member, in preorder.
std::vector<grouped_greedy_matcher::Candidate<QualifiedName>> flatten_and_sort_candidates(
    const QualifiedNameGroups& groups, const code::ASTMetadata& metadata);

// A member whose own key is missing on the other side while its container's
// key is there.
struct OrphanMember {
  std::string member_kind;
  std::string container_kind;
  std::string container_name;
  // After the last "::", cut before the first "(".
  std::string short_name;
  NodeId node = 0;
};

// This side's orphans, in preorder.
std::vector<OrphanMember> collect_orphan_members(const QualifiedNameGroups& self,
                                                 const QualifiedNameGroups& other,
                                                 const code::ASTMetadata& metadata);

// Rows and columns that are each other's only maximum, at least
// kMinOrphanSimilarity; a row whose maximum repeats gets none.
std::vector<std::pair<std::size_t, std::size_t>> mutual_best_pairs(
    const std::vector<std::vector<float>>& scores);

// Settles the orphans below the accepted pair (before, after): pairs by
// unique short name, then by unique mutual best similarity, each resolved by
// the engine; kept orphans left over are deleted or inserted.
void resolve_orphan_members(NodeId before, NodeId after, const std::vector<OrphanMember>& before_orphans,
                            const std::vector<OrphanMember>& after_orphans,
                            const code::ASTMetadata& before_meta, const code::ASTMetadata& after_meta,
                            ASTDiff& diff);

void match_qualified_name_groups(QualifiedNameGroups before, QualifiedNameGroups after,
                                 const code::ASTMetadata& before_meta,
                                 const code::ASTMetadata& after_meta, ASTDiff& diff);

}  // namespace diff::solve_syntax_aware_matching
