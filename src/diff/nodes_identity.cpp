/*
 * Derives name-based identities for declarations, in two separate halves. The first reads live
 * tree-sitter nodes together with the source text: is_semantically_structural switches on the
 * language, picks a naming rule by node kind and returns the node's kind with its name. The second
 * reads ASTMetadata by node id, and member_identity_name returns a label with a name. In both
 * halves nullopt means that no identity could be derived. Nothing is kept between calls, but the
 * source passed in must be the text the tree was parsed from, because names are cut out by byte
 * offset.
 */
#include "diff/nodes_identity.h"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

#include "common/slice.h"
#include "common/utf8.h"

namespace diff::nodes {

namespace {

using code::Language;
using code::NodeId;

// The view points at the grammar's own static string, so it stays valid after the node and its
// tree are gone.
std::string_view kind_of(TSNode node) { return ts_node_type(node); }

// The node's source text; nothing when it is not valid UTF-8.
std::optional<std::string_view> text_of(TSNode node, std::string_view source) {
  // Tree-sitter offsets count bytes, not characters. The result is a view, so the source buffer
  // has to outlive it; identities copy it into a string before they leave this code.
  std::string_view text = common::slice(source, ts_node_start_byte(node), ts_node_end_byte(node));
  if (!common::is_valid_utf8(text)) return std::nullopt;
  return text;
}

// Turns tree-sitter's null node into nullopt, so callers test the optional and never handle a null
// node. The field name is passed with its length and needs no terminating zero.
std::optional<TSNode> field_child(TSNode node, std::string_view field) {
  TSNode child =
      ts_node_child_by_field_name(node, field.data(), static_cast<uint32_t>(field.size()));
  if (ts_node_is_null(child)) return std::nullopt;
  return child;
}

// Nullopt covers both a missing field and text that is not valid UTF-8. A field that is present
// but empty still gives a value, the empty string.
std::optional<std::string_view> field_text(TSNode node, std::string_view field,
                                           std::string_view source) {
  auto child = field_child(node, field);
  if (!child) return std::nullopt;
  return text_of(*child, source);
}

// Looks at direct named children in source order, so keywords and punctuation, which are anonymous
// nodes, cannot be found this way.
std::optional<TSNode> first_named_child_of_kind(TSNode node, std::string_view kind) {
  for (uint32_t i = 0, n = ts_node_named_child_count(node); i < n; ++i) {
    TSNode child = ts_node_named_child(node, i);
    if (kind_of(child) == kind) return child;
  }
  return std::nullopt;
}

bool is_one_of(std::string_view kind, std::initializer_list<std::string_view> kinds) {
  return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// Takes an optional so that a failed name lookup can be passed straight in. Both strings are
// copied, so the result depends on neither source nor tree.
std::optional<StructuralIdentity> identity(TSNode node, std::optional<std::string_view> name) {
  if (!name) return std::nullopt;
  return StructuralIdentity{std::string(kind_of(node)), std::string(*name)};
}

// The shortcut for declarations whose name sits directly in a field. With required_kind set, a
// name node of another kind gives no identity rather than an odd one.
std::optional<StructuralIdentity> by_field(TSNode node, std::string_view source,
                                           std::string_view field,
                                           std::optional<std::string_view> required_kind = {}) {
  auto hit = named_child_text(node, source, field, required_kind);
  if (!hit) return std::nullopt;
  return StructuralIdentity{std::string(hit->node_kind), std::string(hit->text)};
}

// C and C++ functions have no name field; the name is buried in the declarator, under pointer and
// parameter-list layers that c_family_declarator_name peels off.
std::optional<std::string_view> declarator_child_name(TSNode node, std::string_view source) {
  auto declarator = field_child(node, "declarator");
  if (!declarator) return std::nullopt;
  return c_family_declarator_name(*declarator, source);
}

// CSharp: variable_declaration > variable_declarator > name; Java:
// variable_declarator > name. Only the first declarator counts.
std::optional<std::string_view> field_declarator_name(TSNode node, Language language,
                                                      std::string_view source) {
  // In Java the declarator hangs directly below the field, so the node itself is the holder unless
  // the CSharp branch replaces it.
  TSNode holder = node;
  if (language == Language::CSharp) {
    auto declaration = first_named_child_of_kind(node, "variable_declaration");
    if (!declaration) return std::nullopt;
    holder = *declaration;
  }
  auto declarator = first_named_child_of_kind(holder, "variable_declarator");
  if (!declarator) return std::nullopt;
  return field_text(*declarator, "name", source);
}

// Joins receiver type and method name, so methods of different types stay apart. For func (s
// *Server) Close() the type text is "*Server", the star is dropped and the result is
// "Server.Close"; a value receiver gives the same name.
std::optional<std::string> go_receiver_and_method(TSNode node, std::string_view source) {
  auto method = field_text(node, "name", source);
  auto receiver = field_child(node, "receiver");
  // An empty receiver list has no child 0, so the count is checked before that child is read
  // below.
  if (!method || !receiver || ts_node_named_child_count(*receiver) == 0) return std::nullopt;
  auto type = field_text(ts_node_named_child(*receiver, 0), "type", source);
  if (!type) return std::nullopt;
  std::string_view receiver_type = *type;
  while (receiver_type.starts_with('*')) receiver_type.remove_prefix(1);
  return fmt::format("{}.{}", receiver_type, *method);
}

// Names a declaration statement when it binds exactly one plain identifier at the top level of the
// program. const a = 1 gives "a"; const a = 1, b = 2 gives nothing, and neither does a
// destructuring pattern.
std::optional<std::string_view> js_top_level_binding(TSNode node, std::string_view source) {
  std::optional<TSNode> declarator;
  for (uint32_t i = 0, n = ts_node_child_count(node); i < n; ++i) {
    TSNode child = ts_node_child(node, i);
    if (kind_of(child) != "variable_declarator") continue;
    // A second declarator makes the name ambiguous, so the statement gets none.
    if (declarator) return std::nullopt;
    declarator = child;
  }
  if (!declarator) return std::nullopt;
  auto name = field_child(*declarator, "name");
  if (!name || kind_of(*name) != "identifier") return std::nullopt;
  // A function or class value is named by its own rule.
  if (auto value = field_child(*declarator, "value");
      value && is_one_of(kind_of(*value), {"class", "arrow_function", "function_expression"})) {
    return std::nullopt;
  }
  // One export_statement may stand between the declaration and the program. Any other parent means
  // a local binding, and local names may recur in many functions of the same file.
  TSNode parent = ts_node_parent(node);
  if (ts_node_is_null(parent)) return std::nullopt;
  if (kind_of(parent) == "export_statement") {
    parent = ts_node_parent(parent);
    if (ts_node_is_null(parent)) return std::nullopt;
  }
  if (kind_of(parent) != "program") return std::nullopt;
  return text_of(*name, source);
}

// Gives an anonymous function the name of the variable it initialises: in const f = () => 1 the
// arrow function is named "f". The declarator must be the direct parent, so a callback passed as
// an argument gets no name. Unlike js_top_level_binding, this works at any depth.
std::optional<std::string_view> js_enclosing_declarator_name(TSNode node, std::string_view source) {
  TSNode parent = ts_node_parent(node);
  if (ts_node_is_null(parent) || kind_of(parent) != "variable_declarator") return std::nullopt;
  return field_text(parent, "name", source);
}

// Builds receiver, name and parameter types into one string, because overloads share the bare
// name. fun String.pad(n: Int, c: Char) gives "String.pad(Int,Char)". The return type takes no
// part.
std::optional<std::string> kotlin_function_name(TSNode node, std::string_view source) {
  auto name = field_child(node, "name");
  if (!name || kind_of(*name) != "identifier") return std::nullopt;
  auto base = text_of(*name, source);
  if (!base) return std::nullopt;

  std::string out;
  // A return type can be a user_type child as well. Comparing start bytes accepts just a type
  // written before the name, so fun f(): Foo gives "f()" and not "Foo.f()".
  if (auto receiver = first_named_child_of_kind(node, "user_type");
      receiver && ts_node_start_byte(*receiver) < ts_node_start_byte(*name)) {
    auto text = text_of(*receiver, source);
    if (!text) return std::nullopt;
    // Cuts type arguments off the receiver, so List<Int> becomes "List". Without a '<', find
    // returns npos and substr keeps the whole text.
    std::string_view type = text->substr(0, text->find('<'));
    out.append(common::trim_white_space(type));
    out += '.';
  }
  out.append(*base);

  std::vector<std::string_view> types;
  if (auto parameters = first_named_child_of_kind(node, "function_value_parameters")) {
    for (uint32_t i = 0, n = ts_node_named_child_count(*parameters); i < n; ++i) {
      TSNode parameter = ts_node_named_child(*parameters, i);
      if (kind_of(parameter) != "parameter") continue;
      for (uint32_t j = 0, m = ts_node_named_child_count(parameter); j < m; ++j) {
        TSNode part = ts_node_named_child(parameter, j);
        // The identifier is the parameter's name; the first other named child is taken as its
        // type, and the break below ignores whatever follows.
        if (kind_of(part) == "identifier") continue;
        auto type = text_of(part, source);
        // One unreadable type drops the whole name. Skipping just that type would make the
        // signature look like a shorter overload.
        if (!type) return std::nullopt;
        types.push_back(*type);
        break;
      }
    }
  }
  out += fmt::format("({})", fmt::join(types, ","));
  return out;
}

// Keeps a trait implementation apart from the type's own block: impl Display for Point gives
// "Display for Point", impl Point gives "Point". Several plain impl blocks of one type share the
// same name.
std::optional<std::string> rust_impl_name(TSNode node, std::string_view source) {
  auto type = field_text(node, "type", source);
  if (!type || type->empty()) return std::nullopt;
  if (auto trait = field_text(node, "trait", source); trait && !trait->empty()) {
    return fmt::format("{} for {}", *trait, *type);
  }
  return std::string(*type);
}

// Takes the whole reference, so a schema prefix stays part of the name, as in app.users.
std::optional<std::string_view> sql_object_reference(TSNode node, std::string_view source) {
  auto reference = first_named_child_of_kind(node, "object_reference");
  if (!reference) return std::nullopt;
  return text_of(*reference, source);
}

}  // namespace

// The returned node_kind is that of the node passed in, not of the field child; required_kind, by
// contrast, is checked against the child. Both members of the result are views.
std::optional<NamedChildText> named_child_text(TSNode node, std::string_view source,
                                               std::string_view field,
                                               std::optional<std::string_view> required_kind) {
  auto child = field_child(node, field);
  if (!child) return std::nullopt;
  if (required_kind && kind_of(*child) != *required_kind) return std::nullopt;
  auto text = text_of(*child, source);
  if (!text) return std::nullopt;
  return NamedChildText{kind_of(node), *text};
}

// Walks inwards along the declarator fields until it meets a name. For char *name(int n) the path
// is pointer_declarator, function_declarator, identifier, giving "name". A qualified_identifier is
// taken whole, so Foo::bar keeps its scope. Each step goes to a child, so the loop ends.
std::optional<std::string_view> c_family_declarator_name(TSNode declarator,
                                                         std::string_view source) {
  for (TSNode node = declarator;;) {
    std::string_view kind = kind_of(node);
    if (is_one_of(kind, {"identifier", "field_identifier", "qualified_identifier", "operator_name",
                         "destructor_name"})) {
      return text_of(node, source);
    }
    // Any kind outside this list ends the walk without a name, so a new wrapper kind has to be
    // added here before names below it can be found.
    if (!is_one_of(kind, {"function_declarator", "pointer_declarator", "array_declarator",
                          "reference_declarator", "parenthesized_declarator"})) {
      return std::nullopt;
    }
    auto inner = field_child(node, "declarator");
    if (!inner) return std::nullopt;
    node = *inner;
  }
}

// TEST(Math, Adds) { ... } parses as a function called TEST with two unnamed parameters of types
// Math and Adds. This recognises that shape and returns "TEST:Math:Adds"; by the ordinary rule,
// each such test would be named just "TEST".
std::optional<std::string> c_family_test_macro_name(TSNode function_definition,
                                                    std::string_view source) {
  auto declarator = field_child(function_definition, "declarator");
  if (!declarator || kind_of(*declarator) != "function_declarator") return std::nullopt;
  auto macro = field_child(*declarator, "declarator");
  if (!macro || kind_of(*macro) != "identifier") return std::nullopt;
  auto macro_text = text_of(*macro, source);
  if (!macro_text || !is_one_of(*macro_text, {"TEST", "TEST_F", "TEST_P"})) return std::nullopt;

  auto parameters = field_child(*declarator, "parameters");
  if (!parameters) return std::nullopt;
  std::vector<TSNode> declarations;
  // Collects parameter declarations alone, so a comment between the macro arguments does not upset
  // the count of two.
  for (uint32_t i = 0, n = ts_node_named_child_count(*parameters); i < n; ++i) {
    TSNode child = ts_node_named_child(*parameters, i);
    if (kind_of(child) == "parameter_declaration") declarations.push_back(child);
  }
  if (declarations.size() != 2) return std::nullopt;
  std::string_view types[2];
  for (std::size_t i = 0; i < 2; ++i) {
    // A declarator means a real parameter such as Foo x, so this is an ordinary function and not a
    // test macro.
    if (field_child(declarations[i], "declarator")) return std::nullopt;
    // Requiring type_identifier also rejects built-in types: the int in TEST(int, Foo) is a
    // primitive_type.
    auto type = named_child_text(declarations[i], source, "type", "type_identifier");
    if (!type) return std::nullopt;
    types[i] = type->text;
  }
  return fmt::format("{}:{}:{}", *macro_text, types[0], types[1]);
}

// When one spec declares several names, the field lookup returns the first, so that one stands for
// the whole spec.
std::optional<std::string_view> go_spec_identifier_name(TSNode spec, std::string_view source) {
  auto name = named_child_text(spec, source, "name", "identifier");
  if (!name) return std::nullopt;
  return name->text;
}

// Names a subtest call by its title: t.Run("empty input", ...) gives "empty input". The object
// before .Run is not checked, so any selector call to Run with a string literal as first argument
// qualifies.
std::optional<std::string> go_subtest_call_name(TSNode call, std::string_view source) {
  auto function = field_child(call, "function");
  if (!function || kind_of(*function) != "selector_expression") return std::nullopt;
  auto field = field_text(*function, "field", source);
  if (!field || *field != "Run") return std::nullopt;
  auto arguments = field_child(call, "arguments");
  if (!arguments || ts_node_named_child_count(*arguments) == 0) return std::nullopt;
  TSNode literal = ts_node_named_child(*arguments, 0);
  // A title held in a variable or built by an expression has no fixed text here, so such a call
  // gets no identity.
  if (!is_one_of(kind_of(literal), {"interpreted_string_literal", "raw_string_literal"})) {
    return std::nullopt;
  }
  auto text = text_of(literal, source);
  if (!text) return std::nullopt;
  std::string_view name = *text;
  // Both Go string forms are handled, double quotes and backquotes. Escape sequences stay as
  // written in the source, and an empty literal gives an empty name, which still counts as an
  // identity.
  auto quote = [](char c) { return c == '"' || c == '`'; };
  while (!name.empty() && quote(name.front())) name.remove_prefix(1);
  while (!name.empty() && quote(name.back())) name.remove_suffix(1);
  return std::string(name);
}

// The central table of naming rules. The returned kind is the node's own, unnormalised, so a
// struct and a class of the same name differ in their kind. A kind that no rule lists gives
// nullopt. Names carry no enclosing scope unless the source text or a helper adds it.
std::optional<StructuralIdentity> is_semantically_structural(TSNode node, Language language,
                                                             std::string_view source) {
  std::string_view kind = kind_of(node);
  using enum Language;
  switch (language) {
    case C:
      if (is_one_of(kind, {"struct_specifier", "union_specifier", "enum_specifier"})) {
        return by_field(node, source, "name");
      }
      if (kind == "function_definition") return identity(node, declarator_child_name(node, source));
      return std::nullopt;
    case CPP:
      if (is_one_of(kind, {"struct_specifier", "union_specifier", "enum_specifier",
                           "class_specifier", "namespace_definition"})) {
        return by_field(node, source, "name");
      }
      if (kind == "function_definition") {
        // The macro test has to come first, because the ordinary declarator rule would also
        // succeed on a test and return the macro's name.
        if (auto test = c_family_test_macro_name(node, source)) return identity(node, *test);
        return identity(node, declarator_child_name(node, source));
      }
      return std::nullopt;
    case CSharp:
      if (is_one_of(kind, {"class_declaration", "struct_declaration", "record_declaration",
                           "interface_declaration", "enum_declaration", "method_declaration",
                           "namespace_declaration"})) {
        return by_field(node, source, "name");
      }
      if (kind == "field_declaration") {
        return identity(node, field_declarator_name(node, language, source));
      }
      return std::nullopt;
    case Go:
      if (kind == "function_declaration") return by_field(node, source, "name", "identifier");
      if (kind == "type_spec" || kind == "type_alias") {
        return by_field(node, source, "name", "type_identifier");
      }
      if (kind == "var_spec" || kind == "const_spec") {
        return identity(node, go_spec_identifier_name(node, source));
      }
      // The declaration takes the name of its first spec: const ( A = 1; B = 2 ) gives "A". If
      // that spec yields no name, later ones are not tried. The inner spec has the same name but a
      // different node kind.
      if (kind == "var_declaration" || kind == "const_declaration") {
        for (uint32_t i = 0, n = ts_node_named_child_count(node); i < n; ++i) {
          TSNode spec = ts_node_named_child(node, i);
          if (is_one_of(kind_of(spec), {"var_spec", "const_spec"})) {
            return identity(node, go_spec_identifier_name(spec, source));
          }
        }
        return std::nullopt;
      }
      if (kind == "method_declaration") {
        // The helper returns an owned string because the name is assembled, not cut from the
        // source; identity copies it before it goes out of scope.
        auto name = go_receiver_and_method(node, source);
        return name ? identity(node, *name) : std::nullopt;
      }
      if (kind == "call_expression") {
        auto name = go_subtest_call_name(node, source);
        return name ? identity(node, *name) : std::nullopt;
      }
      return std::nullopt;
    case Java:
      if (is_one_of(kind, {"class_declaration", "interface_declaration", "enum_declaration",
                           "record_declaration", "method_declaration"})) {
        return by_field(node, source, "name");
      }
      if (kind == "field_declaration") {
        return identity(node, field_declarator_name(node, language, source));
      }
      return std::nullopt;
    case JavaScript:
    case TSX:
    case TypeScript:
      if (is_one_of(kind, {"class_declaration", "function_declaration", "method_definition",
                           "interface_declaration", "type_alias_declaration"})) {
        return by_field(node, source, "name");
      }
      if (kind == "lexical_declaration" || kind == "variable_declaration") {
        return identity(node, js_top_level_binding(node, source));
      }
      // Complements the rule above: js_top_level_binding refuses a declaration whose value is a
      // function, so in const f = () => 1 the name goes to the arrow function and not to the
      // statement as well.
      if (kind == "arrow_function" || kind == "function_expression") {
        return identity(node, js_enclosing_declarator_name(node, source));
      }
      return std::nullopt;
    case Kotlin:
      if (is_one_of(kind, {"class_declaration", "object_declaration", "companion_object"})) {
        return by_field(node, source, "name", "identifier");
      }
      // Here the alias's name is read from the field called "type", unlike the other declarations,
      // which use "name".
      if (kind == "type_alias") return by_field(node, source, "type", "identifier");
      if (kind == "function_declaration") {
        auto name = kotlin_function_name(node, source);
        return name ? identity(node, *name) : std::nullopt;
      }
      return std::nullopt;
    case LUA:
    case R:
    case ShellScript:
    case Vimscript:
      if (kind == "function_declaration" || kind == "function_definition") {
        return by_field(node, source, "name");
      }
      return std::nullopt;
    case PHP:
      if (is_one_of(kind, {"class_declaration", "method_declaration", "function_definition"})) {
        return by_field(node, source, "name");
      }
      return std::nullopt;
    case Perl:
      if (kind == "subroutine_declaration_statement" || kind == "method_declaration_statement") {
        return by_field(node, source, "name");
      }
      return std::nullopt;
    case Python:
      if (kind == "class_definition" || kind == "function_definition") {
        return by_field(node, source, "name", "identifier");
      }
      return std::nullopt;
    case Ruby:
      if (is_one_of(kind, {"class", "module", "method", "singleton_method"})) {
        return by_field(node, source, "name");
      }
      return std::nullopt;
    case Rust:
      if (is_one_of(kind, {"mod_item", "function_item", "const_item", "static_item"})) {
        return by_field(node, source, "name", "identifier");
      }
      // The Rust grammar gives type names the kind type_identifier, while functions, modules and
      // constants use identifier; hence two rules with different required kinds.
      if (is_one_of(kind, {"struct_item", "enum_item", "trait_item"})) {
        return by_field(node, source, "name", "type_identifier");
      }
      if (kind == "impl_item") {
        auto name = rust_impl_name(node, source);
        return name ? identity(node, *name) : std::nullopt;
      }
      return std::nullopt;
    case SQL:
      if (is_one_of(kind,
                    {"create_table", "create_view", "create_materialized_view", "create_type"})) {
        return identity(node, sql_object_reference(node, source));
      }
      return std::nullopt;
    case Scala:
      if (is_one_of(kind, {"class_definition", "trait_definition", "object_definition",
                           "function_definition"})) {
        return by_field(node, source, "name");
      }
      return std::nullopt;
    case Swift:
      if (is_one_of(kind, {"class_declaration", "struct_declaration", "enum_declaration",
                           "protocol_declaration", "function_declaration"})) {
        return by_field(node, source, "name");
      }
      return std::nullopt;
    case YAML:
      // Just the key's own text is used, without its parents, so equal keys in different mappings
      // get equal identities.
      if (kind == "block_mapping_pair") return by_field(node, source, "key");
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

}  // namespace diff::nodes

namespace diff::nodes {

namespace {

using code::ASTMetadata;
using code::ASTNodeMetadata;
using code::Language;
using code::NodeId;

// The declarator chain: the member's own children, then those of up to
// seven nested declarators.
constexpr int kDeclaratorChainLists = 8;

// Returns null for an id without metadata; callers check this and skip the node or give up.
const ASTNodeMetadata* node_of(const ASTMetadata& metadata, NodeId id) {
  return metadata.node_metadata.find(id);
}

// Accepts an optional id so that the result of a child search can be passed in directly, whether
// or not it found anything.
std::optional<std::string_view> child_text(const ASTMetadata& metadata, std::optional<NodeId> id) {
  if (!id) return std::nullopt;
  const ASTNodeMetadata* node = node_of(metadata, *id);
  if (!node) return std::nullopt;
  return node->text;
}

// The name is copied but the label is passed on as given, so callers hand in literals or a result
// of static_kind.
std::optional<MemberIdentity> member(std::string_view label, std::optional<std::string_view> name) {
  if (!name) return std::nullopt;
  return MemberIdentity{label, std::string(*name)};
}

// The static copy of `kind` among `kinds`, for use as a label.
std::optional<std::string_view> static_kind(std::string_view kind,
                                            std::initializer_list<std::string_view> kinds) {
  // Returns the list's entry and not the argument: the argument may view text owned by the
  // metadata, while the entry points at a string literal that lives as long as the program.
  for (std::string_view k : kinds) {
    if (k == kind) return k;
  }
  return std::nullopt;
}

// Tries the kinds in list order, each with a full walk of the chain, so an earlier kind wins even
// if a later one sits nearer the top. The name is joined from leaves because a qualified name is a
// subtree: "Foo", "::" and "bar" give "Foo::bar".
std::optional<MemberIdentity> c_function_member(const ASTMetadata& metadata, NodeId id) {
  for (std::string_view kind : {"identifier", "field_identifier", "qualified_identifier",
                                "destructor_name", "operator_name"}) {
    if (auto hit = find_in_declarator_chain(metadata, id, kind)) {
      std::string name;
      leaf_text(*hit, metadata, name);
      return MemberIdentity{"function_definition", std::move(name)};
    }
  }
  return std::nullopt;
}

// A return type can be an identifier too, so the first identifier is not reliable. In Foo Bar(int
// x) the name is the identifier right before the parameter list, "Bar". In a generic method the
// type parameter list comes first, and the name stands before that.
std::optional<std::string_view> csharp_method_name(const ASTMetadata& metadata,
                                                   const ASTNodeMetadata& node) {
  for (std::size_t i = 0; i < node.children.size(); ++i) {
    const ASTNodeMetadata* child = node_of(metadata, node.children[i]);
    if (!child || (child->kind != "parameter_list" && child->kind != "type_parameter_list")) {
      continue;
    }
    // Guards the i - 1 below, which would wrap around for an unsigned index of 0.
    if (i == 0) return std::nullopt;
    const ASTNodeMetadata* before = node_of(metadata, node.children[i - 1]);
    if (!before || before->kind != "identifier") return std::nullopt;
    return before->text;
  }
  return std::nullopt;
}

std::optional<std::string_view> js_property_name(const ASTMetadata& metadata, NodeId id) {
  if (auto name = child_text(metadata, first_child_of_kind(metadata, id, "property_identifier"))) {
    return name;
  }
  return child_text(metadata, first_child_of_kind(metadata, id, "private_property_identifier"));
}

}  // namespace

// The result is a literal in every case, so it may be kept after the argument is gone. Kinds
// outside the list, such as "pair", share the label "member".
std::string_view member_kind_label(std::string_view kind) {
  if (auto label = static_kind(
          kind, {"mod_item", "enum_item", "trait_item", "struct_item", "function_item",
                 "macro_definition", "class_definition", "class_declaration", "method_declaration",
                 "function_definition", "function_declaration", "constructor_declaration"})) {
    return *label;
  }
  return "member";
}

// Appends to `out` without clearing it, so text already there stays in front. Leaves are joined in
// source order with nothing between them; whitespace outside the leaves is lost.
void leaf_text(NodeId id, const ASTMetadata& metadata, std::string& out) {
  // Explicit stack: member subtrees can be arbitrarily deep.
  std::vector<NodeId> stack{id};
  while (!stack.empty()) {
    const ASTNodeMetadata* node = node_of(metadata, stack.back());
    stack.pop_back();
    if (!node) continue;
    if (node->children.empty()) {
      out.append(node->text);
      continue;
    }
    // Children are pushed in reverse so that the leftmost is popped first: a, b, c goes on as c,
    // b, a and comes off as a, b, c.
    stack.insert(stack.end(), node->children.rbegin(), node->children.rend());
  }
}

// Searches direct children alone and returns an id rather than a node, so the result can start
// another search or go to child_text. Children without metadata are passed over.
std::optional<NodeId> first_child_of_kind(const ASTMetadata& metadata, NodeId id,
                                          std::string_view kind) {
  const ASTNodeMetadata* node = node_of(metadata, id);
  if (!node) return std::nullopt;
  for (NodeId child : node->children) {
    const ASTNodeMetadata* c = node_of(metadata, child);
    if (c && c->kind == kind) return child;
  }
  return std::nullopt;
}

// Scans one list of children for the wanted kind, then descends into the first child whose kind
// ends in _declarator. For the field int *count the path is field_declaration, pointer_declarator,
// field_identifier.
std::optional<NodeId> find_in_declarator_chain(const ASTMetadata& metadata, NodeId id,
                                               std::string_view kind) {
  NodeId current = id;
  for (int depth = 0; depth < kDeclaratorChainLists; ++depth) {
    const ASTNodeMetadata* node = node_of(metadata, current);
    if (!node) return std::nullopt;
    std::optional<NodeId> declarator;
    for (NodeId child : node->children) {
      const ASTNodeMetadata* c = node_of(metadata, child);
      if (!c) continue;
      // A direct hit returns at once, even when a declarator came earlier in the same list;
      // descending happens after the whole list has failed.
      if (c->kind == kind) return child;
      if (!declarator && c->kind.size() > 10 && c->kind.ends_with("_declarator")) {
        declarator = child;
      }
    }
    if (!declarator) return std::nullopt;
    current = *declarator;
  }
  // Reached when the chain is longer than the limit; the member is then treated as having no name.
  return std::nullopt;
}

// The metadata counterpart of is_semantically_structural, with its own rules. Labels mostly equal
// the node kind, but some kinds are merged under one label. Names hold no enclosing type, so
// callers should expect duplicates, for instance among overloaded methods.
std::optional<MemberIdentity> member_identity_name(NodeId id, const ASTMetadata& metadata,
                                                   Language language) {
  const ASTNodeMetadata* node = node_of(metadata, id);
  if (!node) return std::nullopt;
  std::string_view kind = node->kind;
  auto first = [&](std::string_view child_kind) {
    return child_text(metadata, first_child_of_kind(metadata, id, child_kind));
  };
  using enum Language;
  switch (language) {
    case C:
    case CPP:
      if (kind == "field_declaration") {
        return member(
            "field_declaration",
            child_text(metadata, find_in_declarator_chain(metadata, id, "field_identifier")));
      }
      if (kind == "function_definition") return c_function_member(metadata, id);
      // Both macro forms share one label, so a macro that gains a parameter list keeps its
      // identity.
      if (kind == "preproc_def" || kind == "preproc_function_def") {
        return member("preproc_def", first("identifier"));
      }
      return std::nullopt;
    case CSharp:
      if (auto label = static_kind(kind, {"method_declaration", "constructor_declaration"})) {
        return member(*label, csharp_method_name(metadata, *node));
      }
      return std::nullopt;
    case Go:
      if (kind == "function_declaration")
        return member("function_declaration", first("identifier"));
      if (kind == "method_declaration") {
        // The receiver is left out here: Close on two different types gives the same identity,
        // whereas go_receiver_and_method tells them apart.
        return member("method_declaration", first("field_identifier"));
      }
      return std::nullopt;
    case Java:
      if (auto label = static_kind(kind, {"method_declaration", "constructor_declaration"})) {
        return member(*label, first("identifier"));
      }
      if (kind == "field_declaration") {
        auto declarator = first_child_of_kind(metadata, id, "variable_declarator");
        if (!declarator) return std::nullopt;
        return member(
            "field_declaration",
            child_text(metadata, first_child_of_kind(metadata, *declarator, "identifier")));
      }
      return std::nullopt;
    case JSON:
      if (kind == "pair") {
        if (node->children.empty()) return std::nullopt;
        auto content = first_child_of_kind(metadata, node->children.front(), "string_content");
        // The key is the pair's first child and its string_content excludes the quotes. An empty
        // key has no content node, so it gets an empty name instead of losing its identity.
        return MemberIdentity{"pair", std::string(child_text(metadata, content).value_or(""))};
      }
      return std::nullopt;
    case JavaScript:
    case TSX:
    case TypeScript:
      if (auto label = static_kind(kind, {"class_declaration", "function_declaration"})) {
        return member(*label, first("identifier"));
      }
      if (kind == "method_definition") {
        auto name = js_property_name(metadata, id);
        if (!name) return std::nullopt;
        // A getter and a setter of one property share its name, so the keyword is put in front:
        // "get size" and "set size". A method that is itself called get is unaffected, since its
        // name is a property_identifier and not a get token.
        for (std::string_view accessor : {"get", "set"}) {
          if (first_child_of_kind(metadata, id, accessor)) {
            return MemberIdentity{"method_definition", fmt::format("{} {}", accessor, *name)};
          }
        }
        return member("method_definition", name);
      }
      if (kind == "field_definition" || kind == "public_field_definition") {
        // Both field kinds get the label "field_definition", so the same field is labelled alike
        // whichever kind the grammar uses.
        return member("field_definition", js_property_name(metadata, id));
      }
      return std::nullopt;
    case Kotlin:
      if (auto label = static_kind(kind, {"class_declaration", "function_declaration"})) {
        return member(*label, first("identifier"));
      }
      return std::nullopt;
    case PHP:
      if (auto label = static_kind(kind, {"method_declaration", "function_definition"})) {
        return member(*label, first("name"));
      }
      return std::nullopt;
    case Python:
      if (auto label = static_kind(kind, {"class_definition", "function_definition"})) {
        return member(*label, first("identifier"));
      }
      if (kind == "decorated_definition") {
        // The definition follows its decorators, so the search runs from the back. The recursive
        // call returns the inner label, such as "function_definition", so adding or removing a
        // decorator leaves the identity unchanged.
        for (auto it = node->children.rbegin(); it != node->children.rend(); ++it) {
          if (auto inner = member_identity_name(*it, metadata, language)) return inner;
        }
      }
      return std::nullopt;
    case Rust:
      if (auto label =
              static_kind(kind, {"mod_item", "function_item", "macro_definition", "const_item"})) {
        return member(*label, first("identifier"));
      }
      if (auto label = static_kind(kind, {"struct_item", "enum_item", "trait_item"})) {
        return member(*label, first("type_identifier"));
      }
      return std::nullopt;
    case Scala:
      if (kind == "function_definition") return member("function_definition", first("identifier"));
      return std::nullopt;
    case Vimscript:
      if (kind == "highlight_statement") return member("highlight_statement", first("hl_group"));
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

}  // namespace diff::nodes
