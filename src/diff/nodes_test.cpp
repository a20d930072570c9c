/*
 * Checks the node kind predicates, the operator families and the similarity measures of
 * diff/nodes.h against tables of expected answers. Where a grammar yields the kind, a snippet is
 * parsed and the kind is read from the resulting node, so a row also shows that the kind exists;
 * other kinds are passed as bare strings. Later tests fix the family indexes, the mask built from
 * them for each language, and the rule for updating one kind into another. The last test goes the
 * other way and looks up the kinds of the tables in the grammars, with a list of known absentees.
 * The family numbers in these tests are positions in OPERATOR_FAMILIES, so they depend on its
 * order.
 */
#include "diff/nodes.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "diff/nodes_test_util.h"

namespace diff::nodes {
namespace {

using code::Language;
using testing::grammar_has_kind;
using testing::Parsed;
using enum code::Language;

// Splits at white space, and runs of it give no empty words. GenericTokens uses it to write many
// kinds in one string.
std::vector<std::string> words(std::string_view text) {
  std::vector<std::string> out;
  std::istringstream in{std::string(text)};
  for (std::string word; in >> word;) out.push_back(word);
  return out;
}

// A node that the pinned grammar produces for a snippet, and what a
// predicate must answer for its kind.
struct ParsedCase {
  // Chooses the grammar for the parse and is also the language passed to the predicate.
  Language language;
  std::string_view snippet;
  std::string_view kind;
  std::string_view text;  // empty: any node of the kind
  bool expected;
};

// Parses each snippet, finds the node and asks `predicate` about its kind.
template <class Predicate>
void check_parsed(const std::vector<ParsedCase>& cases, Predicate predicate) {
  for (const ParsedCase& c : cases) {
    SCOPED_TRACE(fmt::format("{} {:?} kind {}", c.language, c.snippet, c.kind));
    Parsed parsed(c.language, std::string(c.snippet));
    // A failed parse or lookup returns from this function and leaves the remaining rows unchecked,
    // while a wrong answer below is reported and the loop goes on.
    ASSERT_TRUE(parsed.ok());
    // Without a text the search is by kind alone, which is enough where the snippet has one such
    // node or where any of them will do.
    auto text = c.text.empty() ? std::nullopt : std::optional(c.text);
    auto node = parsed.find(c.kind, text);
    ASSERT_TRUE(node.has_value()) << parsed.dump();
    // The predicate sees the kind and the language, never the node, so the snippet serves to prove
    // that the grammar really spells the kind this way.
    EXPECT_EQ(predicate(ts_node_type(*node), c.language), c.expected);
  }
}

// A row without a snippet, for kinds that the language's grammar does not yield or for a language
// passed just to see the kind refused.
struct KindCase {
  Language language;
  std::string_view kind;
  bool expected;
};

// Asks the predicate directly, with no parse in between, so misspelt kinds and Unknown can be
// tried.
template <class Predicate>
void check_kinds(const std::vector<KindCase>& cases, Predicate predicate) {
  for (const KindCase& c : cases) {
    SCOPED_TRACE(fmt::format("{} {:?}", c.language, c.kind));
    EXPECT_EQ(predicate(c.kind, c.language), c.expected);
  }
}

TEST(NodeKinds, Comments) {
  // is_comment takes no language, while the two check functions pass one; the lambda drops it. The
  // next three tests do the same.
  auto is = [](std::string_view kind, Language) { return is_comment(kind); };
  check_parsed(
      {
          {C, "/* a */ int x; // b\n", "comment", "/* a */", true},
          {Rust, "// a\n/* b */ fn f() {}\n", "line_comment", "", true},
          {Rust, "/* b */ fn f() {}\n", "block_comment", "", true},
          {Java, "/* b */ class A {}\n", "block_comment", "", true},
          {Python, "# a\nx = 1\n", "comment", "# a", true},
          {HTML, "<!-- a --><p></p>\n", "comment", "", true},
          {JavaScript, "<!-- a\nx;\n", "html_comment", "", true},
          {CSS, "// a\np { }\n", "js_comment", "", true},
          {Python, "x = 'a'\n", "string", "", false},
      },
      is);
  // The match is exact: another case, a trailing space or a plural is refused. "_comment" is
  // refused while "c_comment" is accepted, so a bare test for the suffix would not do.
  check_kinds(
      {
          {Unknown, "Comment", false},
          {Unknown, "comment ", false},
          {Unknown, "comments", false},
          {Unknown, "_comment", false},
          {Unknown, "c_comment", true},
          {Unknown, "xml_comment", true},
          {Unknown, "css_comment", true},
          {Unknown, "cpp_comment", true},
      },
      is);
}

// What counts is the kind's name, not its meaning: a number in C is a number_literal and passes,
// while the number kinds of JavaScript and Python, "number" and "integer", do not.
TEST(NodeKinds, Literals) {
  auto is = [](std::string_view kind, Language) { return is_literal_kind(kind); };
  check_parsed(
      {
          {C, "char c = 'a';\n", "char_literal", "", true},
          {C, "char *s = \"a\";\n", "string_literal", "", true},
          {C, "int i = 1;\n", "number_literal", "", true},
          {Rust, "fn f() { 1.5; }\n", "float_literal", "", true},
          {Rust, "fn f() { 1; }\n", "integer_literal", "", true},
          {Rust, "fn f() { true; }\n", "boolean_literal", "", true},
          {Swift, "let r = /a+/\n", "regex_literal", "", true},
          {JavaScript, "x = 1;\n", "number", "", false},
          {JavaScript, "x = `a`;\n", "template_string", "", false},
          {Python, "x = 1\n", "integer", "", false},
      },
      is);
  // The bare word "literal" is no literal kind, although "template_literal" is.
  check_kinds({{Unknown, "template_literal", true}, {Unknown, "literal", false}}, is);
}

// Ending in "identifier" is not enough: namespace_identifier and private_property_identifier are
// refused, and so is Python's attribute, which holds a whole a.b expression.
TEST(NodeKinds, Identifiers) {
  auto is = [](std::string_view kind, Language) { return is_identifier_kind(kind); };
  check_parsed(
      {
          {C, "int x;\n", "identifier", "x", true},
          {C, "typedef int T; T y;\n", "type_identifier", "T", true},
          {C, "int f() { return s.g; }\n", "field_identifier", "g", true},
          {JavaScript, "o.p;\n", "property_identifier", "p", true},
          {JavaScript, "x = {a};\n", "shorthand_property_identifier", "a", true},
          {JavaScript, "const {a} = o;\n", "shorthand_property_identifier_pattern", "a", true},
          {CPP, "int f() { return ns::x; }\n", "namespace_identifier", "ns", false},
          {JavaScript, "class A { #p = 1; }\n", "private_property_identifier", "", false},
          {Python, "a.b\n", "attribute", "", false},
      },
      is);
}

// The list is by name, so bodies that look alike can differ: C's compound_statement passes and
// JavaScript's statement_block does not, and declaration_list passes while field_declaration_list
// does not.
TEST(NodeKinds, StatementSequenceBodies) {
  auto is = [](std::string_view kind, Language) { return is_statement_sequence_body(kind); };
  check_parsed(
      {
          {Rust, "fn f() { g(); }\n", "block", "", true},
          {Python, "def f():\n    pass\n", "block", "", true},
          {Java, "class A { int x; }\n", "class_body", "", true},
          {Kotlin, "fun f() { g() }\n", "function_body", "", true},
          {Ruby, "def f\n  g\nend\n", "body_statement", "", true},
          {Rust, "mod m { fn f() {} }\n", "declaration_list", "", true},
          {C, "void f() { g(); }\n", "compound_statement", "", true},
          {JavaScript, "function f() { g(); }\n", "statement_block", "", false},
          {C, "struct s { int a; };\n", "field_declaration_list", "", false},
      },
      is);
}

// Checks the set in both directions. Each word listed here must be generic, and each entry of
// fixed_kinds().generic_tokens must be listed here, so adding a token to the table without adding
// it here fails. The backslash in one of the strings breaks up a question mark sequence that could
// be read as a trigraph for "#".
TEST(NodeKinds, GenericTokens) {
  // The generic kinds by length, then kinds that look alike but are not.
  std::string_view generic[] = {
      "% & ( ) * + , - . / : ; < = > @ [ ] ^ { | }",
      ":: <= >= == != <> =~ !~ ** // << >> &^ && || or ?? ?: += -= *= /= %= &= |= ^= @= .= ++ -- "
      "..",
      "=== !== <=> >>> xor and **= //= <<= >>= &&= ||= ?\?= &^= ..= ...",
      ">>>= bitor or_eq not_eq bitand and_eq xor_eq",
  };
  std::set<std::string> listed;
  for (std::string_view line : generic) {
    for (const std::string& kind : words(line)) {
      EXPECT_TRUE(is_generic_token_kind(kind)) << kind;
      // The insert reports whether the word was new, which catches a word written twice in this
      // list.
      EXPECT_TRUE(listed.insert(kind).second) << kind << " listed twice";
    }
  }
  // Near misses: "!" is refused although "!=" is generic, "not" although "not_eq" is, and the
  // empty kind is refused too.
  for (std::string_view kind : {"!", "~", "?", "->", "=>", "?.", "", "not", "&.", "!==="}) {
    EXPECT_FALSE(is_generic_token_kind(kind)) << kind;
  }
  // And no other kind is generic.
  for (std::string_view kind : fixed_kinds().generic_tokens) {
    EXPECT_TRUE(listed.contains(std::string(kind))) << kind << " is generic but not listed";
  }
}

// The predicate takes kind and language in the order the check functions use, so it is passed as
// it is.
TEST(NodeKinds, ImportKinds) {
  check_parsed(
      {
          {C, "#include <a.h>\n", "preproc_include", "", true},
          {CPP, "#include <a.h>\n", "preproc_include", "", true},
          {CPP, "using std::cout;\n", "using_declaration", "", true},
          {CSS, "@import url(a.css);\n", "import_statement", "", true},
          {JavaScript, "import a from 'b';\n", "import_statement", "", true},
          {TypeScript, "import a from 'b';\n", "import_statement", "", true},
          {TSX, "import a from 'b';\n", "import_statement", "", true},
          {CSharp, "using System;\n", "using_directive", "", true},
          {Go, "package m\nimport \"fmt\"\n", "import_declaration", "", true},
          {Java, "import a.B;\n", "import_declaration", "", true},
          {Scala, "import a.b\n", "import_declaration", "", true},
          {Swift, "import Foundation\n", "import_declaration", "", true},
          {Kotlin, "import a.b\n", "import", "", true},
          {PHP, "<?php use A\\B;\n", "namespace_use_declaration", "", true},
          {Perl, "use strict;\n", "use_statement", "", true},
          {Python, "import a\n", "import_statement", "", true},
          {Python, "from a import b\n", "import_from_statement", "", true},
          {Python, "from __future__ import annotations\n", "future_import_statement", "", true},
          {Rust, "use std::io;\n", "use_declaration", "", true},
          // Kinds of other languages' tables, and neighbours in the same tree.
          {Go, "package m\nimport \"fmt\"\n", "import_spec", "", false},
          {Python, "from a import b\n", "dotted_name", "", false},
          {Ruby, "require 'a'\n", "call", "", false},
      },
      is_import_kind);
  // The answer depends on the language: using_declaration is an import for C++ and not for C, and
  // import_statement is none for Rust, Java's neighbours or an Unknown language. The capital in
  // "Import_statement" is enough to refuse it.
  check_kinds(
      {
          {Rust, "import_statement", false},
          {Java, "preproc_include", false},
          {C, "using_declaration", false},
          {Unknown, "import_statement", false},
          {Bazel, "import_statement", false},
          {Python, "Import_statement", false},
      },
      is_import_kind);
}

// One kind name can get different answers: field_declaration_list is commutative for Go and Rust
// but not for C and C++. Lists and arrays, whose elements have an order, are refused.
TEST(NodeKinds, CommutativeContainers) {
  check_parsed(
      {
          {C, "enum e { A, B };\n", "enumerator_list", "", true},
          {CPP, "enum e { A, B };\n", "enumerator_list", "", true},
          {CSharp, "enum E { A, B }\n", "enum_member_declaration_list", "", true},
          {Go, "package m\nimport (\n\"a\"\n\"b\"\n)\n", "import_spec_list", "", true},
          {Go, "package m\ntype T struct { a int }\n", "field_declaration_list", "", true},
          {JSON, "{\"a\": 1}\n", "object", "", true},
          {JavaScript, "x = {a: 1};\n", "object", "", true},
          {TypeScript, "x = {a: 1};\n", "object", "", true},
          {TSX, "x = {a: 1};\n", "object", "", true},
          {Java, "enum E { A, B }\n", "enum_body", "", true},
          {Python, "x = {'a': 1}\n", "dictionary", "", true},
          {Rust, "use a::{b, c};\n", "use_list", "", true},
          {Rust, "enum E { A, B }\n", "enum_variant_list", "", true},
          {Rust, "struct S { a: u8 }\n", "field_declaration_list", "", true},
          {Scala, "import a.{b, c}\n", "namespace_selectors", "", true},
          {Swift, "enum E { case a }\n", "enum_class_body", "", true},
          {YAML, "a: {b: 1}\n", "flow_mapping", "", true},
          {YAML, "a: 1\nb: 2\n", "block_mapping", "", true},
          {C, "struct s { int a; };\n", "field_declaration_list", "", false},
          {CPP, "struct s { int a; };\n", "field_declaration_list", "", false},
          {JSON, "[1, 2]\n", "array", "", false},
          {Python, "x = [1, 2]\n", "list", "", false},
      },
      is_commutative_container);
  // Python's own kind is "dictionary"; "object" is commutative for JSON and JavaScript, and that
  // does not carry over to Python or Unknown.
  check_kinds({{Python, "object", false}, {Unknown, "object", false}}, is_commutative_container);
}

// Several snippets hold more constructs than the one asked about, such as an include, a macro and
// a struct in the first; each row tests the single kind it names.
TEST(NodeKinds, References) {
  check_parsed(
      {
          {C, "#include <a.h>\n#define F(x) x\nstruct s { int a; };\nvoid f() {}\n",
           "preproc_function_def", "", true},
          {C, "union u { int a; };\nenum e { A };\n", "union_specifier", "", true},
          {C, "void f() {}\n", "translation_unit", "", true},
          {CPP, "namespace n { class A {}; }\nusing n::A;\n", "namespace_definition", "", true},
          {CPP, "namespace n { class A {}; }\n", "class_specifier", "", true},
          {CPP, "using n::A;\n", "using_declaration", "", true},
          {CSS, "p { color: red; }\n", "rule_set", "", true},
          {CSharp, "struct S { void M() {} }\n", "struct_declaration", "", true},
          {CSharp, "struct S { void M() {} }\n", "method_declaration", "", true},
          {Go, "package m\ntype T int\ntype A = T\nfunc (t T) M() {}\n", "type_alias", "", true},
          {Go, "package m\nfunc (t T) M() {}\n", "method_declaration", "", true},
          {HTML, "<script>x</script><style>p{}</style>\n", "style_element", "", true},
          {JSON, "{}\n", "document", "", true},
          {YAML, "a: 1\n", "document", "", true},
          {Java, "class A { int x; void m() {} }\n", "field_declaration", "", true},
          {JavaScript, "f = function () {};\n", "function_expression", "", true},
          {TypeScript, "class A { m() {} }\n", "method_definition", "", true},
          {TSX, "f = () => 0;\n", "arrow_function", "", true},
          {Kotlin, "class A { companion object {} }\n", "companion_object", "", true},
          {Kotlin, "typealias T = Int\n", "type_alias", "", true},
          {LUA, "function f() end\n", "function_declaration", "", true},
          {PHP, "<?php class A {}\n", "class_declaration", "", true},
          {Perl, "package A;\nsub f { 1 }\n", "subroutine_declaration_statement", "", true},
          {Python, "class A:\n    def f(self): pass\n", "function_definition", "", true},
          {R, "f <- function(x) x\n", "function_definition", "", true},
          {ShellScript, "f() { echo; }\n", "function_definition", "", true},
          {Ruby, "module M\n  class A\n    def f; end\n  end\nend\n", "method", "", true},
          {Rust, "fn f() { if a { } }\n", "if_expression", "", true},
          {Rust, "impl T for S {}\ntype A = u8;\n", "type_item", "", true},
          {SQL, "CREATE TABLE t (a int);\n", "create_table", "", true},
          {SQL, "CREATE INDEX i ON t (a);\n", "create_index", "", true},
          {Scala, "trait T\nobject O\n", "object_definition", "", true},
          {Swift, "protocol P {}\n", "protocol_declaration", "", true},
          {Vue, "<template><p></p></template>\n", "template_element", "", true},
          {XML, "<a><b/></a>\n", "element", "", true},
          // Neighbours that are not landmarks.
          {C, "void f() { int x; }\n", "declaration", "", false},
          {Python, "x = 1\n", "expression_statement", "", false},
          {Rust, "fn f() { if a { } }\n", "block", "", false},
          {HTML, "<p></p>\n", "start_tag", "", false},
      },
      is_reference);
  // Some of these are table entries that no grammar yields, such as typedef_declaration for C and
  // struct_declaration for Swift, so no snippet could reach them. The refused rows show that an
  // entry of one language does not apply to another.
  check_kinds(
      {
          {XML, "fragment", true},
          {JSON, "fragment", true},
          {YAML, "fragment", true},
          {HTML, "fragment", false},
          {C, "typedef_declaration", true},
          {CPP, "typedef_declaration", true},
          {C, "class_specifier", false},
          {Swift, "struct_declaration", true},
          {Unknown, "program", false},
          {Bazel, "program", false},
          {Dart, "program", false},
          {Vimscript, "script_file", true},
      },
      is_reference);
}

TEST(NodeKinds, OperatorFamilies) {
  // A family relates kinds to one another: it has a name and two members
  // at least, each once.
  std::set<std::string_view> names;
  for (const KindFamily& family : OPERATOR_FAMILIES) {
    // The name is inserted just when it is not empty, and the insert fails for a name seen before,
    // so one check covers both faults.
    EXPECT_TRUE(!family.name.empty() && names.insert(family.name).second) << family.name;
    EXPECT_GE(family.kinds.size(), 2u) << family.name;
    const std::set<std::string_view> kinds(family.kinds.begin(), family.kinds.end());
    EXPECT_EQ(kinds.size(), family.kinds.size()) << family.name << " repeats a kind";
  }
  // Collects the index of each family that holds the kind, in rising order. Families overlap, so a
  // kind may have several: "=" is in 5, 11 and 23, and "!" is in none.
  auto bits_of = [](std::string_view kind) {
    std::vector<std::size_t> bits;
    for (std::size_t bit = 0; bit < OPERATOR_FAMILIES.size(); ++bit) {
      const auto& kinds = OPERATOR_FAMILIES[bit].kinds;
      if (std::find(kinds.begin(), kinds.end(), kind) != kinds.end()) bits.push_back(bit);
    }
    return bits;
  };
  using Bits = std::vector<std::size_t>;
  EXPECT_EQ(bits_of("="), (Bits{5, 11, 23}));
  EXPECT_EQ(bits_of("+"), (Bits{1, 2}));
  EXPECT_EQ(bits_of("."), (Bits{2, 9}));
  EXPECT_EQ(bits_of(">"), (Bits{0, 14, 23}));
  EXPECT_EQ(bits_of("true"), (Bits{17, 21}));
  EXPECT_EQ(bits_of("decimal_integer_literal"), (Bits{10, 21}));
  EXPECT_EQ(bits_of("unique symbol"), (Bits{8}));
  EXPECT_EQ(bits_of("?->"), (Bits{9}));
  EXPECT_EQ(bits_of("keyword_or"), (Bits{24}));
  EXPECT_EQ(bits_of("!"), Bits{});
}

// Gives, for each language, the families that apply to it. The bits are written as indexes, so CSS
// with {10} must give 1 << 10 = 1024, and Python with {0, 1, 4, 5, 10, 16} must give 1 + 2 + 16 +
// 32 + 1024 + 65536 = 66611. A language with no families must give 0.
TEST(NodeKinds, FamilyMasks) {
  const std::vector<std::pair<Language, std::vector<int>>> cases = {
      {C, {0, 1, 3, 4, 5, 6, 9, 20}},
      {CPP, {0, 1, 3, 4, 5, 6, 9, 12, 20}},
      {CSS, {10}},
      {CSharp, {0, 1, 3, 4, 5, 6, 9, 10}},
      {Go, {0, 1, 3, 4, 5, 6, 10}},
      {HTML, {14}},
      {Vue, {14}},
      {XML, {14}},
      {Java, {0, 1, 3, 4, 5, 6, 10, 12, 17, 19, 21}},
      {JavaScript, {0, 1, 3, 4, 5, 6, 9, 13}},
      {Kotlin, {0, 4, 5, 9, 10, 12, 13}},
      {PHP, {0, 2, 3, 4, 5, 10, 12}},
      {Perl, {0, 2, 3, 4, 5, 6}},
      {Python, {0, 1, 4, 5, 10, 16}},
      {Ruby, {0, 1, 3, 4, 5, 9, 10, 15}},
      {Rust, {0, 1, 3, 4, 5, 7, 10}},
      {SQL, {1, 23, 24}},
      {Scala, {0, 1, 4, 5, 10, 12, 13}},
      {ShellScript, {11, 18}},
      {Swift, {0, 1, 3, 4, 5, 9, 10, 12, 13}},
      {TSX, {0, 1, 3, 4, 5, 6, 8, 9, 12, 13}},
      {TypeScript, {0, 1, 3, 4, 5, 6, 8, 9, 12, 13}},
      {Vimscript, {0, 1, 4, 5, 10}},
      {YAML, {22}},
      {Unknown, {}},
      {Bazel, {}},
      {Dart, {}},
      {JSON, {}},
      {LUA, {}},
      {Lisp, {}},
      {MarkDown, {}},
      {ProtoBuf, {}},
      {R, {}},
  };
  // Makes a newly added language fail here until it gets a row of its own.
  EXPECT_EQ(cases.size(), code::kLanguageCount);
  for (const auto& [language, bits] : cases) {
    std::uint32_t mask = 0;
    for (int bit : bits) mask |= 1u << bit;
    EXPECT_EQ(language_operator_family_mask(language), mask) << code::to_string(language);
  }
}

// Equal kinds and two identifier kinds may be updated in any language tried here, even JSON or
// Unknown. Other pairs need one family that holds both kinds and belongs to the language. "." is
// in families 2 and 9 and "+" in 1 and 2, so they meet in 2: PHP and Perl have it, JavaScript has
// 1 and 9 but not 2, and there the answer is false.
TEST(NodeKinds, UpdatesBetweenKinds) {
  struct Case {
    Language language;
    std::string_view before, after;
    bool expected;
  };
  const Case cases[] = {
      {Unknown, "x", "x", true},
      {Unknown, "identifier", "field_identifier", true},
      {JSON, "type_identifier", "property_identifier", true},
      {Unknown, "identifier", "string", false},
      {C, "+", "-", true},
      {JSON, "+", "-", false},
      {C, "NULL", "nullptr", true},
      {JavaScript, "NULL", "nullptr", false},
      {ShellScript, "=", "==", true},
      {C, "=", "==", false},
      {SQL, "=", "<", true},
      {SQL, "keyword_and", "keyword_or", true},
      {SQL, "+", "-", true},
      {SQL, "==", "!=", false},
      {Python, "none", "identifier", true},
      {Ruby, "none", "identifier", false},
      {CPP, "public", "private", true},
      {C, "public", "private", false},
      {Java, "true", "false", true},
      {JavaScript, "true", "false", false},
      {Java, "true", "decimal_integer_literal", true},
      {Rust, "..", "..=", true},
      {PHP, ".", "+", true},
      {Perl, ".", "+", true},
      {JavaScript, ".", "+", false},
      {XML, "/>", ">", true},
      {Ruby, "=>", ":", true},
      {YAML, "string_scalar", "null_scalar", true},
      {TypeScript, "number", "type_identifier", true},
      {Vimscript, "integer", "float", true},
      {Bazel, "+", "-", false},
  };
  // Java accepts "true" against "decimal_integer_literal" because both are in family 21, which is
  // in Java's mask.
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{} {:?} {:?}", c.language, c.before, c.after));
    EXPECT_EQ(kinds_update_allowed(c.before, c.after, c.language), c.expected);
    // The rule must not depend on which side is before, so each pair is asked both ways round.
    EXPECT_EQ(kinds_update_allowed(c.after, c.before, c.language), c.expected);
  }
}

// The relation runs both ways: "<" lists "/>" and "/>" lists "<" in return. A kind that is no
// delimiter gives nullopt, which is not the same as an empty list. The lists are compared as
// vectors, so their order counts: "<" must name ">" first.
TEST(NodeKinds, DelimiterComplements) {
  using Kinds = std::vector<std::string_view>;
  const std::pair<std::string_view, std::optional<Kinds>> cases[] = {
      {"(", Kinds{")"}},       {")", Kinds{"("}},       {"[", Kinds{"]"}},
      {"]", Kinds{"["}},       {"{", Kinds{"}"}},       {"}", Kinds{"{"}},
      {"<", Kinds{">", "/>"}}, {">", Kinds{"<", "</"}}, {"/>", Kinds{"<"}},
      {"</", Kinds{">"}},      {"<?", Kinds{"?>"}},     {"?>", Kinds{"<?"}},
      {"->", std::nullopt},    {"<<", std::nullopt},    {"", std::nullopt},
      {"x", std::nullopt},     {"<!--", std::nullopt},  {"(((", std::nullopt},
  };
  for (const auto& [kind, expected] : cases) {
    EXPECT_EQ(delimiter_complement_kinds(kind), expected) << kind;
  }
}

// The fractions are twice the shared bigrams over the sum of both counts, with each bigram counted
// once per text. "abc" and "abd" share {ab} out of 2 and 2, so 2/4 = 0.5 is too low; "abcd" and
// "abce" share {ab, bc} out of 3 and 3, so 4/6 is enough. Texts too short for a bigram are similar
// when they are equal, as "x" and "x", and not otherwise.
TEST(NodeKinds, LeafTextsSimilar) {
  struct Case {
    std::string_view a, b;
    bool expected;
  };
  const Case cases[] = {
      {"a", "b", false},
      {"", "", true},
      {"x", "x", true},
      {"", "ab", false},
      {"abc", "abd", false},   // 0.5
      {"abcd", "abce", true},  // 2/3
      {"aaaa", "aa", true},    // both {aa}
      {"ab", "ba", false},     // 0.0
      {"count", "counts", true},
      // Bigrams of characters, not bytes: as bytes these would reach 2/3.
      {"ab\u00e9", "ab\u00e8", false},
      {"\u00e9\u00e9\u00e9", "\u00e9\u00e9", true},
  };
  // Both orders are asked, since the measure has to be symmetric.
  for (const Case& c : cases) {
    EXPECT_EQ(leaf_texts_similar(c.a, c.b), c.expected) << c.a << " / " << c.b;
    EXPECT_EQ(leaf_texts_similar(c.b, c.a), c.expected) << c.b << " / " << c.a;
  }
}

// The measure is the shared members over the members of the union: {a, b} and {b, c} share 1 of 3.
// Two empty sets would divide zero by zero, and the expected answer is 0.0, not 1.0.
TEST(NodeKinds, SetSimilarity) {
  using Set = std::unordered_set<std::string_view>;
  EXPECT_EQ(flow_control_similarity_of_sets({}, {}), 0.0);
  EXPECT_EQ(flow_control_similarity_of_sets({}, Set{"a"}), 0.0);
  EXPECT_EQ(flow_control_similarity_of_sets(Set{"a"}, {}), 0.0);
  // A third has no exact binary form, so these two allow for rounding; the results 0.0 and 1.0 are
  // compared exactly.
  EXPECT_DOUBLE_EQ(flow_control_similarity_of_sets(Set{"a", "b"}, Set{"b", "c"}), 1.0 / 3.0);
  EXPECT_DOUBLE_EQ(flow_control_similarity_of_sets(Set{"a", "b", "c"}, Set{"b"}), 1.0 / 3.0);
  EXPECT_EQ(flow_control_similarity_of_sets(Set{"a", "b"}, Set{"b", "a"}), 1.0);
  EXPECT_EQ(flow_control_similarity_of_sets(Set{"a"}, Set{"b"}), 0.0);
}

// Kinds the tables name that the pinned grammars do not produce: kept as
// written. A language of Unknown stands for the language-independent lists.
const std::set<std::pair<Language, std::string_view>> kAbsentFromGrammars = {
    {C, "typedef_declaration"},
    {CPP, "typedef_declaration"},
    {JSON, "fragment"},
    {PHP, "method_definition"},
    {PHP, "function_declaration"},
    {Swift, "struct_declaration"},
    {Swift, "enum_declaration"},
    {Vimscript, "script_file"},  // no Vim script grammar is compiled in
    {Vimscript, "function_definition"},
    {Vue, "document"},
    {XML, "fragment"},
    {YAML, "fragment"},
    {Unknown, "long_literal"},
    {Unknown, "c_comment"},
    {Unknown, "xml_comment"},
    {Unknown, "css_comment"},
    {Unknown, "cpp_comment"},
    {Unknown, "template_literal"},
};

// Serves the lists that belong to no single language: one grammar that has the kind is enough.
bool any_grammar_has_kind(std::string_view kind) {
  for (Language language : code::language::all()) {
    if (grammar_has_kind(language, kind)) return true;
  }
  return false;
}

// Guards the tables against misspelt kinds and against grammar changes. A kind must be produced,
// unless the absent list names it, and then it must not be. So when a grammar starts to produce a
// listed kind, its entry has to be removed from the list.
TEST(NodeKinds, TableKindsExistInThePinnedGrammars) {
  std::set<std::pair<Language, std::string_view>> seen_absent;
  // Looks up language and kind together, so a kind excused for one language is still required of
  // the others.
  auto check = [&](Language language, std::string_view kind, bool produced) {
    std::pair<Language, std::string_view> key{language, kind};
    if (kAbsentFromGrammars.contains(key)) {
      seen_absent.insert(key);
      EXPECT_FALSE(produced) << code::to_string(language) << " now produces " << kind;
    } else {
      EXPECT_TRUE(produced) << code::to_string(language) << " does not produce " << kind;
    }
  };
  for (Language language : code::language::all()) {
    const LanguageKinds& tables = language_kinds(language);
    // These three lists belong to the language, so its own grammar has to produce each kind.
    for (auto list : {tables.imports, tables.commutative_containers, tables.references}) {
      for (std::string_view kind : list) check(language, kind, grammar_has_kind(language, kind));
    }
  }
  const FixedKinds& fixed = fixed_kinds();
  for (auto list : {fixed.comments, fixed.literals, fixed.identifiers,
                    fixed.statement_sequence_bodies, fixed.generic_tokens}) {
    // Unknown is the key under which the absent list keeps entries of the shared lists.
    for (std::string_view kind : list) check(Unknown, kind, any_grammar_has_kind(kind));
  }
  for (const KindFamily& family : OPERATOR_FAMILIES) {
    // A kind that is in several families is checked once for each; the set of seen entries is not
    // affected by that.
    for (std::string_view kind : family.kinds) check(Unknown, kind, any_grammar_has_kind(kind));
  }
  // seen_absent receives nothing but entries of the absent list, so the sets differ exactly when
  // some entry was never met in a table. That catches an entry left behind after its kind was
  // taken out of the tables.
  EXPECT_EQ(seen_absent, kAbsentFromGrammars) << "an absent entry names no table kind";
}

}  // namespace
}  // namespace diff::nodes
