// The compiled-in tree-sitter grammars, by the short name of their entry
// point (tree_sitter_<name>).
#pragma once

#include <span>
#include <string_view>

#include <tree_sitter/api.h>

extern "C" {
// C linkage keeps these names unmangled, so they link against parsers compiled as C. A grammar
// added here also needs a row in the table behind grammars().
const TSLanguage* tree_sitter_bash();
const TSLanguage* tree_sitter_c();
const TSLanguage* tree_sitter_cpp();
const TSLanguage* tree_sitter_c_sharp();
const TSLanguage* tree_sitter_css();
const TSLanguage* tree_sitter_go();
const TSLanguage* tree_sitter_html();
const TSLanguage* tree_sitter_java();
const TSLanguage* tree_sitter_javascript();
const TSLanguage* tree_sitter_json();
const TSLanguage* tree_sitter_kotlin();
const TSLanguage* tree_sitter_lua();
const TSLanguage* tree_sitter_perl();
const TSLanguage* tree_sitter_php();
const TSLanguage* tree_sitter_python();
const TSLanguage* tree_sitter_r();
const TSLanguage* tree_sitter_ruby();
const TSLanguage* tree_sitter_rust();
const TSLanguage* tree_sitter_scala();
const TSLanguage* tree_sitter_sql();
const TSLanguage* tree_sitter_swift();
const TSLanguage* tree_sitter_typescript();
const TSLanguage* tree_sitter_tsx();
const TSLanguage* tree_sitter_vue();
const TSLanguage* tree_sitter_xml();
const TSLanguage* tree_sitter_yaml();
}

namespace code {

// Pairs a lookup name with its entry point; the name is the part after "tree_sitter_", such as
// "c_sharp" for tree_sitter_c_sharp.
struct Grammar {
  std::string_view name;
  // Must be called to get the language; keeping the function instead of its result lets a table of
  // these be constexpr.
  const TSLanguage* (*language)();
};

// Every grammar linked into the program.
std::span<const Grammar> grammars();

}  // namespace code
