/*
 * Checks the identity rules by parsing short snippets and comparing the label and name they give
 * with literal expectations. The table tests feed lists of cases to two checkers, one asking for
 * the structural identity of a live node and its source, the other for the member identity from
 * the node's id and metadata. Separate tests call the helpers directly and probe their limits,
 * such as the depth of a declarator chain and ids that no node has. The last part lists the
 * grammar kinds and field names the rules depend on and compares them with the compiled grammars.
 * A grammar that renames a node therefore fails there by name, rather than just as a lost
 * identity.
 */
#include "diff/nodes_identity.h"

#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <string>
#include <vector>

#include "code/code.h"
#include "diff/nodes_test_util.h"

namespace diff::nodes {
namespace {

using code::Language;
using testing::dump_tree;
using testing::find_node;
using enum code::Language;

// Both views point at string literals in the case tables, so they outlive the cases that hold
// them.
struct Expected {
  std::string_view label;
  std::string_view name;
};

// A node of a parsed snippet, picked by kind (and text, when given), and
// the identity it must have (none when `expected` is empty).
struct Case {
  // Serves twice: it selects the grammar that parses the snippet, and it is passed to the rule
  // under test.
  Language language;
  // A complete source text, since the parser sees nothing else. Go snippets therefore start with a
  // package clause and PHP snippets with the opening tag.
  std::string_view snippet;
  std::string_view kind;
  // Needed when a snippet holds several nodes of the kind. It is the node's whole source text,
  // such as "x = 1" for the var_spec inside "var x = 1". When it is empty the kind alone decides.
  std::string_view text;
  // An empty value is a real expectation, that the node exists but has no identity. It does not
  // mean that the node may be missing from the tree.
  std::optional<Expected> expected;
};

// Parses the snippet with metadata and finds the case's node.
struct Sample {
  // Owns the tree and the text that the node below refers to, so a Sample has to stay alive for as
  // long as its node is used.
  code::Code code;
  // Empty when the snippet gave no tree or when no node matches. The checkers assert on it before
  // they use it.
  std::optional<TSNode> node;

  // The member is initialised from the parse before the body runs, so the body can search the
  // finished tree.
  explicit Sample(const Case& c) : code(code::Code::from_string(c.snippet, c.language)) {
    // Without a tree there is no root to search. Leaving the node empty lets the caller's
    // assertion report the case.
    if (!code.tree) return;
    // Turns the table's "" into "no text condition". Passed on as it is, an empty string would ask
    // for a node whose text is empty.
    auto text = c.text.empty() ? std::nullopt : std::optional(c.text);
    node = find_node(code.tree.root_node(), code.text, c.kind, text);
  }
  // Meant for failure messages: it shows how the grammar really parsed the snippet, which is what
  // one needs to see when a kind was not found. It gives an empty string when there is no tree.
  std::string dump() const { return code.tree ? dump_tree(code.tree.root_node(), code.text) : ""; }
};

// Names the case in each failure, because all the cases of a table share the same assertion lines.
// The {:?} format quotes and escapes the text, so a snippet with line breaks stays on one line.
std::string trace(const Case& c) {
  return fmt::format("{} {:?} kind {} {:?}", c.language, c.snippet, c.kind, c.text);
}

// Runs each case through parse, node lookup and the structural rule. A wrong label or name is
// recorded and the loop goes on, but a failed ASSERT returns from this function, so the later
// cases of that table do not run.
void check_structural(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    // Lives until the end of the iteration, so a failure is reported with its own case and not
    // with earlier ones.
    SCOPED_TRACE(trace(c));
    Sample sample(c);
    // A node that is not found must not pass as "no identity". Without this check a misspelt kind
    // would satisfy the cases that expect none, if the dereference below did not fail first.
    ASSERT_TRUE(sample.node.has_value()) << sample.dump();
    // The text has to be the one held by the parsed sample, because a tree-sitter node carries
    // byte offsets and not characters.
    auto got = is_semantically_structural(*sample.node, c.language, sample.code.text);
    if (!c.expected) {
      // The streamed values are evaluated just when the expectation fails, which is when the
      // optional holds a value, so the dereference is valid there.
      EXPECT_FALSE(got.has_value()) << got->label << " " << got->name;
      // Skips the comparisons below, which would read an empty expectation.
      continue;
    }
    ASSERT_TRUE(got.has_value()) << sample.dump();
    EXPECT_EQ(got->label, c.expected->label);
    EXPECT_EQ(got->name, c.expected->name);
  }
}

// The counterpart of check_structural for identities taken from metadata. Neither the live node
// nor the source text reaches the rule, just the node's id, so these cases also depend on the
// parse having recorded metadata for the node.
void check_members(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(trace(c));
    Sample sample(c);
    ASSERT_TRUE(sample.node.has_value()) << sample.dump();
    // The metadata is optional in the parsed code, so its presence is checked before the reference
    // to it is taken.
    ASSERT_TRUE(sample.code.metadata.ast.has_value());
    // The lookup goes through the id, which links the live node found in the tree to its entry in
    // the metadata.
    auto got =
        member_identity_name(code::node_id(*sample.node), *sample.code.metadata.ast, c.language);
    if (!c.expected) {
      EXPECT_FALSE(got.has_value()) << got->label << " " << got->name;
      continue;
    }
    ASSERT_TRUE(got.has_value()) << sample.dump();
    EXPECT_EQ(got->label, c.expected->label);
    EXPECT_EQ(got->name, c.expected->name);
  }
}

// The name comes from the declarator chain, so the pointer in "int *name(int x)" is passed
// through, and a qualified name such as ns::Box::size is kept whole. TEST(Suite, Name) parses as a
// function definition with two parameters that are bare type names, and becomes TEST:Suite:Name.
// With three parameters, a named parameter or a built-in type such as int, it is an ordinary
// function called TEST. Anonymous structs and namespaces have no identity.
TEST(StructuralNodes, CFamily) {
  check_structural({
      {C, "struct S { int a; };\n", "struct_specifier", "", Expected{"struct_specifier", "S"}},
      {C, "union U { int a; };\n", "union_specifier", "", Expected{"union_specifier", "U"}},
      {C, "enum E { A };\n", "enum_specifier", "", Expected{"enum_specifier", "E"}},
      {C, "struct { int a; } x;\n", "struct_specifier", "", std::nullopt},
      {C, "int *name(int x) { return 0; }\n", "function_definition", "",
       Expected{"function_definition", "name"}},
      {C, "int a[3];\nint f(int a) { return 0; }\n", "function_definition", "",
       Expected{"function_definition", "f"}},
      {CPP, "int ns::Box::size() const { return 0; }\n", "function_definition", "",
       Expected{"function_definition", "ns::Box::size"}},
      {CPP, "class Box { ~Box() {} };\n", "function_definition", "",
       Expected{"function_definition", "~Box"}},
      {CPP, "bool operator==(A a, B b) { return true; }\n", "function_definition", "",
       Expected{"function_definition", "operator=="}},
      // The grammar gives a reference declarator's inner declarator no field
      // name, so the chain ends there.
      {CPP, "int &get() { return x; }\n", "function_definition", "", std::nullopt},
      {CPP, "TEST(Suite, Name) { run(); }\n", "function_definition", "",
       Expected{"function_definition", "TEST:Suite:Name"}},
      {CPP, "TEST_F(Parser, Empty) {}\n", "function_definition", "",
       Expected{"function_definition", "TEST_F:Parser:Empty"}},
      {CPP, "TEST_P(Parser, Each) {}\n", "function_definition", "",
       Expected{"function_definition", "TEST_P:Parser:Each"}},
      // Not test macros: the declarator name stands.
      {CPP, "CHECK(Suite, Name) {}\n", "function_definition", "",
       Expected{"function_definition", "CHECK"}},
      {CPP, "TEST(Suite, Name, More) {}\n", "function_definition", "",
       Expected{"function_definition", "TEST"}},
      {CPP, "TEST(Suite s, Name) {}\n", "function_definition", "",
       Expected{"function_definition", "TEST"}},
      {CPP, "TEST(int, Name) {}\n", "function_definition", "",
       Expected{"function_definition", "TEST"}},
      {CPP, "class A {};\n", "class_specifier", "", Expected{"class_specifier", "A"}},
      {CPP, "namespace n { }\n", "namespace_definition", "", Expected{"namespace_definition", "n"}},
      {CPP, "namespace { }\n", "namespace_definition", "", std::nullopt},
      // C has no classes or namespaces of its own; the CPP kinds answer nothing in C.
      {C, "struct S { int a; };\n", "field_declaration", "", std::nullopt},
  });
}

// Type parameters are not part of a method's name, so M<T> is M. A field declaration with several
// variables is known by its first, so "int a, b;" is a. A C# constructor has no structural
// identity here, although it does have a member identity.
TEST(StructuralNodes, CSharpAndJava) {
  check_structural({
      {CSharp, "namespace N { }\n", "namespace_declaration", "",
       Expected{"namespace_declaration", "N"}},
      {CSharp, "struct S { }\n", "struct_declaration", "", Expected{"struct_declaration", "S"}},
      {CSharp, "record R(int X);\n", "record_declaration", "", Expected{"record_declaration", "R"}},
      {CSharp, "interface I { }\n", "interface_declaration", "",
       Expected{"interface_declaration", "I"}},
      {CSharp, "class A { void M<T>(int x) {} }\n", "method_declaration", "",
       Expected{"method_declaration", "M"}},
      {CSharp, "class A { int a, b; }\n", "field_declaration", "",
       Expected{"field_declaration", "a"}},
      {CSharp, "class A { A() {} }\n", "constructor_declaration", "", std::nullopt},
      {Java, "class A { }\n", "class_declaration", "", Expected{"class_declaration", "A"}},
      {Java, "enum E { X }\n", "enum_declaration", "", Expected{"enum_declaration", "E"}},
      {Java, "record R(int x) { }\n", "record_declaration", "",
       Expected{"record_declaration", "R"}},
      {Java, "class A { void m() {} }\n", "method_declaration", "",
       Expected{"method_declaration", "m"}},
      {Java, "class A { int a, b; }\n", "field_declaration", "",
       Expected{"field_declaration", "a"}},
  });
}

// Method names carry the receiver's type without pointers, so equal method names on two types stay
// apart: (b *Buffer) Len becomes Buffer.Len and (p **T) Deref becomes T.Deref. An unnamed receiver
// works the same way. A call has an identity when it is a Run on some receiver with a string
// literal as its first argument, in either quoting style; a variable, another method or a free
// function gives none.
TEST(StructuralNodes, Go) {
  // One source serves all the cases, so several nodes share a kind. Adding a declaration ahead of
  // the others can change which node a case with an empty text picks, as with method_declaration,
  // where the Len method is expected.
  const std::string_view file =
      "package m\n"
      "func F() {}\n"
      "type T int\n"
      "type A = T\n"
      "var x = 1\n"
      "const c = 2\n"
      "var (\n\ty = 3\n)\n"
      "func (b *Buffer) Len() int { return 0 }\n"
      "func (p **T) Deref() {}\n"
      "func (Buffer) Cap() {}\n"
      "func TestX(t *testing.T) {\n"
      "\tt.Run(\"case one\", f)\n"
      "\tt.Run(`case two`, f)\n"
      "\tt.Run(name, f)\n"
      "\tt.Skip(\"skipped\")\n"
      "\trun(\"free\")\n"
      "}\n";
  check_structural({
      {Go, file, "function_declaration", "", Expected{"function_declaration", "F"}},
      {Go, file, "type_spec", "", Expected{"type_spec", "T"}},
      {Go, file, "type_alias", "", Expected{"type_alias", "A"}},
      {Go, file, "var_declaration", "var x = 1", Expected{"var_declaration", "x"}},
      {Go, file, "var_spec", "x = 1", Expected{"var_spec", "x"}},
      {Go, file, "const_declaration", "", Expected{"const_declaration", "c"}},
      {Go, file, "const_spec", "", Expected{"const_spec", "c"}},
      // A parenthesised group holds its specs in a list, not directly.
      {Go, file, "var_declaration", "var (\n\ty = 3\n)", std::nullopt},
      {Go, file, "var_spec", "y = 3", Expected{"var_spec", "y"}},
      {Go, file, "method_declaration", "", Expected{"method_declaration", "Buffer.Len"}},
      {Go, file, "method_declaration", "func (p **T) Deref() {}",
       Expected{"method_declaration", "T.Deref"}},
      {Go, file, "method_declaration", "func (Buffer) Cap() {}",
       Expected{"method_declaration", "Buffer.Cap"}},
      {Go, file, "call_expression", "t.Run(\"case one\", f)",
       Expected{"call_expression", "case one"}},
      {Go, file, "call_expression", "t.Run(`case two`, f)",
       Expected{"call_expression", "case two"}},
      {Go, file, "call_expression", "t.Run(name, f)", std::nullopt},
      {Go, file, "call_expression", "t.Skip(\"skipped\")", std::nullopt},
      {Go, file, "call_expression", "run(\"free\")", std::nullopt},
  });
}

// A declaration of variables counts when it is at the top level or exported, declares one plain
// identifier and has a value that is neither a function nor a class. For "const f = () => 0;" the
// identity belongs to the arrow function, so the declaration around it gives none and f is not
// reported twice. Two declarators, a destructuring pattern and a const inside a function body give
// none either.
TEST(StructuralNodes, JavaScriptFamily) {
  // Restricted to syntax that JavaScript, TypeScript and TSX all parse, because the same text is
  // used with each of them.
  const std::string_view file =
      "const x = 1;\n"
      "export const y = 2;\n"
      "const f = () => 0;\n"
      "let a = 1, b = 2;\n"
      "var g = function () {};\n"
      "const C = class {};\n"
      "const {d} = o;\n"
      "function h() { const z = 1; }\n"
      "class K { m() {} }\n";
  std::vector<Case> cases;
  // The three grammars must agree on these cases. Each language gets its own copy of the rows, so
  // a failure trace tells which of them differs.
  for (Language language : {JavaScript, TypeScript, TSX}) {
    std::vector<Case> per_language = {
        {language, file, "lexical_declaration", "const x = 1;",
         Expected{"lexical_declaration", "x"}},
        {language, file, "lexical_declaration", "const y = 2;",
         Expected{"lexical_declaration", "y"}},
        {language, file, "lexical_declaration", "const f = () => 0;", std::nullopt},
        {language, file, "arrow_function", "", Expected{"arrow_function", "f"}},
        {language, file, "lexical_declaration", "let a = 1, b = 2;", std::nullopt},
        {language, file, "variable_declaration", "", std::nullopt},
        {language, file, "function_expression", "", Expected{"function_expression", "g"}},
        {language, file, "lexical_declaration", "const C = class {};", std::nullopt},
        {language, file, "lexical_declaration", "const {d} = o;", std::nullopt},
        {language, file, "lexical_declaration", "const z = 1;", std::nullopt},
        {language, file, "function_declaration", "", Expected{"function_declaration", "h"}},
        {language, file, "class_declaration", "", Expected{"class_declaration", "K"}},
        {language, file, "method_definition", "", Expected{"method_definition", "m"}},
    };
    cases.insert(cases.end(), per_language.begin(), per_language.end());
  }
  // Interfaces and type aliases are TypeScript syntax, so these two cases stay outside the shared
  // source.
  cases.push_back({TypeScript, "interface I {}\n", "interface_declaration", "",
                   Expected{"interface_declaration", "I"}});
  cases.push_back({TypeScript, "type T = number;\n", "type_alias_declaration", "",
                   Expected{"type_alias_declaration", "T"}});
  // An arrow function passed as an argument has no declarator to take a name from, so it has no
  // identity.
  cases.push_back({JavaScript, "f(() => 0);\n", "arrow_function", "", std::nullopt});
  check_structural(cases);
}

// Function names include the parameter types, which keeps overloads apart: f(a: Int, b: String)
// becomes f(Int,String). A receiver is put in front without its type arguments, so
// List<String>.first becomes List.first(), while a parameter type keeps its source text, as the
// space in g(Map<String, Int>) shows. A companion object without a name has no identity.
TEST(StructuralNodes, Kotlin) {
  check_structural({
      {Kotlin, "class A\n", "class_declaration", "", Expected{"class_declaration", "A"}},
      {Kotlin, "object O\n", "object_declaration", "", Expected{"object_declaration", "O"}},
      {Kotlin, "class A { companion object B {} }\n", "companion_object", "",
       Expected{"companion_object", "B"}},
      {Kotlin, "class A { companion object {} }\n", "companion_object", "", std::nullopt},
      {Kotlin, "typealias T = Int\n", "type_alias", "", Expected{"type_alias", "T"}},
      {Kotlin, "fun List<String>.first() {}\n", "function_declaration", "",
       Expected{"function_declaration", "List.first()"}},
      {Kotlin, "fun f(a: Int, b: String) {}\n", "function_declaration", "",
       Expected{"function_declaration", "f(Int,String)"}},
      {Kotlin, "fun String.pad(n: Int, c: Char) {}\n", "function_declaration", "",
       Expected{"function_declaration", "String.pad(Int,Char)"}},
      {Kotlin, "fun g(m: Map<String, Int>) {}\n", "function_declaration", "",
       Expected{"function_declaration", "g(Map<String, Int>)"}},
  });
}

// Rust impl blocks are named by trait and type, so "impl<T> From<T> for Vec<T>" gives "From<T> for
// Vec<T>" without the leading parameter list. A Python decorated_definition gives none, as the
// definition inside it has its own identity. Swift parses a struct as class_declaration, so that
// is its label. A YAML key is taken as written, even when it is a list.
TEST(StructuralNodes, OtherLanguages) {
  check_structural({
      {LUA, "function f() end\n", "function_declaration", "",
       Expected{"function_declaration", "f"}},
      {ShellScript, "f() { :; }\n", "function_definition", "",
       Expected{"function_definition", "f"}},
      {ShellScript, "function g { :; }\n", "function_definition", "",
       Expected{"function_definition", "g"}},
      {PHP, "<?php class A { function m() {} }\n", "class_declaration", "",
       Expected{"class_declaration", "A"}},
      {PHP, "<?php class A { function m() {} }\n", "method_declaration", "",
       Expected{"method_declaration", "m"}},
      {PHP, "<?php function f() {}\n", "function_definition", "",
       Expected{"function_definition", "f"}},
      {Perl, "sub f { 1 }\n", "subroutine_declaration_statement", "",
       Expected{"subroutine_declaration_statement", "f"}},
      {Perl, "method m { 1 }\n", "method_declaration_statement", "",
       Expected{"method_declaration_statement", "m"}},
      {Python, "class P:\n    def f(self): pass\n", "class_definition", "",
       Expected{"class_definition", "P"}},
      {Python, "class P:\n    def f(self): pass\n", "function_definition", "",
       Expected{"function_definition", "f"}},
      {Python, "@d\ndef f(): pass\n", "decorated_definition", "", std::nullopt},
      {Ruby, "class A; def m; end; def self.s; end; end\n", "class", "", Expected{"class", "A"}},
      {Ruby, "class A; def m; end; def self.s; end; end\n", "method", "", Expected{"method", "m"}},
      {Ruby, "class A; def m; end; def self.s; end; end\n", "singleton_method", "",
       Expected{"singleton_method", "s"}},
      {Ruby, "module M; end\n", "module", "", Expected{"module", "M"}},
      {Rust, "mod m {}\n", "mod_item", "", Expected{"mod_item", "m"}},
      {Rust, "fn f() {}\n", "function_item", "", Expected{"function_item", "f"}},
      {Rust, "const C: u8 = 1;\n", "const_item", "", Expected{"const_item", "C"}},
      {Rust, "static S: u8 = 1;\n", "static_item", "", Expected{"static_item", "S"}},
      {Rust, "struct P { x: u8 }\n", "struct_item", "", Expected{"struct_item", "P"}},
      {Rust, "enum E { A }\n", "enum_item", "", Expected{"enum_item", "E"}},
      {Rust, "trait T {}\n", "trait_item", "", Expected{"trait_item", "T"}},
      {Rust, "impl Display for Point {}\n", "impl_item", "",
       Expected{"impl_item", "Display for Point"}},
      {Rust, "impl Point {}\n", "impl_item", "", Expected{"impl_item", "Point"}},
      {Rust, "impl<T> From<T> for Vec<T> {}\n", "impl_item", "",
       Expected{"impl_item", "From<T> for Vec<T>"}},
      {SQL, "CREATE TABLE s.t (a int);\n", "create_table", "", Expected{"create_table", "s.t"}},
      {SQL, "CREATE VIEW v AS SELECT 1;\n", "create_view", "", Expected{"create_view", "v"}},
      {SQL, "CREATE TYPE ty AS ENUM ('a');\n", "create_type", "", Expected{"create_type", "ty"}},
      {SQL, "CREATE INDEX i ON t (a);\n", "create_index", "", std::nullopt},
      {Scala, "trait T\n", "trait_definition", "", Expected{"trait_definition", "T"}},
      {Scala, "def f = 1\n", "function_definition", "", Expected{"function_definition", "f"}},
      {Swift, "protocol P {}\n", "protocol_declaration", "", Expected{"protocol_declaration", "P"}},
      {Swift, "struct S {}\n", "class_declaration", "", Expected{"class_declaration", "S"}},
      {Swift, "func f() {}\n", "function_declaration", "", Expected{"function_declaration", "f"}},
      {YAML, "a: 1\n", "block_mapping_pair", "", Expected{"block_mapping_pair", "a"}},
      {YAML, "[b, c]: 2\n", "block_mapping_pair", "", Expected{"block_mapping_pair", "[b, c]"}},
      // Kinds that have identities in other languages only.
      {JSON, "{\"a\": 1}\n", "pair", "", std::nullopt},
      {Python, "x = 1\n", "expression_statement", "", std::nullopt},
  });
}

// The byte 0xff never occurs in valid UTF-8, so the literal that holds it must yield no name at
// all rather than a damaged one. The second case is the same call without that byte and shows that
// nothing else in the snippet prevents the identity.
TEST(StructuralNodes, NameThatIsNotUtf8HasNoIdentity) {
  check_structural({
      {Go, "package m\nfunc T() { t.Run(\"a\xff\", f) }\n", "call_expression", "", std::nullopt},
      {Go, "package m\nfunc T() { t.Run(\"a\", f) }\n", "call_expression", "",
       Expected{"call_expression", "a"}},
  });
}

// Calls the helpers on nodes they do not apply to. They have to answer with an empty optional,
// since callers may try them on whatever node they meet.
TEST(StructuralNodes, HelpersAnswerOnlyForTheirShapes) {
  code::Code code = code::Code::from_string("package m\nvar x = f()\n", Go);
  ASSERT_TRUE(code.tree);
  TSNode root = code.tree.root_node();
  // This is the plain call f(), not a call through a selector, so the subtest helper has nothing
  // to read.
  auto call = find_node(root, code.text, "call_expression");
  auto spec = find_node(root, code.text, "var_spec");
  ASSERT_TRUE(call && spec);
  EXPECT_EQ(go_subtest_call_name(*call, code.text), std::nullopt);
  EXPECT_EQ(go_spec_identifier_name(*spec, code.text), std::optional<std::string_view>("x"));
  EXPECT_EQ(go_spec_identifier_name(*call, code.text), std::nullopt);

  auto hit = named_child_text(*spec, code.text, "name");
  ASSERT_TRUE(hit.has_value());
  // The kind is that of the node asked about and not that of the child that supplied the text,
  // which would be identifier.
  EXPECT_EQ(hit->node_kind, "var_spec");
  EXPECT_EQ(hit->text, "x");
  // The name child exists, but it is an identifier, so asking for a type_identifier rejects it.
  EXPECT_FALSE(named_child_text(*spec, code.text, "name", "type_identifier").has_value());
  // A field name unknown to the grammar gives the same empty answer as a child of the wrong kind.
  EXPECT_FALSE(named_child_text(*spec, code.text, "no_such_field").has_value());

  // In C this parses as a declaration, not a function_definition, so the test macro helper must
  // refuse it before it looks for parameters.
  code::Code c = code::Code::from_string("int x = 1;\n", C);
  auto declaration = find_node(c.tree.root_node(), c.text, "declaration");
  ASSERT_TRUE(declaration.has_value());
  EXPECT_EQ(c_family_test_macro_name(*declaration, c.text), std::nullopt);
  // An init_declarator is not one of the declarators that lead to a name.
  auto init = find_node(c.tree.root_node(), c.text, "init_declarator");
  ASSERT_TRUE(init.has_value());
  EXPECT_EQ(c_family_declarator_name(*init, c.text), std::nullopt);
}

// The name is joined from leaf texts, so "ns :: Box :: size" becomes ns::Box::size whatever the
// spacing. Function-like macros share the label preproc_def with plain ones, so X and F(x) fall
// under one label. For "int a, *b;" the first declarator gives the name.
TEST(MemberIdentities, CFamily) {
  check_members({
      {C, "struct s { int *p; };\n", "field_declaration", "", Expected{"field_declaration", "p"}},
      {C, "struct s { int a, *b; };\n", "field_declaration", "",
       Expected{"field_declaration", "a"}},
      {C, "struct s { int *****p; };\n", "field_declaration", "",
       Expected{"field_declaration", "p"}},
      {C, "int *f(int x) { return 0; }\n", "function_definition", "",
       Expected{"function_definition", "f"}},
      {C, "#define X 1\n", "preproc_def", "", Expected{"preproc_def", "X"}},
      {C, "#define F(x) x\n", "preproc_function_def", "", Expected{"preproc_def", "F"}},
      {CPP, "int ns :: Box :: size() const { return 0; }\n", "function_definition", "",
       Expected{"function_definition", "ns::Box::size"}},
      {CPP, "class Box { ~Box() {} };\n", "function_definition", "",
       Expected{"function_definition", "~Box"}},
      {CPP, "bool operator==(A a, B b) { return true; }\n", "function_definition", "",
       Expected{"function_definition", "operator=="}},
      {CPP, "class Box { int w; };\n", "field_declaration", "", Expected{"field_declaration", "w"}},
  });
}

// Pins the depth limit on both sides. With no star the identifier is in the declaration's own
// child list, which is the first list, and each star adds one. Seven stars reach the eighth list
// and still give p; eight stars would need a ninth, so nothing is found.
TEST(MemberIdentities, DeclaratorChainIsEightListsDeep) {
  // Each '*' nests one more pointer declarator around the field name.
  auto field = [](int stars) {
    // The doubled braces are how fmt writes a literal brace, and the single pair takes the stars.
    // Two stars give "struct s { int **p; };".
    return fmt::format("struct s {{ int {}p; }};\n",
                       std::string(static_cast<std::size_t>(stars), '*'));
  };
  for (int stars = 0; stars <= 8; ++stars) {
    SCOPED_TRACE(stars);
    std::string snippet = field(stars);
    code::Code code = code::Code::from_string(snippet, C);
    ASSERT_TRUE(code.metadata.ast.has_value());
    auto node = find_node(code.tree.root_node(), code.text, "field_declaration");
    ASSERT_TRUE(node.has_value());
    // Refers into this iteration's parsed code, so neither the reference nor an id found through
    // it may be carried into the next round.
    const code::ASTMetadata& metadata = *code.metadata.ast;
    auto hit = find_in_declarator_chain(metadata, code::node_id(*node), "field_identifier");
    if (stars <= 7) {
      ASSERT_TRUE(hit.has_value());
      EXPECT_EQ(metadata.node_metadata.at(*hit).text, "p");
      // The identity is checked next to the raw search, because field names are found through the
      // same chain and have to stop at the same depth.
      EXPECT_EQ(member_identity_name(code::node_id(*node), metadata, C),
                (MemberIdentity{"field_declaration", "p"}));
    } else {
      EXPECT_FALSE(hit.has_value());
      // Beyond the limit the field has no identity at all, rather than one with an empty or
      // partial name.
      EXPECT_FALSE(member_identity_name(code::node_id(*node), metadata, C).has_value());
    }
  }
}

// Names here are plainer than the structural ones: a Go method is Len without its receiver, and a
// Kotlin function is f without parameter types. Accessors keep their keyword, so "get size" and
// "set size" stay distinct. An empty JSON key is still an identity, with an empty name. The
// TypeScript public_field_definition is labelled field_definition, as in JavaScript, and a
// decorated Python definition takes the label and name of the definition inside, past its
// decorators.
TEST(MemberIdentities, OtherLanguages) {
  check_members({
      {CSharp, "class A { void M<T>(int x) {} }\n", "method_declaration", "",
       Expected{"method_declaration", "M"}},
      {CSharp, "class A { void M(int x) {} }\n", "method_declaration", "",
       Expected{"method_declaration", "M"}},
      {CSharp, "class A { A() {} }\n", "constructor_declaration", "",
       Expected{"constructor_declaration", "A"}},
      {Go, "package m\nfunc F() {}\n", "function_declaration", "",
       Expected{"function_declaration", "F"}},
      {Go, "package m\nfunc (b *B) Len() int { return 0 }\n", "method_declaration", "",
       Expected{"method_declaration", "Len"}},
      {Java, "class A { A() {} }\n", "constructor_declaration", "",
       Expected{"constructor_declaration", "A"}},
      {Java, "class A { void m() {} }\n", "method_declaration", "",
       Expected{"method_declaration", "m"}},
      {Java, "class A { int a, b; }\n", "field_declaration", "",
       Expected{"field_declaration", "a"}},
      {JSON, "{\"a\": 1}\n", "pair", "", Expected{"pair", "a"}},
      {JSON, "{\"\": 1}\n", "pair", "", Expected{"pair", ""}},
      {JavaScript, "class K { get size() { return 1; } }\n", "method_definition", "",
       Expected{"method_definition", "get size"}},
      {JavaScript, "class K { set size(v) {} }\n", "method_definition", "",
       Expected{"method_definition", "set size"}},
      {JavaScript, "class K { #run() {} }\n", "method_definition", "",
       Expected{"method_definition", "#run"}},
      {TypeScript, "class K { get size() { return 1; } }\n", "method_definition", "",
       Expected{"method_definition", "get size"}},
      {TypeScript, "class K { #run() {} }\n", "method_definition", "",
       Expected{"method_definition", "#run"}},
      {JavaScript, "class K { x = 1; }\n", "field_definition", "",
       Expected{"field_definition", "x"}},
      {TSX, "class K { y: number; }\n", "public_field_definition", "",
       Expected{"field_definition", "y"}},
      {JavaScript, "class K {}\n", "class_declaration", "", Expected{"class_declaration", "K"}},
      {JavaScript, "function h() {}\n", "function_declaration", "",
       Expected{"function_declaration", "h"}},
      {Kotlin, "class A\n", "class_declaration", "", Expected{"class_declaration", "A"}},
      {Kotlin, "fun f(a: Int) {}\n", "function_declaration", "",
       Expected{"function_declaration", "f"}},
      {PHP, "<?php class A { function m() {} }\n", "method_declaration", "",
       Expected{"method_declaration", "m"}},
      {PHP, "<?php function f() {}\n", "function_definition", "",
       Expected{"function_definition", "f"}},
      {Python, "class P: pass\n", "class_definition", "", Expected{"class_definition", "P"}},
      {Python, "@a\n@b\nclass P: pass\n", "decorated_definition", "",
       Expected{"class_definition", "P"}},
      {Python, "@a\ndef f(): pass\n", "decorated_definition", "",
       Expected{"function_definition", "f"}},
      {Rust, "mod m {}\n", "mod_item", "", Expected{"mod_item", "m"}},
      {Rust, "macro_rules! mac { () => {} }\n", "macro_definition", "",
       Expected{"macro_definition", "mac"}},
      {Rust, "const C: u8 = 1;\n", "const_item", "", Expected{"const_item", "C"}},
      {Rust, "trait T {}\n", "trait_item", "", Expected{"trait_item", "T"}},
      {Rust, "struct P;\n", "struct_item", "", Expected{"struct_item", "P"}},
      {Scala, "def f = 1\n", "function_definition", "", Expected{"function_definition", "f"}},
      // Outside the table.
      {Rust, "impl P {}\n", "impl_item", "", std::nullopt},
      {Rust, "static S: u8 = 1;\n", "static_item", "", std::nullopt},
      {Go, "package m\ntype T int\n", "type_spec", "", std::nullopt},
      {Ruby, "def m; end\n", "method", "", std::nullopt},
  });
}

// Covers the two ways a lookup can miss: an id without metadata, for which 0 is used, and a
// language without member rules. Both must give an empty answer and not fail.
TEST(MemberIdentities, UnknownNodeHasNoIdentity) {
  code::Code code = code::Code::from_string("fn f() {}\n", Rust);
  ASSERT_TRUE(code.metadata.ast.has_value());
  const code::ASTMetadata& metadata = *code.metadata.ast;
  EXPECT_FALSE(member_identity_name(0, metadata, Rust).has_value());
  EXPECT_FALSE(first_child_of_kind(metadata, 0, "identifier").has_value());
  EXPECT_FALSE(find_in_declarator_chain(metadata, 0, "identifier").has_value());
  // Starts with some text so that an unwanted append and an unwanted clear would both show.
  std::string text = "kept";
  leaf_text(0, metadata, text);
  EXPECT_EQ(text, "kept");
  // The same tree read as another language's members.
  auto item = find_node(code.tree.root_node(), code.text, "function_item");
  ASSERT_TRUE(item.has_value());
  // Establishes that the node has an identity under its own language, so the empty answers that
  // follow come from the language argument alone.
  EXPECT_TRUE(member_identity_name(code::node_id(*item), metadata, Rust).has_value());
  EXPECT_FALSE(member_identity_name(code::node_id(*item), metadata, Unknown).has_value());
  EXPECT_FALSE(member_identity_name(code::node_id(*item), metadata, Bazel).has_value());
}

// Spaces between tokens belong to no leaf, so "a :: b :: c" is joined as a::b::c. The leading "<"
// shows that the function appends to the string it is given and does not replace it.
TEST(MemberIdentities, LeafTextJoinsLeavesInOrder) {
  code::Code code = code::Code::from_string("int x = a :: b :: c;\n", CPP);
  ASSERT_TRUE(code.metadata.ast.has_value());
  auto name = find_node(code.tree.root_node(), code.text, "qualified_identifier");
  ASSERT_TRUE(name.has_value());
  std::string text = "<";
  leaf_text(code::node_id(*name), *code.metadata.ast, text);
  EXPECT_EQ(text, "<a::b::c");
}

// Having a member identity does not make a kind a group of its own: field_declaration, const_item
// and pair all fall under "member". The comparison is exact and case-sensitive, so "Mod_item"
// falls there too, as does an empty kind.
TEST(MemberIdentities, KindLabels) {
  for (std::string_view kind :
       {"mod_item", "enum_item", "trait_item", "struct_item", "function_item", "macro_definition",
        "class_definition", "class_declaration", "method_declaration", "function_definition",
        "function_declaration", "constructor_declaration"}) {
    EXPECT_EQ(member_kind_label(kind), kind);
  }
  for (std::string_view kind : {"field_declaration", "const_item", "pair", "", "Mod_item"}) {
    EXPECT_EQ(member_kind_label(kind), "member") << kind;
  }
}

}  // namespace
}  // namespace diff::nodes

namespace diff::nodes {
namespace {

using code::Language;
using testing::grammar_has_kind;
using enum code::Language;

// The kinds and field names that the identity rules read, by language.
struct RuleNames {
  // Selects the grammar that the names of this row are looked up in.
  Language language;
  // Node kinds separated by single spaces. A doubled space would produce an empty name in the
  // split, which is then looked up like any other.
  std::string_view kinds;
  // Field names in the same format. The string may be empty, as for JSON and SQL, and then no
  // field is checked.
  std::string_view fields;
};

// Written by hand, so a rule that starts to read a new kind or field needs its name added here to
// be covered. Adjacent literals are joined without a separator, so each continued line must end
// with a space; otherwise its last name merges with the next one into a name the grammar does not
// have.
const RuleNames kRuleNames[] = {
    {C,
     "struct_specifier union_specifier enum_specifier function_definition identifier "
     "field_identifier qualified_identifier operator_name destructor_name function_declarator "
     "pointer_declarator array_declarator reference_declarator parenthesized_declarator "
     "field_declaration preproc_def preproc_function_def",
     "name declarator"},
    {CPP,
     "struct_specifier union_specifier enum_specifier class_specifier namespace_definition "
     "function_definition identifier field_identifier qualified_identifier operator_name "
     "destructor_name function_declarator pointer_declarator array_declarator "
     "reference_declarator parenthesized_declarator parameter_declaration type_identifier "
     "field_declaration preproc_def preproc_function_def",
     "name declarator parameters type"},
    {CSharp,
     "class_declaration struct_declaration record_declaration interface_declaration "
     "enum_declaration method_declaration namespace_declaration field_declaration "
     "variable_declaration variable_declarator constructor_declaration parameter_list "
     "type_parameter_list identifier",
     "name"},
    {Go,
     "function_declaration type_spec type_alias var_spec const_spec var_declaration "
     "const_declaration method_declaration call_expression identifier type_identifier "
     "field_identifier selector_expression interpreted_string_literal raw_string_literal",
     "name receiver type function field arguments"},
    {Java,
     "class_declaration interface_declaration enum_declaration record_declaration "
     "method_declaration field_declaration variable_declarator constructor_declaration identifier",
     "name"},
    {JSON, "pair string_content", ""},
    {JavaScript,
     "class_declaration function_declaration method_definition interface_declaration "
     "type_alias_declaration lexical_declaration variable_declaration variable_declarator "
     "identifier class arrow_function function_expression program export_statement "
     "field_definition public_field_definition property_identifier private_property_identifier "
     "get set",
     "name value"},
    {TypeScript,
     "class_declaration function_declaration method_definition interface_declaration "
     "type_alias_declaration lexical_declaration variable_declaration variable_declarator "
     "identifier class arrow_function function_expression program export_statement "
     "field_definition public_field_definition property_identifier private_property_identifier "
     "get set",
     "name value"},
    {TSX,
     "class_declaration function_declaration method_definition interface_declaration "
     "type_alias_declaration lexical_declaration variable_declaration variable_declarator "
     "identifier class arrow_function function_expression program export_statement "
     "field_definition public_field_definition property_identifier private_property_identifier "
     "get set",
     "name value"},
    {Kotlin,
     "class_declaration object_declaration companion_object type_alias function_declaration "
     "identifier user_type function_value_parameters parameter",
     "name type"},
    {LUA, "function_declaration function_definition", "name"},
    {R, "function_declaration function_definition", "name"},
    {ShellScript, "function_declaration function_definition", "name"},
    {Vimscript, "function_declaration function_definition highlight_statement hl_group", "name"},
    {PHP, "class_declaration method_declaration function_definition name", "name"},
    {Perl, "subroutine_declaration_statement method_declaration_statement", "name"},
    {Python, "class_definition function_definition decorated_definition identifier", "name"},
    {Ruby, "class module method singleton_method", "name"},
    {Rust,
     "mod_item function_item const_item static_item struct_item enum_item trait_item impl_item "
     "macro_definition identifier type_identifier",
     "name type trait"},
    {SQL, "create_table create_view create_materialized_view create_type object_reference", ""},
    {Scala, "class_definition trait_definition object_definition function_definition identifier",
     "name"},
    {Swift,
     "class_declaration struct_declaration enum_declaration protocol_declaration "
     "function_declaration",
     "name"},
    {YAML, "block_mapping_pair", "key"},
};

// Names the rules read that the pinned grammars do not have: kept as
// written. Fields are marked with a leading '.'.
const std::set<std::pair<Language, std::string_view>> kAbsentFromGrammars = {
    {C, "qualified_identifier"},
    {C, "operator_name"},
    {C, "destructor_name"},
    {C, "reference_declarator"},
    {JavaScript, "interface_declaration"},
    {JavaScript, "type_alias_declaration"},
    {JavaScript, "public_field_definition"},
    {TypeScript, "field_definition"},
    {TSX, "field_definition"},
    {R, "function_declaration"},
    {ShellScript, "function_declaration"},
    {Vimscript, "function_declaration"},  // no Vim script grammar is compiled in
    {Vimscript, "function_definition"},
    {Vimscript, "highlight_statement"},
    {Vimscript, "hl_group"},
    {Vimscript, ".name"},
    {Swift, "struct_declaration"},
    {Swift, "enum_declaration"},
};

// A language without a compiled grammar has no fields, which is how the Vimscript entry ".name"
// comes out as absent. Tree-sitter returns field id 0 for an unknown name, and the length is
// passed along, so the view need not be null-terminated.
bool grammar_has_field(Language language, std::string_view field) {
  const TSLanguage* grammar = code::language::grammar(language);
  return grammar != nullptr && ts_language_field_id_for_name(
                                   grammar, field.data(), static_cast<uint32_t>(field.size())) != 0;
}

// Works in both directions: a name the rules read must exist in its grammar unless it is listed as
// absent, and a listed name must really be absent. A grammar update that adds or drops one of
// these names therefore fails and says which.
TEST(StructuralNodes, RuleNamesExistInThePinnedGrammars) {
  // Collects the absent entries that the table reaches, for the comparison at the end.
  std::set<std::pair<Language, std::string_view>> seen_absent;
  // The argument produced tells whether the grammar has the name. For a listed name the
  // expectation is reversed, so an entry that has become outdated is reported instead of hiding
  // behind the list.
  auto check = [&](Language language, std::string_view name, bool produced) {
    std::pair<Language, std::string_view> key{language, name};
    // The key holds a view, but the set orders and compares by characters, so a key built at run
    // time matches the literal in the list.
    if (kAbsentFromGrammars.contains(key)) {
      seen_absent.insert(key);
      EXPECT_FALSE(produced) << code::to_string(language) << " now has " << name;
    } else {
      EXPECT_TRUE(produced) << code::to_string(language) << " does not have " << name;
    }
  };
  // "name type" gives "name" and then "type", and an empty text gives no parts. The parts are
  // views into the text, so it must outlive them; the table's literals do.
  auto split = [](std::string_view text) {
    std::vector<std::string_view> out;
    while (!text.empty()) {
      std::size_t end = text.find(' ');
      out.push_back(text.substr(0, end));
      // The last name has no space after it. Without this break, npos + 1 would wrap to 0, nothing
      // would be removed and the loop would never end.
      if (end == std::string_view::npos) break;
      text.remove_prefix(end + 1);
    }
    return out;
  };
  // The set above keeps views of these strings, so they must not move while more are added.
  // Appending to a deque leaves existing elements in place; a vector would relocate them, and the
  // characters of short strings such as ".name" are usually stored inside the string object
  // itself.
  std::deque<std::string> field_keys;  // stable storage for the ".field" keys
  for (const RuleNames& names : kRuleNames) {
    for (std::string_view kind : split(names.kinds)) {
      check(names.language, kind, grammar_has_kind(names.language, kind));
    }
    for (std::string_view field : split(names.fields)) {
      // The dot keeps fields apart from kinds of the same spelling. PHP, for example, has "name"
      // in both lists, and they are checked as "name" and ".name".
      field_keys.push_back("." + std::string(field));
      // The key carries the dot, while the grammar is asked for the bare field name.
      check(names.language, field_keys.back(), grammar_has_field(names.language, field));
    }
  }
  // Every entry in seen_absent came from the list, so a difference means that a listed name is no
  // longer mentioned in the table for its language. Such an entry has to be removed, or the name
  // put back in the table.
  EXPECT_EQ(seen_absent, kAbsentFromGrammars);
}

}  // namespace
}  // namespace diff::nodes
