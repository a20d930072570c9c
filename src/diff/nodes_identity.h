// Identities of declarations, so that passes can recognise one function,
// class, field or test case on both sides by name rather than position.
// Two levels: from a live tree and its source (structural nodes), and from
// node metadata alone (members, for the tree-edit-distance engine).
#pragma once

#include <tree_sitter/api.h>

#include <optional>
#include <string>
#include <string_view>

#include "code/language.h"
#include "code/metadata.h"

namespace diff::nodes {

// The label is the node's own kind.
struct StructuralIdentity {
  std::string label;
  std::string name;
  bool operator==(const StructuralIdentity&) const = default;
};

// The label points into constant data.
struct MemberIdentity {
  std::string_view label;
  std::string name;
  bool operator==(const MemberIdentity&) const = default;
};

// Declaration-like nodes: functions, classes, structs, impls, specs,
// top-level bindings, SQL create statements, test cases. `source` must be
// the text the tree was parsed from.
std::optional<StructuralIdentity> is_semantically_structural(TSNode node, code::Language language,
                                                             std::string_view source);

struct NamedChildText {
  std::string_view node_kind;
  std::string_view text;
};

// The node's kind and the text of its child for `field`, which must have
// `required_kind` when one is given.
std::optional<NamedChildText> named_child_text(TSNode node, std::string_view source,
                                               std::string_view field,
                                               std::optional<std::string_view> required_kind = {});

// The name a C or C++ declarator declares, through nested declarators.
std::optional<std::string_view> c_family_declarator_name(TSNode declarator,
                                                         std::string_view source);

// "TEST:Suite:Name" for a definition written as TEST(Suite, Name) (also
// TEST_F and TEST_P).
std::optional<std::string> c_family_test_macro_name(TSNode function_definition,
                                                    std::string_view source);

std::optional<std::string_view> go_spec_identifier_name(TSNode spec, std::string_view source);

// The case name of t.Run("case", fn).
std::optional<std::string> go_subtest_call_name(TSNode call, std::string_view source);

// Members of classes, modules and objects, from metadata alone.
std::optional<MemberIdentity> member_identity_name(code::NodeId id,
                                                   const code::ASTMetadata& metadata,
                                                   code::Language language);

// The kind itself for the declaration kinds that members are grouped by,
// "member" for the rest.
std::string_view member_kind_label(std::string_view kind);

// Appends the texts of the subtree's leaves in tree order, without
// separators: ns :: run gives ns::run.
void leaf_text(code::NodeId id, const code::ASTMetadata& metadata, std::string& out);

std::optional<code::NodeId> first_child_of_kind(const code::ASTMetadata& metadata, code::NodeId id,
                                                std::string_view kind);

// A child of `kind` of the node or of its chain of first "*_declarator"
// children, at most eight child lists deep.
std::optional<code::NodeId> find_in_declarator_chain(const code::ASTMetadata& metadata,
                                                     code::NodeId id, std::string_view kind);

}  // namespace diff::nodes
