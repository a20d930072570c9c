// Import statements are short, many and alike, so a general alignment
// crosses them easily. These pair the unmapped ones by what they import:
// grouped Rust `use` declarations of one path by the overlap of their name
// lists, and imports of one kind by the words of the module they name.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <tree_sitter/api.h>

#include "code/code.h"
#include "code/language.h"
#include "code/metadata.h"
#include "diff/ast_diff.h"

namespace diff::solve_syntax_aware_matching {

using code::NodeId;

inline constexpr std::string_view kImportListOverlapLabel = "import_list_overlap";
inline constexpr std::string_view kImportPathSimilarityLabel = "import_path_similarity";
// Pairs dearer than this (1 minus a Jaccard index) are left alone.
inline constexpr double kMaxImportCost = 0.5;

// use path::{a, b, c};
struct GroupedUse {
  std::string path;
  NodeId node = 0;
  std::unordered_set<std::string> names;
};

struct ImportRecord {
  std::string kind;
  NodeId node = 0;
  // Words of the statement, import keywords left out; they point into the
  // source text.
  std::unordered_set<std::string_view> tokens;
};

// The unmapped grouped `use` declarations; `side` is the tree's direction
// map. Siblings come last to first.
std::vector<GroupedUse> collect_rust_grouped_use_declarations(TSNode root, std::string_view source,
                                                              const DirectionMap& side);

// The unmapped import statements of the language, none inside another, in
// reverse document order; `side` is the tree's direction map.
std::vector<ImportRecord> collect_unmapped_imports(const code::ASTMetadata& meta, std::string_view source,
                                                   const DirectionMap& side, code::Language language);

// The words of an import statement without its keywords.
std::unordered_set<std::string_view> import_tokens(std::string_view text);

// At least two shared words, and few enough differing ones.
bool import_paths_are_the_same_module(const std::unordered_set<std::string_view>& a,
                                      const std::unordered_set<std::string_view>& b);

// Both sub-passes need a tree on each side; the callers check the languages.
void solve_import_list_overlap(const code::Code& before, const code::Code& after,
                               const code::ASTMetadata& before_meta,
                               const code::ASTMetadata& after_meta, ASTDiff& diff);
void solve_import_path_similarity(const code::Code& before, const code::Code& after,
                                  const code::ASTMetadata& before_meta,
                                  const code::ASTMetadata& after_meta, ASTDiff& diff);

}  // namespace diff::solve_syntax_aware_matching
