// The record every matcher of a diff writes its decisions into: mappings
// keyed (before, after), the two direction maps, and many-to-many groups.
// Single writer (the pipeline thread); nothing keeps the views consistent
// on its own: each operation says exactly what it touches.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include <absl/container/flat_hash_set.h>

#include "code/node_id.h"
#include "code/node_table.h"
#include "diff/ast_mapping.h"

namespace diff {

using code::NodeId;

namespace embedded {
struct EmbeddedDiff;
}

// node id -> partner id (0 for a delete or insert record). The writers also
// leave an entry under the id 0 (the last delete or insert written); `get`
// answers for it, but every count and loop over nodes goes through
// `nodes()`, `node_count()` and `paired_count()`, which skip it.
//
// Once bound to its tree's index, the tree's nodes live in a table by
// preorder index and loops visit them in preorder; ids outside that tree
// (0 among them) stay in a hash map, visited after them in no particular
// order.
class DirectionMap {
 public:
  using Map = code::NodeMap<NodeId>;

  DirectionMap() = default;
  // A map holding only its own changes, reading every other id from
  // `base`, which must outlive it unchanged. Only get, contains, is_paired,
  // set and erase serve on it.
  static DirectionMap over(const DirectionMap& base) {
    DirectionMap map;
    map.base_ = &base;
    return map;
  }
  // Keys the nodes of `index`'s tree by preorder from now on; entries
  // already held move over. Not on an overlay.
  void bind(std::shared_ptr<const code::NodeIndex> index);

  std::optional<NodeId> get(NodeId id) const {
    const NodeId v = lookup(id);
    if (v == kAbsent) return std::nullopt;
    return v;
  }
  bool contains(NodeId id) const { return lookup(id) != kAbsent; }
  // Held with a non-zero partner.
  bool is_paired(NodeId id) const {
    const NodeId v = lookup(id);
    return v != 0 && v != kAbsent;
  }
  // The same for the node at `preorder` of `tree`: a plain table read when
  // this map is bound to `tree`, a lookup by id otherwise.
  std::optional<NodeId> get_at(const code::NodeIndex& tree, std::uint32_t preorder) const {
    const NodeId v = lookup_at(tree, preorder);
    if (v == kAbsent) return std::nullopt;
    return v;
  }
  bool contains_at(const code::NodeIndex& tree, std::uint32_t preorder) const {
    return lookup_at(tree, preorder) != kAbsent;
  }
  bool is_paired_at(const code::NodeIndex& tree, std::uint32_t preorder) const {
    const NodeId v = lookup_at(tree, preorder);
    return v != 0 && v != kAbsent;
  }
  void set(NodeId id, NodeId partner);
  void set_at(const code::NodeIndex& tree, std::uint32_t preorder, NodeId partner) {
    if (index_.get() != &tree) return set(tree.id_at(preorder), partner);
    fill(preorder, partner);
  }
  bool erase(NodeId id);
  void reserve(std::size_t n) {
    if (!index_) map_.reserve(n);
  }

  // The entries of real nodes (key 0 left out): the bound tree's in
  // preorder, then the rest in no particular order.
  class NodeRange {
   public:
    class iterator {
     public:
      using value_type = std::pair<NodeId, NodeId>;
      using reference = value_type;
      using pointer = void;
      using difference_type = std::ptrdiff_t;
      using iterator_category = std::input_iterator_tag;
      iterator() = default;
      iterator(const DirectionMap* map, std::size_t at, Map::const_iterator it)
          : map_(map), at_(at), it_(it) {
        skip();
      }
      value_type operator*() const {
        if (at_ < map_->dense_.size()) return {map_->index_->id_at(static_cast<std::uint32_t>(at_)), map_->dense_[at_]};
        return *it_;
      }
      iterator& operator++() {
        if (at_ < map_->dense_.size())
          ++at_;
        else
          ++it_;
        skip();
        return *this;
      }
      iterator operator++(int) {
        iterator old = *this;
        ++*this;
        return old;
      }
      bool operator==(const iterator& other) const { return at_ == other.at_ && it_ == other.it_; }

     private:
      void skip() {
        while (at_ < map_->dense_.size() && map_->dense_[at_] == kAbsent) ++at_;
        if (at_ < map_->dense_.size()) return;
        while (it_ != map_->map_.end() && it_->first == 0) ++it_;
      }
      const DirectionMap* map_ = nullptr;
      std::size_t at_ = 0;
      Map::const_iterator it_;
    };
    explicit NodeRange(const DirectionMap& map) : map_(&map) {}
    iterator begin() const { return iterator(map_, 0, map_->map_.begin()); }
    iterator end() const { return iterator(map_, map_->dense_.size(), map_->map_.end()); }

   private:
    const DirectionMap* map_;
  };
  NodeRange nodes() const {
    whole();
    return NodeRange(*this);
  }
  // Nodes held (paired or recorded as deleted/inserted), key 0 left out.
  std::size_t node_count() const { return size() - (map_.contains(0) ? 1 : 0); }
  // Nodes held with a non-zero partner.
  std::size_t paired_count() const;
  // Entries, the one under 0 included.
  std::size_t size() const {
    whole();
    return dense_count_ + map_.size();
  }
  bool empty() const { return size() == 0; }

 private:
  // Marks a node not held: in the table, an absent entry; in an overlay's
  // map, one erased from its base. No node has this id.
  static constexpr NodeId kAbsent = ~NodeId{0};

  void fill(std::uint32_t preorder, NodeId partner) {
    NodeId& slot = dense_[preorder];
    if (slot == kAbsent) ++dense_count_;
    slot = partner;
  }
  NodeId lookup(NodeId id) const {
    if (index_) {
      if (const auto at = index_->find(id)) return dense_[*at];
    }
    auto it = map_.find(id);
    if (it != map_.end()) return it->second;
    return base_ ? base_->lookup(id) : kAbsent;
  }
  NodeId lookup_at(const code::NodeIndex& tree, std::uint32_t preorder) const {
    if (index_.get() == &tree) return dense_[preorder];
    return lookup(tree.id_at(preorder));
  }
  void whole() const {
    if (base_) [[unlikely]] overlay_has_no_whole();
  }
  [[noreturn]] static void overlay_has_no_whole();

  std::shared_ptr<const code::NodeIndex> index_;
  std::vector<NodeId> dense_;  // partner by preorder, kAbsent where not held
  std::size_t dense_count_ = 0;
  Map map_;
  const DirectionMap* base_ = nullptr;
};

struct NodeGroup {
  std::vector<NodeId> before;
  std::vector<NodeId> after;
  friend bool operator==(const NodeGroup&, const NodeGroup&) = default;
};

// One change made to an ASTDiff through its operations, kept so that work
// done on a copy can be applied to the original in a chosen order.
struct DiffOp {
  enum class Kind { AddMapping, RemoveMatch, RemoveDelete, RemoveInsert, AddGroup };
  Kind kind = Kind::AddMapping;
  NodeId before = 0;
  NodeId after = 0;
  ASTMapping mapping{};
  NodeGroup group;  // AddGroup only
};

struct ASTDiff {
  // On a record made by `over`, the containers hold only its own changes;
  // the operations below and `find_mapping` read the rest from `base`.
  code::NodePairMap<ASTMapping> mappings;
  DirectionMap before_to_after;
  DirectionMap after_to_before;
  std::vector<NodeGroup> groups;
  // Layers of code embedded in string literals; shared so that this record
  // needs no complete type of them.
  std::vector<std::shared_ptr<embedded::EmbeddedDiff>> embedded;
  code::NodeMap<std::size_t> before_group;
  code::NodeMap<std::size_t> after_group;

  // Stores the mapping under (before, after), replacing any there, and sets
  // both direction entries, replacing earlier partners. Removes no older
  // mapping of either node; id 0 is not special.
  void add_mapping(NodeId before, NodeId after, ASTMapping mapping);
  // The same for the nodes at those preorder indexes of their trees.
  void add_mapping_at(const code::NodeIndex& before_tree, std::uint32_t before,
                      const code::NodeIndex& after_tree, std::uint32_t after, ASTMapping mapping);
  // Removes (before, after) and the direction entries of both ids,
  // whatever partners they hold.
  void remove_match_mapping(NodeId before, NodeId after);
  // Removes (before, 0) and before's entry; the after map is left alone.
  void remove_delete_mapping(NodeId before);
  // Removes (0, after) and after's entry; the before map is left alone.
  void remove_insert_mapping(NodeId after);
  // A many-to-many correspondence: members pair by position, surplus ones
  // with the other side's last member. Both lists must be non-empty.
  void add_group(std::span<const NodeId> before, std::span<const NodeId> after, ASTMapping mapping);
  // The node's partner and mapping, looking on the before side first.
  std::optional<std::pair<NodeId, ASTMapping>> mapping_for_node(NodeId id) const;
  // The mapping stored under `key`, or null.
  const ASTMapping* find_mapping(code::NodePair key) const;
  bool has_mapping(code::NodePair key) const { return find_mapping(key) != nullptr; }

  // An empty record standing on `base`, which must outlive it unchanged:
  // work on it reads base's state and keeps its changes to itself.
  static ASTDiff over(const ASTDiff& base);
  const ASTDiff* base = nullptr;
  // Keys of base's mappings removed here (only on a record with a base).
  absl::flat_hash_set<code::NodePair> removed_mappings;

  // When set, every operation above that changes the record is also
  // appended here.
  std::vector<DiffOp>* journal = nullptr;
  // Performs `ops` in order.
  void replay(std::span<const DiffOp> ops);
  // The same, told where the nodes sit: `placed[i]` holds the preorder
  // indexes of ops[i]'s nodes in `before_tree` and `after_tree` (kUnplaced
  // where not known), so that a mapping placed on both sides writes the
  // direction maps without looking its ids up.
  static constexpr std::uint32_t kUnplaced = UINT32_MAX;
  void replay(std::span<const DiffOp> ops,
              std::span<const std::pair<std::uint32_t, std::uint32_t>> placed,
              const code::NodeIndex& before_tree, const code::NodeIndex& after_tree);
};

}  // namespace diff
