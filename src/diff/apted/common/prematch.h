// Pairs a caller can pin down before a tree edit distance run, so that the
// run cannot pair them differently: identical statements of the widest
// block, identical clauses of if chains, uniquely named locals and identical
// elements of data literals. Everything else is left alone.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include "code/language.h"
#include "code/metadata.h"
#include "diff/ast_diff.h"

namespace diff::apted::common::prematch {

using code::NodeId;

inline constexpr std::string_view kUniqueNamedLocalLabel = "unique_named_local";
inline constexpr std::string_view kDataLiteralLabel = "data_literal_elements";

// Identical children of the two widest statement blocks (4 children or more).
void prematch_identical_statement_siblings(NodeId before, NodeId after,
                                           const code::ASTMetadata& before_tree,
                                           const code::ASTMetadata& after_tree,
                                           std::string_view label, ASTDiff& diff);

// The statement block with most children on the shallowest level that has
// one, and its child count.
std::optional<std::pair<std::size_t, NodeId>> widest_statement_sequence_body(
    NodeId node, const code::ASTMetadata& tree);

// Clauses of if chains whose parts are identical and unique on both sides.
void prematch_identical_if_clauses(NodeId before, NodeId after,
                                   const code::ASTMetadata& before_tree,
                                   const code::ASTMetadata& after_tree, std::string_view label,
                                   ASTDiff& diff);

struct Clause {
  NodeId clause = 0;
  std::vector<NodeId> parts;
};
using ClauseIndex = absl::flat_hash_map<std::vector<std::uint64_t>, std::vector<Clause>>;

void collect_if_clauses(NodeId root, const code::ASTMetadata& tree, const DirectionMap& side,
                        ClauseIndex& index);
bool is_if_clause_frame(std::string_view kind);
bool in_if_chain(NodeId clause, const code::ASTMetadata& tree);

// For C#, Kotlin and shell scripts: local declarations whose identity
// occurs once on each side.
void prematch_unique_named_locals(NodeId before, NodeId after, const code::ASTMetadata& before_tree,
                                  const code::ASTMetadata& after_tree, ASTDiff& diff);

using IdentityIndex =
    absl::flat_hash_map<std::pair<std::string_view, std::string>, std::vector<NodeId>>;
void collect_local_identities(NodeId node, const code::ASTMetadata& tree, const DirectionMap& side,
                              code::Language language, IdentityIndex& index);

// Identical compound elements of the outermost data literals; whether any
// pair was mapped.
bool prematch_identical_data_literal_elements(NodeId before, NodeId after,
                                              const code::ASTMetadata& before_tree,
                                              const code::ASTMetadata& after_tree,
                                              std::string_view label, ASTDiff& diff);

// The widest data literal on the shallowest level that has one, when it
// makes up at least half of the node.
std::optional<NodeId> outermost_data_literal(NodeId node, const code::ASTMetadata& tree);

}  // namespace diff::apted::common::prematch
