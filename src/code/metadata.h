// Per-node tables of one syntax tree, built once per Code in one bottom-up
// sweep and read-only afterwards: subtree hashes of four kinds, similarity
// sketches, sizes, depths, parents, widest descendants, reference nodes, a
// record per node and the tree's nodes themselves.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <tree_sitter/api.h>

#include "code/language.h"
#include "code/node_id.h"
#include "code/node_table.h"
#include "code/similarity.h"
#include "common/error.h"

namespace code {

struct Code;

// Bits of ASTNodeMetadata::token_class.
inline constexpr std::uint64_t kFamilyBitsMask = (1ull << 25) - 1;  // one per operator family
inline constexpr std::uint64_t kIdentifierBit = 1ull << 32;
inline constexpr std::uint64_t kLiteralBit = 1ull << 40;

struct ASTNodeMetadata {
  std::string_view kind;
  // A leaf's source text (empty when not valid UTF-8); empty for inner nodes.
  std::string_view text;
  // All children, named and anonymous, in order.
  std::span<const NodeId> children;
  std::uint64_t token_class = 0;
  // Hash of the node's non-blank own text between its children; 0 for leaves
  // and for nodes without such text, never 0 otherwise.
  std::uint64_t own_text_hash = 0;
  std::uint32_t start_byte = 0;
  std::uint32_t preorder_index = 0;
  bool is_named = false;

  std::uint32_t family_bits() const { return static_cast<std::uint32_t>(token_class & kFamilyBitsMask); }
  bool is_identifier() const { return (token_class & kIdentifierBit) != 0; }
};

struct WidestDescendant {
  std::uint32_t child_count = 0;
  NodeId node = 0;  // first node in preorder with that many children
  friend bool operator==(const WidestDescendant&, const WidestDescendant&) = default;
};

// The sketch of every node of a tree, each kept with only the values it
// uses: most nodes are leaves, whose sketch holds one.
class SketchTable {
 public:
  SketchTable() = default;
  SketchTable(std::shared_ptr<const NodeIndex> index, std::span<const similarity::SimilaritySketch> sketches);
  // `ends[i]`: one past the last of the sketch at preorder i in `values`.
  SketchTable(std::shared_ptr<const NodeIndex> index, std::vector<std::uint32_t> ends,
              std::vector<std::uint64_t> values);

  std::optional<similarity::SimilaritySketch> get(NodeId id) const {
    const auto at = index_ ? index_->find(id) : std::nullopt;
    if (!at) return std::nullopt;
    return by_preorder(*at);
  }
  // For ids known to belong to the tree; anything else is a broken invariant.
  similarity::SimilaritySketch at(NodeId id) const;
  similarity::SimilaritySketch by_preorder(std::uint32_t preorder) const;
  std::size_t size() const { return ends_.size(); }

  friend bool operator==(const SketchTable& a, const SketchTable& b) {
    return a.ends_ == b.ends_ && a.values_ == b.values_;
  }

 private:
  std::shared_ptr<const NodeIndex> index_;
  std::vector<std::uint32_t> ends_;  // one past each sketch's last value
  std::vector<std::uint64_t> values_;
};

struct ASTMetadata {
  NodeTable<std::uint64_t> node_hash;
  HashIndex nodes_by_hash;
  NodeTable<std::uint64_t> node_shape_hash;
  HashIndex nodes_by_shape_hash;
  NodeTable<std::uint64_t> node_unordered_hash;
  HashIndex nodes_by_unordered_hash;
  NodeTable<std::uint64_t> node_unordered_shape_hash;
  HashIndex nodes_by_unordered_shape_hash;
  SketchTable sketches;
  NodeTable<std::uint32_t> subtree_sizes;
  NodeTable<WidestDescendant> widest_descendants;
  NodeTable<std::uint32_t> depths;
  ParentTable parents;
  // Reference nodes, largest subtree first.
  std::vector<NodeId> reference_nodes;
  NodeTable<ASTNodeMetadata> node_metadata;
  // The tree's nodes, valid while the tree is. Shared, so that a diff's
  // node cache outlives metadata computed only for that diff.
  std::shared_ptr<const NodeTable<TSNode>> nodes;
  Language language = Language::Unknown;

  // Every node in preorder; the tables above share it.
  std::shared_ptr<const NodeIndex> index;
  // Backing store of the children spans and leaf texts in node_metadata.
  std::shared_ptr<const std::vector<NodeId>> child_ids;
  std::shared_ptr<const std::string> leaf_texts;

  std::size_t node_count() const { return index ? index->size() : 0; }
  std::optional<std::uint32_t> preorder_of(NodeId id) const {
    return index ? index->find(id) : std::nullopt;
  }
  NodeId root() const { return node_count() ? index->id_at(0) : 0; }
};

namespace metadata {

// Trees with at least this many nodes fill their tables on worker threads.
inline constexpr std::size_t kWorkerThreshold = 4096;

// One node of the sweep; records refer to each other by position (preorder).
struct NodeRecord {
  std::optional<std::uint32_t> parent;
  std::uint32_t first_child = 0;  // into NodeRecords::children
  std::uint32_t child_count = 0;
  std::string_view kind;
  NodeId id = 0;
  std::uint32_t start_byte = 0;
  std::uint32_t end_byte = 0;
  std::uint32_t depth = 0;
  std::uint16_t symbol = 0;
  bool is_named = false;
};

struct NodeRecords {
  std::vector<NodeRecord> records;
  std::vector<std::uint32_t> children;  // child positions, grouped by parent
  std::vector<TSNode> nodes;            // by position, as the walk met them

  std::span<const std::uint32_t> children_of(std::uint32_t pos) const {
    const NodeRecord& r = records[pos];
    return std::span<const std::uint32_t>(children).subspan(r.first_child, r.child_count);
  }
};

// The records of `root`'s subtree in preorder.
NodeRecords build_records(TSNode root);

common::Result<ASTMetadata> compute_ast_metadata(const Code& code);

// `worker_threshold` moves the switch to worker threads (tests use it).
ASTMetadata compute_ast_metadata_with(TSNode root, std::string_view text, Language language,
                                      std::size_t worker_threshold = kWorkerThreshold);

// Runs the tasks in order on the calling thread, or, for `node_count` >=
// `worker_threshold`, on the worker pool (common/task_pool.h), the last
// here; returns after all have finished and then rethrows the first
// failure.
void run_tasks(std::span<const std::function<void()>> tasks, std::size_t node_count,
               std::size_t worker_threshold = kWorkerThreshold);

// The Code's stored metadata, or one computed now and owned by the handle.
class MetadataRef {
 public:
  explicit MetadataRef(const ASTMetadata& borrowed) : value_(&borrowed) {}
  explicit MetadataRef(std::unique_ptr<ASTMetadata> owned) : value_(std::move(owned)) {}

  const ASTMetadata& get() const {
    if (auto p = std::get_if<const ASTMetadata*>(&value_)) return **p;
    return *std::get<std::unique_ptr<ASTMetadata>>(value_);
  }
  const ASTMetadata& operator*() const { return get(); }
  const ASTMetadata* operator->() const { return &get(); }
  bool is_borrowed() const { return std::holds_alternative<const ASTMetadata*>(value_); }

 private:
  std::variant<const ASTMetadata*, std::unique_ptr<ASTMetadata>> value_;
};

// Never fails: a Code without a tree yields empty tables (language Unknown).
MetadataRef metadata_of(const Code& code);

// Ids of the named reference nodes, visiting depth-first with the last child
// first, stably sorted by subtree size, largest first.
std::vector<NodeId> discover_reference_nodes(const NodeRecords& records,
                                             std::span<const std::uint32_t> subtree_sizes,
                                             Language language);

// Byte length of every line split at line feeds, without the line feed.
std::vector<std::size_t> compute_row_byte_lengths(std::string_view text);

}  // namespace metadata
}  // namespace code
