/*
 * Runs several matching passes in a fixed order on one shared diff, so each pass sees the pairs
 * made by those before it. The passes that need syntax trees are skipped unless both sides have
 * one; the greedy anchor blocks run last in either case, on the metadata alone.
 */
#include "diff/solve_syntax_aware_matching.h"

#include "diff/parallel_sides.h"
#include "diff/solve_greedy_anchor_blocks.h"
#include "diff/solve_large_flat_subtrees.h"

namespace diff::solve_syntax_aware_matching {

void solve(const code::Code& before, const code::Code& after, const code::ASTMetadata& before_meta,
           const code::ASTMetadata& after_meta, const NodeCache& cache, ASTDiff& diff) {
  const bool trees = before.tree && after.tree;
  const code::Language language = before_meta.language;
  if (trees) {
    solve_large_flat_subtrees::solve(before, after, before_meta, after_meta, cache, diff);
    // The sides' declarations are found independently of each other.
    auto [before_groups, after_groups] = parallel_sides(
        before.text.size(), after.text.size(),
        [&] { return collect_qualified_name_groups(before_meta, 0, language, before.text); },
        [&] { return collect_qualified_name_groups(after_meta, 0, language, after.text); });
    // The groups are moved in and must not be read afterwards.
    match_qualified_name_groups(std::move(before_groups), std::move(after_groups), before_meta, after_meta,
                                diff);
    if (language == code::Language::Rust)
      solve_import_list_overlap(before, after, before_meta, after_meta, diff);
    // Import paths are compared only within one language, whereas the Rust step above looks at the
    // before side's language alone.
    if (language == after_meta.language)
      solve_import_path_similarity(before, after, before_meta, after_meta, diff);
  }
  solve_greedy_anchor_blocks::solve(before_meta, after_meta, diff);
}

}  // namespace diff::solve_syntax_aware_matching
