// Per-node tables of one tree, stored densely by preorder index behind a
// single id -> preorder map, so that every table of a tree shares one hash
// lookup and iterates in document order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "code/node_id.h"
#include "common/panic.h"

namespace code {

// The preorder position of every node of one tree (root 0).
class NodeIndex {
 public:
  NodeIndex() = default;
  explicit NodeIndex(std::vector<NodeId> ids_in_preorder);

  std::optional<std::uint32_t> find(NodeId id) const {
    if (!slots_.empty()) {
      // Ids are addresses of one tree's nodes: as offsets from the lowest
      // they fit 32 bits, and a probe touches one slot array only.
      const NodeId offset = id - base_;
      if (id < base_ || (offset & low_mask_) != 0 || (offset >> shift_) >= max_key_) return std::nullopt;
      const std::uint32_t key = static_cast<std::uint32_t>(offset >> shift_) + 1;
      for (std::size_t at = slot_of(key);; at = (at + 1) & slot_mask_) {
        const Slot& slot = slots_[at];
        if (slot.key == key) return slot.position;
        if (slot.key == 0) return std::nullopt;
      }
    }
    auto it = positions_.find(id);
    if (it == positions_.end()) return std::nullopt;
    return it->second;
  }
  NodeId id_at(std::uint32_t preorder) const {
    common::check(preorder < ids_.size(), "preorder index outside the tree");
    return ids_[preorder];
  }
  std::span<const NodeId> ids() const { return ids_; }
  std::size_t size() const { return ids_.size(); }

 private:
  struct Slot {
    std::uint32_t key = 0;  // offset >> shift, plus one; 0 is empty
    std::uint32_t position = 0;
  };
  // Runs of neighbouring keys (siblings sit side by side in memory) share
  // a cache line; the runs themselves are spread by a multiplicative hash.
  std::size_t slot_of(std::uint32_t key) const {
    const std::uint64_t run = static_cast<std::uint64_t>(key >> 3) * 0x9E3779B97F4A7C15ull;
    return ((static_cast<std::size_t>(run >> run_shift_) << 3) | (key & 7)) & slot_mask_;
  }

  std::vector<NodeId> ids_;
  std::vector<Slot> slots_;
  NodeId base_ = 0;
  NodeId low_mask_ = 0;
  unsigned shift_ = 0;
  NodeId max_key_ = 0;
  std::size_t slot_mask_ = 0;
  unsigned run_shift_ = 63;
  // Ids too far apart for the slots.
  NodeMap<std::uint32_t> positions_;
};

// id -> T for every node of a tree.
template <class T>
class NodeTable {
 public:
  NodeTable() = default;
  NodeTable(std::shared_ptr<const NodeIndex> index, std::vector<T> values)
      : index_(std::move(index)), values_(std::move(values)) {
    common::check(index_ && index_->size() == values_.size(), "node table does not fit its index");
  }

  const T* find(NodeId id) const {
    if (!index_) return nullptr;
    auto pos = index_->find(id);
    return pos ? &values_[*pos] : nullptr;
  }
  bool contains(NodeId id) const { return find(id) != nullptr; }
  // For ids known to belong to the tree; anything else is a broken invariant.
  const T& at(NodeId id) const {
    const T* value = find(id);
    if (!value) common::panic("node id not in this tree's table");
    return *value;
  }
  std::optional<T> get(NodeId id) const {
    const T* value = find(id);
    return value ? std::optional<T>(*value) : std::nullopt;
  }
  const T& by_preorder(std::uint32_t preorder) const {
    common::check(preorder < values_.size(), "preorder index outside the table");
    return values_[preorder];
  }
  std::span<const T> values() const { return values_; }
  // Null for an empty table.
  const NodeIndex* index() const { return index_.get(); }
  std::size_t size() const { return values_.size(); }
  bool empty() const { return values_.empty(); }

  // Iterates (id, value) in preorder.
  class iterator {
   public:
    using value_type = std::pair<NodeId, const T&>;
    using difference_type = std::ptrdiff_t;
    iterator() = default;
    iterator(const NodeTable* table, std::uint32_t pos) : table_(table), pos_(pos) {}
    value_type operator*() const {
      return {table_->index_->id_at(pos_), table_->values_[pos_]};
    }
    iterator& operator++() {
      ++pos_;
      return *this;
    }
    iterator operator++(int) {
      iterator old = *this;
      ++pos_;
      return old;
    }
    bool operator==(const iterator& other) const { return pos_ == other.pos_; }

   private:
    const NodeTable* table_ = nullptr;
    std::uint32_t pos_ = 0;
  };
  iterator begin() const { return iterator(this, 0); }
  iterator end() const { return iterator(this, static_cast<std::uint32_t>(values_.size())); }

 private:
  std::shared_ptr<const NodeIndex> index_;
  std::vector<T> values_;
};

// id -> parent id; the root has no entry.
class ParentTable {
 public:
  ParentTable() = default;
  // `parents[i]` is the parent of the node at preorder i, 0 for the root.
  ParentTable(std::shared_ptr<const NodeIndex> index, std::vector<NodeId> parents)
      : table_(std::move(index), std::move(parents)) {}

  std::optional<NodeId> get(NodeId id) const {
    const NodeId* parent = table_.find(id);
    if (!parent || *parent == 0) return std::nullopt;
    return *parent;
  }
  bool contains(NodeId id) const { return get(id).has_value(); }
  NodeId at(NodeId id) const {
    auto parent = get(id);
    if (!parent) common::panic("node has no parent in this tree");
    return *parent;
  }
  // 0 for the root.
  NodeId by_preorder(std::uint32_t preorder) const { return table_.by_preorder(preorder); }
  // Entries, the root excluded.
  std::size_t size() const { return table_.empty() ? 0 : table_.size() - 1; }

 private:
  NodeTable<NodeId> table_;
};

// hash value -> the ids carrying it, in reverse preorder.
class HashIndex {
 public:
  HashIndex() = default;
  // Groups `ids` by `hashes`, taking the pairs from the last to the first so
  // that every group lists later nodes first.
  HashIndex(std::span<const NodeId> ids, std::span<const std::uint64_t> hashes);

  // Empty when no node has the hash.
  std::span<const NodeId> find(std::uint64_t hash) const {
    auto it = groups_.find(hash);
    if (it == groups_.end()) return {};
    return std::span<const NodeId>(ids_).subspan(it->second.first, it->second.second);
  }
  bool contains(std::uint64_t hash) const { return groups_.contains(hash); }
  // Number of distinct hashes.
  std::size_t size() const { return groups_.size(); }
  bool empty() const { return groups_.empty(); }

  // Calls fn(hash, ids) for every distinct hash, in no particular order.
  template <class F>
  void for_each(F&& fn) const {
    for (const auto& [hash, range] : groups_)
      fn(hash, std::span<const NodeId>(ids_).subspan(range.first, range.second));
  }

 private:
  absl::flat_hash_map<std::uint64_t, std::pair<std::uint32_t, std::uint32_t>> groups_;
  std::vector<NodeId> ids_;
};

}  // namespace code
