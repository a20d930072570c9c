// Row alignment of a tree diff: which lines of both sides are matched in
// place, moved or unmatched, and which line pairs belong on one row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include <tree_sitter/api.h>

#include "code/code.h"
#include "code/node_id.h"
#include "code/node_table.h"
#include "diff/ast_diff.h"
#include "tui/headless/alignment/node_lines.h"

namespace tui::headless::alignment::mapping {

// Preorder index of a node; kNoNode where there is none.
using Index = std::uint32_t;
inline constexpr Index kNoNode = UINT32_MAX;

// One tree in preorder, read from its metadata.
struct Indexed {
  std::shared_ptr<const code::NodeTable<TSNode>> table;  // holds `nodes`
  std::span<const TSNode> nodes;                         // the root first
  std::vector<Index> subtree_end;                        // one past each node's last descendant

  // The node's preorder index; nothing for a node of another tree.
  std::optional<Index> find(code::NodeId id) const;
};

// Both sides; empty sides where a Code has no tree.
struct Trees {
  Indexed before;
  Indexed after;
  static Trees of(const code::Code& before, const code::Code& after);
};

Indexed indexed(const code::Code& code);

// Per node, the index of its counterpart in the other tree, or kNoNode.
std::vector<Index> partners(std::span<const TSNode> nodes, const diff::DirectionMap& map,
                            const Indexed& other);

struct Classified {
  std::vector<LineClass> classes;
  // (row on this side, row on the other side), one per anchored leaf row.
  std::vector<std::pair<std::size_t, std::size_t>> pairs;
};

// Classes every line by the strongest leaf touching it.
Classified classify(const Indexed& side, std::span<const Index> partners,
                    const Indexed& other, std::span<const Index> anchors, std::size_t line_count);

NodeLines node_lines(const Trees& trees, std::string_view before_text, std::string_view after_text,
                     const diff::ASTDiff& diff);

}  // namespace tui::headless::alignment::mapping
