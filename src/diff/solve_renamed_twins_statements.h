// Where a node sits among statements: its enclosing statement, whether a
// statement carries a body, and the chain of kinds from a leaf up to its
// statement. Renamed twins asks these questions; surviving values and
// statement shells ask the same ones and must get the same answers.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "code/metadata.h"
#include "code/node_id.h"

namespace diff::solve_renamed_twins {

// The node itself or its nearest ancestor that reads as a statement or a
// function; none when the walk meets a node without a record or passes the
// root.
std::optional<code::NodeId> enclosing_statement(const code::ASTMetadata& tree, code::NodeId node);

// Whether something at any depth below the node is a block, body, clause or
// nested statement: such a statement is a container, not a simple one.
bool has_body(const code::ASTMetadata& tree, code::NodeId node);

// The kinds from the leaf's parent up to and including its enclosing
// statement (up to the root without one); empty when the leaf is its own
// statement.
std::vector<std::string_view> role(const code::ASTMetadata& tree, code::NodeId leaf);

}  // namespace diff::solve_renamed_twins
