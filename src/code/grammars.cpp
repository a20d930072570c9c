/*
 * Holds the compiled-in table that pairs each grammar's short name with the function returning its
 * tree-sitter language, and lends it out as a read-only span.
 */
#include "code/grammars.h"

namespace code {

namespace {

// Stores function addresses, not languages, so the table is a compile-time constant and no grammar
// is called until a reader does so.
constexpr Grammar kGrammars[] = {
    {"bash", tree_sitter_bash},
    {"c", tree_sitter_c},
    {"cpp", tree_sitter_cpp},
    {"c_sharp", tree_sitter_c_sharp},
    {"css", tree_sitter_css},
    {"go", tree_sitter_go},
    {"html", tree_sitter_html},
    {"java", tree_sitter_java},
    {"javascript", tree_sitter_javascript},
    {"json", tree_sitter_json},
    {"kotlin", tree_sitter_kotlin},
    {"lua", tree_sitter_lua},
    {"perl", tree_sitter_perl},
    {"php", tree_sitter_php},
    {"python", tree_sitter_python},
    {"r", tree_sitter_r},
    {"ruby", tree_sitter_ruby},
    {"rust", tree_sitter_rust},
    {"scala", tree_sitter_scala},
    {"sql", tree_sitter_sql},
    {"swift", tree_sitter_swift},
    {"typescript", tree_sitter_typescript},
    {"tsx", tree_sitter_tsx},
    {"vue", tree_sitter_vue},
    {"xml", tree_sitter_xml},
    {"yaml", tree_sitter_yaml},
};

}  // namespace

std::span<const Grammar> grammars() { return kGrammars; }

}  // namespace code
