/*
 * Answers questions about a node's place among statements by matching words in node kinds, walking
 * up the parents for the enclosing statement and role, and down the children for a body.
 */
#include "diff/solve_renamed_twins_statements.h"

#include "diff/nodes.h"

namespace diff::solve_renamed_twins {

namespace {

bool reads_as_statement(std::string_view kind) {
  return kind.find("statement") != kind.npos || kind.ends_with("declaration") ||
         kind.find("lambda") != kind.npos || kind.find("closure") != kind.npos ||
         kind.starts_with("function") || kind == "arrow_function";
}

// The word "statement" counts here, so a statement nested in another is enough to make the outer
// one a container.
bool reads_as_body(std::string_view kind) {
  for (std::string_view word : {"block", "body", "compound", "statement"})
    if (kind.find(word) != kind.npos) return true;
  return kind.ends_with("clause") || kind == "do_group" || kind == "command" ||
         nodes::is_statement_sequence_body(kind);
}

}  // namespace

std::optional<code::NodeId> enclosing_statement(const code::ASTMetadata& tree, code::NodeId node) {
  for (std::optional<code::NodeId> at = node; at; at = tree.parents.get(*at)) {
    const code::ASTNodeMetadata* record = tree.node_metadata.find(*at);
    // A missing record ends the search, even if a statement lies further up.
    if (!record) return std::nullopt;
    if (reads_as_statement(record->kind)) return at;
  }
  return std::nullopt;
}

bool has_body(const code::ASTMetadata& tree, code::NodeId node) {
  const code::ASTNodeMetadata* record = tree.node_metadata.find(node);
  if (!record) return false;
  // Starts at the children: the node's own kind often contains "statement" and would match at
  // once.
  std::vector<code::NodeId> stack(record->children.begin(), record->children.end());
  while (!stack.empty()) {
    const code::ASTNodeMetadata* below = tree.node_metadata.find(stack.back());
    stack.pop_back();
    if (!below) continue;
    if (reads_as_body(below->kind)) return true;
    stack.insert(stack.end(), below->children.begin(), below->children.end());
  }
  return false;
}

std::vector<std::string_view> role(const code::ASTMetadata& tree, code::NodeId leaf) {
  std::vector<std::string_view> kinds;
  const std::optional<code::NodeId> statement = enclosing_statement(tree, leaf);
  // The walk below starts at the parent, so it would miss a leaf that is its own statement and
  // climb to the root.
  if (statement == leaf) return kinds;
  for (std::optional<code::NodeId> at = tree.parents.get(leaf); at; at = tree.parents.get(*at)) {
    if (const code::ASTNodeMetadata* record = tree.node_metadata.find(*at)) kinds.push_back(record->kind);
    if (at == statement) break;
  }
  return kinds;
}

}  // namespace diff::solve_renamed_twins
