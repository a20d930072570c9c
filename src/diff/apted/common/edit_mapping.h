// From the engine's subtree distances back to an edit script: which node
// pairs an optimal script matches, which nodes it deletes and inserts, and
// one decision per node.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "code/metadata.h"
#include "diff/apted/common/cost_model.h"
#include "diff/apted/common/resolve.h"
#include "diff/apted/engine.h"
#include "diff/ast_diff.h"

namespace diff::apted::common {

// A forest in postorder: the roots, in order, and their descendants, less
// anything already mapped on its side or without a record.
struct PostorderIndexer {
  std::vector<NodeId> node_ids;
  std::vector<std::size_t> post_to_pre;    // position in the forest's preorder
  std::vector<std::size_t> leftmost_leaf;  // postorder position
  std::size_t node_count = 0;

  static PostorderIndexer build(const code::ASTMetadata& tree, std::span<const NodeId> roots,
                                const DirectionMap& side);
};

// Matched carries the partner on the other side.
struct Decision {
  enum class Kind : std::uint8_t { Matched, Unmatched };
  Kind kind = Kind::Unmatched;
  NodeId partner = 0;

  static Decision matched(NodeId partner) { return {Kind::Matched, partner}; }
  static Decision unmatched() { return {Kind::Unmatched, 0}; }
  bool is_matched() const { return kind == Kind::Matched; }
  friend bool operator==(const Decision&, const Decision&) = default;
};
using BeforeDecision = Decision;
using AfterDecision = Decision;

struct Decisions {
  code::NodeMap<BeforeDecision> before;
  code::NodeMap<AfterDecision> after;
};

struct EditEvent {
  enum class Kind : std::uint8_t { Match, Delete, Insert };
  Kind kind;
  NodeId before = 0;  // 0 for an insert
  NodeId after = 0;   // 0 for a delete
  friend bool operator==(const EditEvent&, const EditEvent&) = default;
};

// One key per indexed node, in postorder.
std::vector<RenKey> ren_keys(const PostorderIndexer& index, const code::ASTMetadata& tree,
                             RenInterner& interner);

// The edit script of an optimal mapping, in backtracking order. Ties go to
// a delete, then an insert, then a match. `engine_ren`: the rename costs
// the engine priced for the same forests and containment (compute_delta),
// taken instead of pricing every pair again.
std::vector<EditEvent> edit_script(const PostorderIndexer& before_index,
                                   const PostorderIndexer& after_index,
                                   const code::ASTMetadata& before_tree,
                                   const code::ASTMetadata& after_tree, const UnitCostModel& model,
                                   const engine::Matrix<std::uint64_t>& delta,
                                   const resolve::ContainmentCtx* containment,
                                   const engine::Matrix<std::uint32_t>* engine_ren = nullptr);

Decisions decisions_of(std::span<const EditEvent> events);

Decisions compute_edit_mapping(const PostorderIndexer& before_index,
                               const PostorderIndexer& after_index,
                               const code::ASTMetadata& before_tree,
                               const code::ASTMetadata& after_tree, const UnitCostModel& model,
                               const engine::Matrix<std::uint64_t>& delta,
                               const resolve::ContainmentCtx* containment,
                               const engine::Matrix<std::uint32_t>* engine_ren = nullptr);

// Forest distances of one window, rows [first_row, last_row] by columns
// [first_col, last_col], into `table` ((N + 1) x (M + 1)).
void forest_dist_from(const PostorderIndexer& before_index, const PostorderIndexer& after_index,
                      const engine::Matrix<std::uint32_t>& ren,
                      const engine::Matrix<std::uint64_t>& delta, std::size_t first_row,
                      std::size_t first_col, std::size_t last_row, std::size_t last_col,
                      engine::Matrix<std::uint64_t>& table);

}  // namespace diff::apted::common
