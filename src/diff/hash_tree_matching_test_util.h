// Two parsed snippets with their node cache and a diff record, for the hash
// matching tests: finding nodes by kind and text, and dumping the result by
// preorder (never by node id, which is an address).
#pragma once

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "code/code.h"
#include "code/node_id.h"
#include "diff/ast_diff.h"
#include "diff/hash_tree_matching.h"
#include "diff/node_cache.h"
#include "diff/solve_hash_descent.h"

namespace diff {

// Readable failure messages for mappings.
inline void PrintTo(const ASTMapping& m, std::ostream* os) {
  *os << fmt::format("{} {} {}", m.origin, m.kind, m.cost);
}

}  // namespace diff

namespace diff::hash_tree_matching::testing {

// The nth node in preorder of `kind` whose source text is `text` (any text
// when empty); 0 when there is none.
inline code::NodeId find(const code::Code& code, const NodeCache::Map& cache, std::string_view kind,
                         std::string_view text = {}, int nth = 0) {
  for (const auto& [id, node] : code.metadata.ast->node_metadata) {
    if (node.kind != kind) continue;
    if (!text.empty()) {
      TSNode ts = cache.at(id);
      std::uint32_t start = ts_node_start_byte(ts);
      if (std::string_view(code.text).substr(start, ts_node_end_byte(ts) - start) != text) continue;
    }
    if (nth-- == 0) return id;
  }
  return 0;
}

struct Sides {
  code::Code before;
  code::Code after;
  NodeCache cache;
  ASTDiff diff;
  ShiftMap shifts;

  Sides(code::Language language, std::string_view before_text, std::string_view after_text)
      : before(code::Code::from_string(before_text, language)),
        after(code::Code::from_string(after_text, language)),
        cache(NodeCache::build(before, after)) {}

  const code::ASTMetadata& bm() const { return *before.metadata.ast; }
  const code::ASTMetadata& am() const { return *after.metadata.ast; }

  code::NodeId b(std::string_view kind, std::string_view text = {}, int nth = 0) const {
    return find(before, cache.before, kind, text, nth);
  }
  code::NodeId a(std::string_view kind, std::string_view text = {}, int nth = 0) const {
    return find(after, cache.after, kind, text, nth);
  }

  // The first call of the pipeline: the extended node list, unordered hashes.
  void match() {
    solve_with_hash_map(before, after, cache, diff, bm().node_unordered_hash,
                        am().nodes_by_unordered_hash, MappingOrigin::Tag::HashMatch,
                        MappingOrigin::Tag::IdenticalDescendants, shifts,
                        NodeSelectionConfig{}.to_node_list_selector());
  }
  void match(const Selector& selector) {
    solve_with_hash_map(before, after, cache, diff, bm().node_unordered_hash,
                        am().nodes_by_unordered_hash, MappingOrigin::Tag::HashMatch,
                        MappingOrigin::Tag::IdenticalDescendants, shifts, selector);
  }
  void descend() { solve_hash_descent::solve(before, after, cache, diff, shifts); }

  std::optional<code::NodeId> partner(code::NodeId before_id) const {
    return diff.before_to_after.get(before_id);
  }
  std::optional<ASTMapping> mapping(code::NodeId before_id, code::NodeId after_id) const {
    auto it = diff.mappings.find(code::NodePair(before_id, after_id));
    if (it == diff.mappings.end()) return std::nullopt;
    return it->second;
  }

  // One line per before node in preorder: "pre kind [text] -> pre kind
  // origin cost", or "pre kind [text] -" when unpaired; then the unpaired
  // after nodes by preorder.
  std::string dump() const {
    std::string out;
    for (const auto& [id, node] : bm().node_metadata) {
      out += fmt::format("{} {}", node.preorder_index, node.kind);
      if (node.children.empty()) out += fmt::format(" {:?}", node.text);
      auto other = partner(id);
      if (!other) {
        out += " -\n";
        continue;
      }
      const code::ASTNodeMetadata* a = am().node_metadata.find(*other);
      auto m = mapping(id, *other);
      out += fmt::format(" -> {}", a ? static_cast<std::int64_t>(a->preorder_index) : -1);
      if (m) out += fmt::format(" {} {} {}", m->kind, m->origin, m->cost);
      out += '\n';
    }
    out += "unpaired after:";
    for (const auto& [id, node] : am().node_metadata) {
      if (!diff.after_to_before.contains(id)) out += fmt::format(" {}", node.preorder_index);
    }
    out += '\n';
    return out;
  }
};

}  // namespace diff::hash_tree_matching::testing
