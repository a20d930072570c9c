/*
 * Answers questions about syntax node kinds, given as strings, and scores how alike two leaf texts
 * or two string sets are. Constant lists of kinds are grouped into one LanguageKinds per language,
 * which language_kinds picks; the is_ predicates are plain lookups in those lists or in the
 * language-independent ones. kinds_update_allowed goes further and combines the language's family
 * mask with an index from kind to families, built from OPERATOR_FAMILIES on first use. The tables
 * are constant and have static storage, so spans and references to them stay valid for the whole
 * run.
 */
#include "diff/nodes.h"

#include <algorithm>

#include "common/utf8.h"
#include "common/utf8_decode.h"

namespace diff::nodes {

namespace {

using namespace std::string_view_literals;
using Kinds = std::span<const std::string_view>;

// Exact, case-sensitive match by linear scan. An empty list contains nothing, which is how a
// language without a given list comes to answer false.
bool contains(Kinds kinds, std::string_view kind) {
  return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// Kind families, by bit.
constexpr std::string_view kComparison[] = {
    "<", "<=", ">", ">=", "==", "!=", "===", "!==", "<>", "<=>", "not_eq", "=~", "!~"};
constexpr std::string_view kArithmetic[] = {"+", "-", "*", "/", "%", "**", "//", "@"};
// PHP and Perl list this family instead of plain arithmetic: "." joins the operators, while "//"
// and "@" are left out. So "+" may become "." in PHP but not in C, where "." counts only as member
// access.
constexpr std::string_view kArithmeticConcat[] = {"+", "-", "*", "/", "%", "**", "."};
constexpr std::string_view kBitwise[] = {"&",   "|",  "^",      "<<",    ">>",
                                         ">>>", "&^", "bitand", "bitor", "xor"};
constexpr std::string_view kLogical[] = {"&&", "||", "and", "or", "??", "?:"};
// The backslash in "?\?=" keeps the three characters from being read as the trigraph for "#"; the
// string itself is still two question marks and an equals sign.
constexpr std::string_view kAssignment[] = {
    "=",   "+=",   "-=",  "*=",  "/=",   "%=", "**=", "//=",    "&=",    "|=",     "^=", "<<=",
    ">>=", ">>>=", "&&=", "||=", "?\?=", "@=", ".=",  "and_eq", "or_eq", "xor_eq", "&^="};
constexpr std::string_view kIncrement[] = {"++", "--"};
constexpr std::string_view kRange[] = {"..", "..=", "..."};
// "type_identifier" sits among the built-in names, so in TypeScript and TSX a built-in type such
// as "string" may change to a named type.
constexpr std::string_view kPredefinedTypes[] = {
    "any",  "number",  "boolean", "string", "symbol",         "unique symbol",
    "void", "unknown", "never",   "object", "type_identifier"};
constexpr std::string_view kMemberAccess[] = {".", "?.", "->", "?->", "&."};
// Spellings from several grammars share one list. A name that a language's grammar does not
// produce simply never matches there.
constexpr std::string_view kNumericLiterals[] = {
    "integer_literal",
    "float_literal",
    "number_literal",
    "real_literal",
    "long_literal",
    "hex_literal",
    "bin_literal",
    "decimal_integer_literal",
    "hex_integer_literal",
    "octal_integer_literal",
    "binary_integer_literal",
    "decimal_floating_point_literal",
    "hex_floating_point_literal",
    "int_literal",
    "imaginary_literal",
    "floating_point_literal",
    "integer",
    "float",
    "integer_value",
    "float_value",
};
// The one family that holds both "=" and "==". A shell "=" can therefore become "==", while in C
// the two belong to separate families, assignment and comparison, and cannot replace each other.
constexpr std::string_view kShellTestOperators[] = {"==", "=", "!="};
constexpr std::string_view kAccessModifiers[] = {"public",   "private",     "protected",
                                                 "internal", "fileprivate", "open"};
constexpr std::string_view kBindingKeywords[] = {"let", "var", "const", "val"};
// Lets ">" and "/>" replace each other in HTML, Vue and XML, as when an element becomes
// self-closing.
constexpr std::string_view kTagEnds[] = {"/>", ">"};
constexpr std::string_view kPairSeparators[] = {"=>", ":"};
constexpr std::string_view kNoneOrIdentifier[] = {"none", "identifier"};
constexpr std::string_view kBooleanLiterals[] = {"true", "false"};
constexpr std::string_view kShellStrings[] = {"string_content", "raw_string", "regex"};
constexpr std::string_view kPrimitiveTypes[] = {"void_type", "boolean_type", "integral_type",
                                                "floating_point_type"};
constexpr std::string_view kNullLiterals[] = {"NULL", "nullptr"};
// Overlaps the numeric and boolean families. In Java, "true" is in families 17 and 21 and
// "decimal_integer_literal" in 10 and 21, so this family alone allows a change between them.
constexpr std::string_view kLiteralsWithBooleans[] = {"decimal_integer_literal",
                                                      "hex_integer_literal",
                                                      "octal_integer_literal",
                                                      "binary_integer_literal",
                                                      "decimal_floating_point_literal",
                                                      "hex_floating_point_literal",
                                                      "true",
                                                      "false"};
constexpr std::string_view kScalars[] = {"string_scalar", "integer_scalar", "float_scalar",
                                         "boolean_scalar", "null_scalar"};
// "=" compares in SQL, so it stands beside "<>" here. SQL lists this family and neither the
// general comparison family nor assignment.
constexpr std::string_view kQueryComparison[] = {"=", "<", "<=", ">", ">=", "<>", "!="};
constexpr std::string_view kQueryLogical[] = {"keyword_and", "keyword_or"};

// Fixed kind lists, the same for every language.
constexpr std::string_view kComments[] = {"comment",      "c_comment",    "js_comment",
                                          "xml_comment",  "css_comment",  "cpp_comment",
                                          "line_comment", "html_comment", "block_comment"};
constexpr std::string_view kLiterals[] = {"char_literal",    "float_literal",   "regex_literal",
                                          "string_literal",  "number_literal",  "integer_literal",
                                          "boolean_literal", "template_literal"};
// Two of these kinds may replace each other in any language, because kinds_update_allowed tests
// them before it looks at families.
constexpr std::string_view kIdentifiers[] = {"identifier",
                                             "type_identifier",
                                             "field_identifier",
                                             "property_identifier",
                                             "shorthand_property_identifier",
                                             "shorthand_property_identifier_pattern"};
constexpr std::string_view kSequenceBodies[] = {
    "block",          "class_body",       "function_body",
    "body_statement", "declaration_list", "compound_statement"};

// Generic tokens, by length.
constexpr std::string_view kGenericTokens[] = {
    // one character
    "%", "&", "(", ")", "*", "+", ",", "-", ".", "/", ":", ";", "<", "=", ">", "@", "[", "]", "^",
    "{", "|", "}",
    // two
    "::", "<=", ">=", "==", "!=", "<>", "=~", "!~", "**", "//", "<<", ">>", "&^", "&&", "||", "or",
    "?\?", "?:", "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^=", "@=", ".=", "++", "--", "..",
    // three
    "===", "!==", "<=>", ">>>", "xor", "and",
    "**=", "//=", "<<=", ">>=", "&&=", "||=", "?\?=", "&^=", "..=", "...",
    // longer
    ">>>=", "bitor", "or_eq", "not_eq", "bitand", "and_eq", "xor_eq"};
// Slices of kGenericTokens by token length, given as offset and count. A new token has to go into
// the group of its length, raise that group's count and shift the offsets after it; in the wrong
// group is_generic_token_kind would not find it.
constexpr Kinds kGenericSingle{kGenericTokens, 22};
constexpr Kinds kGenericTwo{kGenericTokens + 22, 31};
constexpr Kinds kGenericThree{kGenericTokens + 53, 16};
constexpr Kinds kGenericLonger{kGenericTokens + 69, 7};
// Guards the total, 22 + 31 + 16 + 7 = 76. The borders between the groups have to be kept right by
// hand.
static_assert(std::size(kGenericTokens) == 76);

// Family lists.
constexpr std::uint8_t kFamiliesC[] = {0, 1, 3, 4, 5, 6, 9, 20};
// The numbers are positions in OPERATOR_FAMILIES. This list is the C one plus 12, the access
// modifiers.
constexpr std::uint8_t kFamiliesCpp[] = {0, 1, 3, 4, 5, 6, 9, 12, 20};
constexpr std::uint8_t kFamiliesCss[] = {10};
constexpr std::uint8_t kFamiliesCSharp[] = {0, 1, 3, 4, 5, 6, 9, 10};
constexpr std::uint8_t kFamiliesGo[] = {0, 1, 3, 4, 5, 6, 10};
constexpr std::uint8_t kFamiliesMarkup[] = {14};
constexpr std::uint8_t kFamiliesJava[] = {0, 1, 3, 4, 5, 6, 10, 12, 17, 19, 21};
constexpr std::uint8_t kFamiliesJavaScript[] = {0, 1, 3, 4, 5, 6, 9, 13};
constexpr std::uint8_t kFamiliesKotlin[] = {0, 4, 5, 9, 10, 12, 13};
constexpr std::uint8_t kFamiliesPhp[] = {0, 2, 3, 4, 5, 10, 12};
constexpr std::uint8_t kFamiliesPerl[] = {0, 2, 3, 4, 5, 6};
constexpr std::uint8_t kFamiliesPython[] = {0, 1, 4, 5, 10, 16};
constexpr std::uint8_t kFamiliesRuby[] = {0, 1, 3, 4, 5, 9, 10, 15};
constexpr std::uint8_t kFamiliesRust[] = {0, 1, 3, 4, 5, 7, 10};
// Order within a list has no effect on the mask, since each number just sets its own bit.
constexpr std::uint8_t kFamiliesSql[] = {23, 1, 24};
constexpr std::uint8_t kFamiliesScala[] = {0, 1, 4, 5, 10, 12, 13};
// Without the general comparison family, "==" can change only to "=" or "!=", the other members of
// family 11.
constexpr std::uint8_t kFamiliesShell[] = {11, 18};
constexpr std::uint8_t kFamiliesSwift[] = {0, 1, 3, 4, 5, 9, 10, 12, 13};
constexpr std::uint8_t kFamiliesTypeScript[] = {0, 1, 3, 4, 5, 6, 8, 9, 12, 13};
constexpr std::uint8_t kFamiliesVim[] = {0, 1, 4, 5, 10};
constexpr std::uint8_t kFamiliesYaml[] = {22};

// Import kinds.
constexpr std::string_view kImportsC[] = {"preproc_include"};
// "using_declaration" is also in kReferencesCpp, so for C++ it is both an import and a reference
// kind.
constexpr std::string_view kImportsCpp[] = {"preproc_include", "using_declaration"};
constexpr std::string_view kImportsImportStatement[] = {"import_statement"};
constexpr std::string_view kImportsCSharp[] = {"using_directive"};
constexpr std::string_view kImportsImportDeclaration[] = {"import_declaration"};
constexpr std::string_view kImportsKotlin[] = {"import"};
constexpr std::string_view kImportsPhp[] = {"namespace_use_declaration"};
constexpr std::string_view kImportsPerl[] = {"use_statement"};
constexpr std::string_view kImportsPython[] = {"import_statement", "import_from_statement",
                                               "future_import_statement"};
constexpr std::string_view kImportsRust[] = {"use_declaration"};

// Commutative containers.
constexpr std::string_view kUnorderedC[] = {"enumerator_list"};
constexpr std::string_view kUnorderedCSharp[] = {"enum_member_declaration_list"};
// The same kind name can differ by language: "field_declaration_list" is commutative for Go and
// Rust, but not for C or C++, whose list has just "enumerator_list".
constexpr std::string_view kUnorderedGo[] = {"import_spec_list", "field_declaration_list"};
constexpr std::string_view kUnorderedObject[] = {"object"};
constexpr std::string_view kUnorderedJava[] = {"enum_body"};
constexpr std::string_view kUnorderedPython[] = {"dictionary"};
constexpr std::string_view kUnorderedRust[] = {"use_list", "enum_variant_list",
                                               "field_declaration_list"};
constexpr std::string_view kUnorderedScala[] = {"namespace_selectors"};
constexpr std::string_view kUnorderedSwift[] = {"enum_class_body"};
constexpr std::string_view kUnorderedYaml[] = {"flow_mapping", "block_mapping"};

// Reference kinds.
constexpr std::string_view kReferencesC[] = {
    "translation_unit",    "preproc_include",  "preproc_function_def", "function_definition",
    "typedef_declaration", "struct_specifier", "union_specifier",      "enum_specifier"};
// Repeats the C list and adds classes, namespaces and using declarations. The arrays are separate,
// so a change to the common part must be made in both.
constexpr std::string_view kReferencesCpp[] = {
    "translation_unit",    "preproc_include",      "preproc_function_def", "function_definition",
    "typedef_declaration", "struct_specifier",     "union_specifier",      "enum_specifier",
    "class_specifier",     "namespace_definition", "using_declaration"};
constexpr std::string_view kReferencesCss[] = {"stylesheet", "rule_set", "import_statement"};
constexpr std::string_view kReferencesCSharp[] = {
    "compilation_unit",      "using_directive",  "class_declaration", "struct_declaration",
    "interface_declaration", "enum_declaration", "method_declaration"};
constexpr std::string_view kReferencesGo[] = {
    "source_file",        "import_declaration", "function_declaration",
    "method_declaration", "type_spec",          "type_alias"};
constexpr std::string_view kReferencesHtml[] = {"document", "element", "script_element",
                                                "style_element"};
constexpr std::string_view kReferencesData[] = {"document", "fragment"};
constexpr std::string_view kReferencesJava[] = {
    "program",          "import_declaration", "class_declaration", "interface_declaration",
    "enum_declaration", "method_declaration", "field_declaration"};
constexpr std::string_view kReferencesJavaScript[] = {
    "program",           "import_statement",     "class_declaration",
    "method_definition", "function_declaration", "function_expression",
    "arrow_function"};
constexpr std::string_view kReferencesKotlin[] = {"source_file",       "import",
                                                  "class_declaration", "object_declaration",
                                                  "companion_object",  "function_declaration",
                                                  "type_alias"};
constexpr std::string_view kReferencesLua[] = {"chunk", "function_declaration"};
constexpr std::string_view kReferencesPhp[] = {"program", "namespace_use_declaration",
                                               "class_declaration", "method_definition",
                                               "function_declaration"};
constexpr std::string_view kReferencesPerl[] = {"source_file",
                                                "use_statement",
                                                "package_statement",
                                                "class_statement",
                                                "subroutine_declaration_statement",
                                                "method_declaration_statement"};
constexpr std::string_view kReferencesPython[] = {
    "module",           "import_statement",   "import_from_statement", "future_import_statement",
    "class_definition", "function_definition"};
constexpr std::string_view kReferencesProgramFunction[] = {"program", "function_definition"};
constexpr std::string_view kReferencesRuby[] = {"program", "module", "class", "method"};
constexpr std::string_view kReferencesRust[] = {
    "source_file", "use_declaration", "mod_item",  "struct_item",   "enum_item",
    "trait_item",  "impl_item",       "type_item", "function_item", "if_expression"};
constexpr std::string_view kReferencesSql[] = {
    "program",      "create_table",    "alter_table",    "create_view", "create_materialized_view",
    "create_index", "create_function", "create_trigger", "create_type"};
constexpr std::string_view kReferencesScala[] = {"compilation_unit",  "import_declaration",
                                                 "class_definition",  "trait_definition",
                                                 "object_definition", "function_definition"};
constexpr std::string_view kReferencesSwift[] = {
    "source_file",      "import_declaration",   "class_declaration",   "struct_declaration",
    "enum_declaration", "protocol_declaration", "function_declaration"};
constexpr std::string_view kReferencesVim[] = {"script_file", "function_definition"};
constexpr std::string_view kReferencesVue[] = {"document", "element", "template_element",
                                               "script_element", "style_element"};
constexpr std::string_view kReferencesXml[] = {"document", "fragment", "element"};

// The lists are given by position: families, imports, commutative containers, references. Keep
// that order in each entry, as a swapped pair would send a predicate to the wrong list. Some
// arrays serve several languages, so check who uses one before editing it.
constexpr LanguageKinds kCKinds{kFamiliesC, kImportsC, kUnorderedC, kReferencesC};
constexpr LanguageKinds kCPPKinds{kFamiliesCpp, kImportsCpp, kUnorderedC, kReferencesCpp};
constexpr LanguageKinds kCSSKinds{kFamiliesCss, kImportsImportStatement, {}, kReferencesCss};
constexpr LanguageKinds kCSharpKinds{kFamiliesCSharp, kImportsCSharp, kUnorderedCSharp,
                                     kReferencesCSharp};
constexpr LanguageKinds kGoKinds{kFamiliesGo, kImportsImportDeclaration, kUnorderedGo,
                                 kReferencesGo};
constexpr LanguageKinds kHTMLKinds{kFamiliesMarkup, {}, {}, kReferencesHtml};
// With no families the mask is 0, so two different kinds may replace each other only if both are
// identifier kinds. The same goes for Lua and R.
constexpr LanguageKinds kJSONKinds{{}, {}, kUnorderedObject, kReferencesData};
constexpr LanguageKinds kJavaKinds{kFamiliesJava, kImportsImportDeclaration, kUnorderedJava,
                                   kReferencesJava};
constexpr LanguageKinds kJavaScriptKinds{kFamiliesJavaScript, kImportsImportStatement,
                                         kUnorderedObject, kReferencesJavaScript};
constexpr LanguageKinds kKotlinKinds{kFamiliesKotlin, kImportsKotlin, {}, kReferencesKotlin};
constexpr LanguageKinds kLUAKinds{{}, {}, {}, kReferencesLua};
constexpr LanguageKinds kPHPKinds{kFamiliesPhp, kImportsPhp, {}, kReferencesPhp};
constexpr LanguageKinds kPerlKinds{kFamiliesPerl, kImportsPerl, {}, kReferencesPerl};
constexpr LanguageKinds kPythonKinds{kFamiliesPython, kImportsPython, kUnorderedPython,
                                     kReferencesPython};
constexpr LanguageKinds kRKinds{{}, {}, {}, kReferencesProgramFunction};
constexpr LanguageKinds kRubyKinds{kFamiliesRuby, {}, {}, kReferencesRuby};
constexpr LanguageKinds kRustKinds{kFamiliesRust, kImportsRust, kUnorderedRust, kReferencesRust};
constexpr LanguageKinds kSQLKinds{kFamiliesSql, {}, {}, kReferencesSql};
constexpr LanguageKinds kScalaKinds{kFamiliesScala, kImportsImportDeclaration, kUnorderedScala,
                                    kReferencesScala};
constexpr LanguageKinds kShellScriptKinds{kFamiliesShell, {}, {}, kReferencesProgramFunction};
constexpr LanguageKinds kSwiftKinds{kFamiliesSwift, kImportsImportDeclaration, kUnorderedSwift,
                                    kReferencesSwift};
// TSX and TypeScript take the same four lists, and share all but the families with JavaScript.
constexpr LanguageKinds kTSXKinds{kFamiliesTypeScript, kImportsImportStatement, kUnorderedObject,
                                  kReferencesJavaScript};
constexpr LanguageKinds kTypeScriptKinds{kFamiliesTypeScript, kImportsImportStatement,
                                         kUnorderedObject, kReferencesJavaScript};
constexpr LanguageKinds kVimscriptKinds{kFamiliesVim, {}, {}, kReferencesVim};
constexpr LanguageKinds kVueKinds{kFamiliesMarkup, {}, {}, kReferencesVue};
constexpr LanguageKinds kXMLKinds{kFamiliesMarkup, {}, {}, kReferencesXml};
constexpr LanguageKinds kYAMLKinds{kFamiliesYaml, {}, kUnorderedYaml, kReferencesData};

constexpr std::string_view kClosersParen[] = {")"};
constexpr std::string_view kClosersBracket[] = {"]"};
constexpr std::string_view kClosersBrace[] = {"}"};
// "<" can be closed in two ways; delimiter_complement_kinds returns them in this order.
constexpr std::string_view kClosersAngle[] = {">", "/>"};
constexpr std::string_view kClosersEndTag[] = {">"};
constexpr std::string_view kClosersProcessing[] = {"?>"};

// Read in both directions: an opener gives its closers, and a closer is looked up in the lists of
// all rows to collect its openers.
struct DelimiterRow {
  std::string_view opener;
  Kinds closers;
};
// No token is both an opener and a closer, and none is longer than two bytes.
// delimiter_complement_kinds rejects longer kinds before it looks here, so a three-byte delimiter
// would need that limit raised.
constexpr DelimiterRow kDelimiters[] = {
    {"(", kClosersParen}, {"[", kClosersBracket}, {"{", kClosersBrace},
    {"<", kClosersAngle}, {"</", kClosersEndTag}, {"<?", kClosersProcessing},
};

// Unicode scalar values of a UTF-8 text; a byte that starts no valid
// sequence stands for one U+FFFD.
std::vector<char32_t> scalars(std::string_view text) {
  std::vector<char32_t> out;
  // A scalar takes at least one byte, so the byte count is an upper bound and the vector need not
  // grow.
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const common::Decoded c = common::decode_utf8(text, i);
    out.push_back(c.valid ? c.code_point : U'\uFFFD');
    // A bad byte moves the scan on by just one byte, so the text behind it still decodes: 0xFF
    // followed by "ab" gives U+FFFD, a, b.
    i += c.valid ? c.length : 1;
  }
  return out;
}

// Distinct bigrams, each packed into one word, sorted.
std::vector<std::uint64_t> bigrams(std::string_view text) {
  std::vector<char32_t> chars = scalars(text);
  std::vector<std::uint64_t> out;
  // A text of one scalar has no pair. For an empty text this return also keeps size() - 1 below
  // from wrapping round to a huge number.
  if (chars.size() < 2) return out;
  out.reserve(chars.size() - 1);
  for (std::size_t i = 0; i + 1 < chars.size(); ++i) {
    // The value is widened before the shift, because shifting a 32-bit value by 32 is undefined.
    // The first scalar takes the high half, so "ab" becomes 0x0000006100000062 and differs from
    // "ba".
    out.push_back(std::uint64_t{chars[i]} << 32 | chars[i + 1]);
  }
  std::sort(out.begin(), out.end());
  // unique drops adjacent repeats only, so the sort has to come first. "aaaa" leaves a single
  // bigram.
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

}  // namespace

// A row's position is its family number, used by the kFamilies lists and as the bit in the masks.
// Add new families at the end: a row put in the middle renumbers those after it and changes what
// the lists mean. The masks have 32 bits, so positions must stay below 32.
const std::array<KindFamily, kFamilyCount> OPERATOR_FAMILIES = {{
    {"comparison", kComparison},
    {"arithmetic", kArithmetic},
    {"arithmetic with concatenation", kArithmeticConcat},
    {"bitwise", kBitwise},
    {"logical", kLogical},
    {"assignment", kAssignment},
    {"increment", kIncrement},
    {"range", kRange},
    {"predefined types", kPredefinedTypes},
    {"member access", kMemberAccess},
    {"numeric literals", kNumericLiterals},
    {"shell test operators", kShellTestOperators},
    {"access modifiers", kAccessModifiers},
    {"binding keywords", kBindingKeywords},
    {"tag ends", kTagEnds},
    {"pair separators", kPairSeparators},
    {"none or identifier", kNoneOrIdentifier},
    {"boolean literals", kBooleanLiterals},
    {"shell strings", kShellStrings},
    {"primitive type kinds", kPrimitiveTypes},
    {"null literals", kNullLiterals},
    {"literal kinds with booleans", kLiteralsWithBooleans},
    {"scalars", kScalars},
    {"query comparison", kQueryComparison},
    {"query logical keywords", kQueryLogical},
}};

// The result refers to a constant with static storage, so it may be kept. A new language needs
// both its table above and a case here.
const LanguageKinds& language_kinds(code::Language language) {
  static constexpr LanguageKinds kNone{};
  using enum code::Language;
  switch (language) {
    case C:
      return kCKinds;
    case CPP:
      return kCPPKinds;
    case CSS:
      return kCSSKinds;
    case CSharp:
      return kCSharpKinds;
    case Go:
      return kGoKinds;
    case HTML:
      return kHTMLKinds;
    case JSON:
      return kJSONKinds;
    case Java:
      return kJavaKinds;
    case JavaScript:
      return kJavaScriptKinds;
    case Kotlin:
      return kKotlinKinds;
    case LUA:
      return kLUAKinds;
    case PHP:
      return kPHPKinds;
    case Perl:
      return kPerlKinds;
    case Python:
      return kPythonKinds;
    case R:
      return kRKinds;
    case Ruby:
      return kRubyKinds;
    case Rust:
      return kRustKinds;
    case SQL:
      return kSQLKinds;
    case Scala:
      return kScalaKinds;
    case ShellScript:
      return kShellScriptKinds;
    case Swift:
      return kSwiftKinds;
    case TSX:
      return kTSXKinds;
    case TypeScript:
      return kTypeScriptKinds;
    case Vimscript:
      return kVimscriptKinds;
    case Vue:
      return kVueKinds;
    case XML:
      return kXMLKinds;
    case YAML:
      return kYAMLKinds;
    default:
      // All lists are empty: the per-language predicates answer false and the family mask is 0,
      // which leaves equal kinds and identifier pairs as the allowed updates.
      return kNone;
  }
}

// Hands out the same arrays that the predicates below search, so code that walks these lists
// agrees with is_comment and the others.
const FixedKinds& fixed_kinds() {
  static constexpr FixedKinds kFixed{kComments, kLiterals, kIdentifiers, kSequenceBodies,
                                     kGenericTokens};
  return kFixed;
}

bool is_comment(std::string_view kind) { return contains(kComments, kind); }
// Looks in the fixed list alone: "integer_literal" is found, but "integer", which the numeric
// family does hold, is not.
bool is_literal_kind(std::string_view kind) { return contains(kLiterals, kind); }
bool is_identifier_kind(std::string_view kind) { return contains(kIdentifiers, kind); }
bool is_statement_sequence_body(std::string_view kind) { return contains(kSequenceBodies, kind); }

// The byte length picks the slice, so a call compares against 31 tokens at most instead of 76.
bool is_generic_token_kind(std::string_view kind) {
  switch (kind.size()) {
    case 1:
      return contains(kGenericSingle, kind);
    case 2:
      return contains(kGenericTwo, kind);
    case 3:
      return contains(kGenericThree, kind);
    // Also takes length zero: an empty kind is looked for among the longer tokens and not found.
    default:
      return contains(kGenericLonger, kind);
  }
}

bool is_import_kind(std::string_view kind, code::Language language) {
  return contains(language_kinds(language).imports, kind);
}

// For example, "object" is accepted for JSON and JavaScript, while Python has "dictionary" in that
// place.
bool is_commutative_container(std::string_view kind, code::Language language) {
  return contains(language_kinds(language).commutative_containers, kind);
}

bool is_reference(std::string_view kind, code::Language language) {
  return contains(language_kinds(language).references, kind);
}

namespace {

// Every family member with the bits of the families that list it, sorted
// by kind for binary search.
struct FamilyEntry {
  // A view of a string literal from the family tables, so it never dangles.
  std::string_view kind;
  std::uint32_t bits;
};

// Built once, on the first call; the language makes that initialization safe across threads, and
// the vector is only read afterwards. In the result "==" carries bits 0 and 11, from comparison
// and shell test operators: 1 + 2048 = 2049.
const std::vector<FamilyEntry>& family_entries() {
  static const std::vector<FamilyEntry> entries = [] {
    std::vector<FamilyEntry> out;
    for (std::size_t bit = 0; bit < OPERATOR_FAMILIES.size(); ++bit) {
      for (std::string_view kind : OPERATOR_FAMILIES[bit].kinds) {
        out.push_back({kind, std::uint32_t{1} << bit});
      }
    }
    // Puts equal kinds side by side, which the merge below needs, and sets the order that the
    // binary search in family_bits_of relies on. The order among equal kinds is free, since their
    // bits are ORed together.
    std::sort(out.begin(), out.end(),
              [](const FamilyEntry& a, const FamilyEntry& b) { return a.kind < b.kind; });
    // Merge the entries of kinds that sit in several families.
    std::vector<FamilyEntry> merged;
    for (const FamilyEntry& e : out) {
      if (!merged.empty() && merged.back().kind == e.kind) {
        // For example, "." comes in as 4 from family 2 and as 512 from family 9, and ends up as
        // 516.
        merged.back().bits |= e.bits;
      } else {
        merged.push_back(e);
      }
    }
    return merged;
  }();
  return entries;
}

std::uint32_t family_bits_of(std::string_view kind) {
  const auto& entries = family_entries();
  auto it = std::lower_bound(entries.begin(), entries.end(), kind,
                             [](const FamilyEntry& e, std::string_view k) { return e.kind < k; });
  // lower_bound gives the first entry not less than the kind, which may be the end or a different
  // kind, so both are checked. A kind in no family gets 0.
  return it != entries.end() && it->kind == kind ? it->bits : 0;
}

}  // namespace

// Tries equal kinds, then two identifier kinds, then a shared family that the language lists. In
// C, "+" has bits 1 and 2, of which the C mask keeps bit 1; "-" has bit 1 too, so the change is
// allowed. "==" does not have it, so "+" to "==" is refused. The answer does not depend on which
// kind comes first.
bool kinds_update_allowed(std::string_view before_kind, std::string_view after_kind,
                          code::Language language) {
  if (before_kind == after_kind) return true;
  if (is_identifier_kind(before_kind) && is_identifier_kind(after_kind)) return true;
  // Some family of the language's list holds both kinds.
  std::uint32_t bits = language_operator_family_mask(language);
  // bits can only lose members from here on, so once it is 0 the remaining lookups are skipped.
  if (bits != 0) bits &= family_bits_of(before_kind);
  if (bits != 0) bits &= family_bits_of(after_kind);
  return bits != 0;
}

// Turns the family numbers into a bit set: 11 and 18 for shell give 2048 + 262144 = 264192. An
// empty list gives 0.
std::uint32_t language_operator_family_mask(code::Language language) {
  std::uint32_t mask = 0;
  for (std::uint8_t bit : language_kinds(language).families) mask |= std::uint32_t{1} << bit;
  return mask;
}

// Works both ways: "<" gives ">" and "/>", while ">" gives "<" and "</", as two rows list it as a
// closer. A kind that is no delimiter gives nullopt, never an empty vector. The views point to
// string literals, so they outlive the argument.
std::optional<std::vector<std::string_view>> delimiter_complement_kinds(std::string_view kind) {
  if (kind.empty() || kind.size() > 2) return std::nullopt;
  for (const DelimiterRow& row : kDelimiters) {
    // Openers are tried first. A token added to the table as both opener and closer would get its
    // closers here and never reach the search below.
    if (row.opener == kind)
      return std::vector<std::string_view>(row.closers.begin(), row.closers.end());
  }
  std::vector<std::string_view> openers;
  for (const DelimiterRow& row : kDelimiters) {
    if (contains(row.closers, kind)) openers.push_back(row.opener);
  }
  if (openers.empty()) return std::nullopt;
  return openers;
}

// Compares the sets of distinct bigrams by the Dice coefficient, twice the shared count over the
// sum of both sizes. "count" and "counts" share 4 of 4 and 5 bigrams: 8 / 9, about 0.89, so
// similar. "foo" and "for" share 1 of 2 and 2: 2 / 4 = 0.5, so not.
bool leaf_texts_similar(std::string_view a, std::string_view b) {
  if (a == b) return true;
  std::vector<std::uint64_t> left = bigrams(a);
  std::vector<std::uint64_t> right = bigrams(b);
  // Texts of fewer than two characters have no bigrams, so they match only when equal, which was
  // settled above.
  if (left.empty() || right.empty()) return false;
  std::size_t common = 0;
  // Counts the common values in one pass over both lists, moving past the smaller value each time.
  // This needs them sorted and free of repeats, as bigrams returns them.
  for (std::size_t i = 0, j = 0; i < left.size() && j < right.size();) {
    if (left[i] < right[j]) {
      ++i;
    } else if (right[j] < left[i]) {
      ++j;
    } else {
      ++common, ++i, ++j;
    }
  }
  double dice = 2.0 * static_cast<double>(common) / static_cast<double>(left.size() + right.size());
  // The limit itself counts as similar: "abcdef" and "abcdxy" share 3 of 5 and 5 bigrams, 6 / 10 =
  // 0.6.
  return dice >= 0.6;
}

// Jaccard index, shared strings over the size of the union, from 0 to 1. {if, return} against {if,
// for, return} gives 2 / (2 + 3 - 2), about 0.67.
double flow_control_similarity_of_sets(const std::unordered_set<std::string_view>& a,
                                       const std::unordered_set<std::string_view>& b) {
  // Two empty sets also score 0 rather than 1. The check keeps the union below from being zero.
  if (a.empty() || b.empty()) return 0.0;
  // Walking the smaller set means fewer hash lookups; the count is the same either way.
  const auto& smaller = a.size() <= b.size() ? a : b;
  const auto& larger = a.size() <= b.size() ? b : a;
  std::size_t common = 0;
  for (std::string_view s : smaller) common += larger.contains(s) ? 1 : 0;
  // Shared strings are in both sizes, so they are taken off once to get the union.
  return static_cast<double>(common) / static_cast<double>(a.size() + b.size() - common);
}

}  // namespace diff::nodes
