// Small hand-made trees for the engine tests: node records built directly,
// ids unique per tree (a base plus the preorder index), and random forests.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "code/metadata.h"
#include "diff/nodes.h"

namespace diff::apted::testing {

using code::NodeId;

struct Outline {
  std::string kind;
  std::string text;  // leaves only
  std::vector<Outline> children;
  std::uint64_t own_hash = 0;  // inner nodes; 0 picks one from the kind
  bool is_named = true;
};

inline Outline leaf(std::string kind, std::string text) {
  return Outline{std::move(kind), std::move(text), {}, 0};
}
// An anonymous token, its text its kind.
inline Outline keyword(std::string kind) {
  Outline out{kind, kind, {}, 0};
  out.is_named = false;
  return out;
}
inline Outline node(std::string kind, std::vector<Outline> children, std::uint64_t own_hash = 0) {
  return Outline{std::move(kind), "", std::move(children), own_hash};
}

// One tree: a "document" root whose children are the given top nodes, so
// that a forest of several roots lives in one tree.
class Tree {
 public:
  Tree(std::vector<Outline> tops, NodeId base, code::Language language = code::Language::C)
      : base_(base) {
    std::vector<NodeId> order;
    std::vector<NodeId> parents;
    std::vector<code::ASTNodeMetadata> records;
    std::vector<std::uint32_t> sizes;
    std::vector<std::uint64_t> hashes;
    Outline document = node("document", std::move(tops), 1);
    add(document, 0, order, parents, records, sizes, hashes);
    auto index = std::make_shared<code::NodeIndex>(order);
    meta.node_metadata = code::NodeTable<code::ASTNodeMetadata>(index, std::move(records));
    meta.parents = code::ParentTable(index, std::move(parents));
    meta.subtree_sizes = code::NodeTable<std::uint32_t>(index, std::move(sizes));
    meta.node_hash = code::NodeTable<std::uint64_t>(index, std::move(hashes));
    meta.index = index;
    meta.language = language;
  }
  Tree(const Tree&) = delete;
  Tree& operator=(const Tree&) = delete;

  code::ASTMetadata meta;

  NodeId root() const { return base_; }
  // The id of the node at this preorder index (the document root is 0).
  NodeId id(std::uint32_t preorder) const { return base_ + preorder; }
  std::vector<NodeId> tops() const {
    auto children = meta.node_metadata.at(root()).children;
    return {children.begin(), children.end()};
  }
  const code::ASTNodeMetadata& record(NodeId id) const { return meta.node_metadata.at(id); }

 private:
  std::uint64_t add(const Outline& outline, NodeId parent, std::vector<NodeId>& order,
                    std::vector<NodeId>& parents, std::vector<code::ASTNodeMetadata>& records,
                    std::vector<std::uint32_t>& sizes, std::vector<std::uint64_t>& hashes) {
    const std::size_t pos = order.size();
    const NodeId id = base_ + pos;
    order.push_back(id);
    parents.push_back(parent);
    records.emplace_back();
    sizes.push_back(1);
    hashes.push_back(0);
    std::vector<NodeId>& kids = child_store_.emplace_back();
    std::uint64_t hash =
        std::hash<std::string>{}(outline.kind) * 31 + std::hash<std::string>{}(outline.text);
    for (const Outline& child : outline.children) {
      kids.push_back(base_ + order.size());
      hash = hash * 1000003 ^ add(child, id, order, parents, records, sizes, hashes);
    }
    std::uint32_t size = 1;
    for (NodeId kid : kids) size += sizes[kid - base_];
    sizes[pos] = size;
    code::ASTNodeMetadata& r = records[pos];
    r.kind = strings_.emplace_back(outline.kind);
    r.text = outline.children.empty() ? std::string_view(strings_.emplace_back(outline.text))
                                      : std::string_view();
    r.children = kids;
    std::uint64_t own = outline.own_hash;
    if (!outline.children.empty() && own == 0) own = std::hash<std::string>{}(outline.kind) | 2;
    r.own_text_hash = outline.children.empty() ? 0 : own;
    hash ^= own;
    r.token_class = token_class(outline.kind);
    r.preorder_index = static_cast<std::uint32_t>(pos);
    r.is_named = outline.is_named;
    hashes[pos] = hash;
    return hash;
  }

  static std::uint64_t token_class(std::string_view kind) {
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < diff::nodes::kFamilyCount; ++i) {
      for (std::string_view k : diff::nodes::OPERATOR_FAMILIES[i].kinds)
        if (k == kind) bits |= 1ull << i;
    }
    if (diff::nodes::is_identifier_kind(kind)) bits |= code::kIdentifierBit;
    return bits;
  }

  NodeId base_;
  std::deque<std::string> strings_;
  std::deque<std::vector<NodeId>> child_store_;
};

// A random ordered tree of `size` nodes with labels drawn from a small pool
// chosen so that renames cost 0, 1 and 3.
inline Outline random_tree(std::mt19937& rng, int size) {
  static const char* const kInner[] = {"call", "block", "binary_expression"};
  static const char* const kLeafKinds[] = {"identifier", "type_identifier", "+",
                                           "-",          "number_literal",  "comment"};
  static const char* const kTexts[] = {"a", "b", "//", "// x"};
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  // Parents in preorder: each new node hangs below some node on the path
  // from the root to the previous node.
  std::vector<int> parent(size, -1);
  std::vector<int> path{0};
  for (int i = 1; i < size; ++i) {
    int keep = 1 + pick(static_cast<int>(path.size()));
    path.resize(keep);
    parent[i] = path.back();
    path.push_back(i);
  }
  std::vector<std::vector<int>> kids(size);
  for (int i = 1; i < size; ++i) kids[parent[i]].push_back(i);
  std::function<Outline(int)> build = [&](int i) {
    if (kids[i].empty()) return leaf(kLeafKinds[pick(6)], kTexts[pick(4)]);
    std::vector<Outline> children;
    for (int c : kids[i]) children.push_back(build(c));
    return node(kInner[pick(3)], std::move(children), 1 + static_cast<std::uint64_t>(pick(2)));
  };
  return build(0);
}

// 1 to `max_roots` random trees of at most `max_nodes` nodes in all.
inline std::vector<Outline> random_forest(std::mt19937& rng, int max_roots, int max_nodes) {
  int roots = 1 + static_cast<int>(rng() % static_cast<unsigned>(max_roots));
  std::vector<int> sizes(roots, 1);
  int extra = static_cast<int>(rng() % static_cast<unsigned>(max_nodes - roots + 1));
  for (int i = 0; i < extra; ++i) ++sizes[rng() % static_cast<unsigned>(roots)];
  std::vector<Outline> forest;
  for (int size : sizes) forest.push_back(random_tree(rng, size));
  return forest;
}

}  // namespace diff::apted::testing
