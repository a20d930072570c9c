/*
 * Computes a Diff between two pieces of code by running a fixed table of matching steps over one
 * shared StepContext. The pending phase builds the node cache and an empty ASTDiff, runs its steps
 * and packs both into a PendingDiff; the finish phase takes that over, runs the remaining steps on
 * the same ASTDiff and moves the results into a Diff. Steps communicate through the context, so
 * their order in the table is part of the result. After a step has run, an observer may inspect
 * the state. The public entry points wrap both phases in on_pipeline_stack.
 */
#include "diff/diff.h"

#include <iterator>
#include <optional>

#include <fmt/format.h>

#include "diff/apted/common/prematch.h"
#include "diff/apted/common/residual.h"
#include "diff/embedded/layers.h"
#include "diff/hash_tree_matching.h"
#include "diff/invariants.h"
#include "diff/solve_attached_comments.h"
#include "diff/solve_bottom_up_propagation.h"
#include "diff/solve_extracted_statements.h"
#include "diff/solve_hash_descent.h"
#include "diff/solve_heritage_clause_growth.h"
#include "diff/solve_identical_diagnostic_statements.h"
#include "diff/solve_leaf_neighbour_agreement.h"
#include "diff/solve_moved_subtrees.h"
#include "diff/solve_multi_maps.h"
#include "diff/solve_mutual_ancestors.h"
#include "diff/solve_nested_condition_collapse.h"
#include "diff/solve_orphaned_leaves.h"
#include "diff/solve_permuted_leaves.h"
#include "diff/solve_renamed_twins.h"
#include "diff/solve_replaced_atoms.h"
#include "diff/solve_replaced_blocks.h"
#include "diff/solve_rewrapped_subtrees.h"
#include "diff/solve_sibling_terminators.h"
#include "diff/solve_statement_shells.h"
#include "diff/solve_shifted_entries.h"
#include "diff/solve_stray_renames.h"
#include "diff/solve_stray_terminators.h"
#include "diff/solve_surviving_values.h"
#include "diff/solve_syntax_aware_matching.h"
#include "diff/solve_unique_type_matching.h"
#include "diff/solve_unrelated_imports.h"
#include "diff/solve_unresolved_nodes.h"
#include "diff/solve_wrapped_blocks.h"

namespace diff {

namespace {

// Steps that need a syntax tree on both sides use this as a guard and do nothing when either is
// absent.
bool both_trees(const StepContext& s) { return s.before.tree && s.after.tree; }

// The fixed order of the matching steps, one entry per step; a new step goes
// in at its place in that order. The phases frame them: the pending
// phase obtains both metadata records, and the node cache from them, before its steps and
// counts the unmatched nodes after them; the finish phase obtains the
// metadata again before its steps and assembles the Diff after them.
constexpr Step kSteps[] = {
    {"hash matching", Phase::Pending, nullptr,
     [](StepContext& s) {
       // Both hash steps dereference `shifts`, which only the pending phase supplies. Moving
       // either of them to the finish phase would leave it without a map.
       hash_tree_matching::solve_with_hash_map(
           s.before, s.after, s.cache, s.diff, s.before_meta.node_unordered_hash,
           s.after_meta.nodes_by_unordered_hash, MappingOrigin::Tag::HashMatch,
           MappingOrigin::Tag::IdenticalDescendants, *s.shifts,
           hash_tree_matching::NodeSelectionConfig{}.to_node_list_selector());
     }},
    {"hash descent", Phase::Pending, nullptr,
     [](StepContext& s) { solve_hash_descent::solve(s.before, s.after, s.cache, s.diff, *s.shifts); }},
    {"nested condition collapse", Phase::Pending, nullptr,
     [](StepContext& s) {
       if (both_trees(s))
         solve_nested_condition_collapse::solve(s.cache, s.before_meta, s.after_meta, s.diff);
     }},
    {"heritage clause growth", Phase::Pending, nullptr,
     [](StepContext& s) {
       solve_heritage_clause_growth::solve(s.before, s.after, s.cache, s.before_meta, s.after_meta, s.diff);
     }},
    {"attached comments", Phase::Pending, nullptr,
     [](StepContext& s) {
       // The language comes from the before side alone, here and in the other steps that take one;
       // the finished Diff reports the before side's language as well.
       solve_attached_comments::solve(s.before, s.after, s.cache, s.before_meta.language, s.diff);
     }},
    {"identical diagnostic statements", Phase::Pending, nullptr,
     [](StepContext& s) {
       if (both_trees(s))
         solve_identical_diagnostic_statements::solve(s.before, s.after, s.cache, s.before_meta,
                                                      s.after_meta, s.before_meta.language, s.diff);
      }},
    {"syntax-aware matching", Phase::Pending, nullptr,
     [](StepContext& s) {
       solve_syntax_aware_matching::solve(s.before, s.after, s.before_meta, s.after_meta, s.cache, s.diff);
     }},
    {"unique named locals", Phase::Finish, nullptr,
     [](StepContext& s) {
       // The guard must come first, since the root nodes of both trees are taken in the call
       // below.
       if (!both_trees(s)) return;
       apted::common::prematch::prematch_unique_named_locals(
           code::node_id(s.before.tree.root_node()), code::node_id(s.after.tree.root_node()),
           s.before_meta, s.after_meta, s.diff);
     }},
    {"bottom-up propagation", Phase::Finish, &DiffConfig::bottom_up_propagation,
     [](StepContext& s) { solve_bottom_up_propagation::solve(s.before_meta, s.after_meta, s.diff); }},
    {"unique type matching", Phase::Finish, &DiffConfig::unique_type_matching,
     [](StepContext& s) { solve_unique_type_matching::solve(s.before_meta, s.after_meta, s.diff); }},
    {"residual resolution", Phase::Finish, nullptr,
     [](StepContext& s) {
       // This step sits between two runs of bottom-up propagation, so the second run starts from
       // whatever matches were added here. A single config switch controls both runs.
       if (both_trees(s)) apted::common::residual::resolve_residual(s.before_meta, s.after_meta, s.diff);
     }},
    {"bottom-up propagation again", Phase::Finish, &DiffConfig::bottom_up_propagation,
     [](StepContext& s) { solve_bottom_up_propagation::solve(s.before_meta, s.after_meta, s.diff); }},
    {"orphaned leaves", Phase::Finish, nullptr,
     [](StepContext& s) { solve_orphaned_leaves::solve(s.before_meta, s.after_meta, s.diff); }},
    {"moved subtrees", Phase::Finish, &DiffConfig::moved_subtrees,
     [](StepContext& s) {
       solve_moved_subtrees::solve(s.before_meta, s.before.text, s.after_meta, s.cache,
                                   s.before_meta.language, s.diff);
     }},
    {"extracted statements", Phase::Finish, nullptr,
     [](StepContext& s) { solve_extracted_statements::solve(s.before_meta, s.after_meta, s.diff); }},
    {"mutual ancestors", Phase::Finish, &DiffConfig::mutual_ancestors,
     [](StepContext& s) { solve_mutual_ancestors::solve(s.before, s.after, s.before_meta, s.after_meta, s.diff); }},
    {"leaf neighbour agreement", Phase::Finish, nullptr,
     [](StepContext& s) { solve_leaf_neighbour_agreement::solve(s.before_meta, s.after_meta, s.diff); }},
    {"wrapped blocks", Phase::Finish, nullptr,
     [](StepContext& s) { solve_wrapped_blocks::solve(s.before_meta, s.after_meta, s.diff); }},
    {"rewrapped subtrees", Phase::Finish, nullptr,
     [](StepContext& s) { solve_rewrapped_subtrees::solve(s.before_meta, s.after_meta, s.cache, s.diff); }},
    {"stray renames", Phase::Finish, nullptr,
     [](StepContext& s) { solve_stray_renames::solve(s.before_meta, s.after_meta, s.diff); }},
    {"permuted leaves", Phase::Finish, nullptr,
     [](StepContext& s) {
       solve_permuted_leaves::solve({s.before, s.after, s.before_meta, s.after_meta, s.cache}, s.diff);
     }},
    {"unrelated imports", Phase::Finish, nullptr,
     [](StepContext& s) { solve_unrelated_imports::solve(s.before_meta, s.after_meta, s.diff); }},
    {"stray and sibling terminators", Phase::Finish, nullptr,
     [](StepContext& s) {
       // Two solvers share one table entry, so they run as a unit: the observer sees the diff only
       // after the second, and a broken invariant from either is reported under the joint name.
       solve_stray_terminators::solve(s.before_meta, s.after_meta, s.diff);
       solve_sibling_terminators::solve(s.before_meta, s.after_meta, s.diff);
     }},
    {"renamed twins", Phase::Finish, nullptr,
     [](StepContext& s) { solve_renamed_twins::solve(s.before_meta, s.after_meta, s.diff); }},
    {"replaced atoms", Phase::Finish, nullptr,
     [](StepContext& s) { solve_replaced_atoms::solve(s.before_meta, s.after_meta, s.diff); }},
    {"surviving values", Phase::Finish, nullptr,
     [](StepContext& s) { solve_surviving_values::solve(s.before_meta, s.after_meta, s.diff); }},
    {"statement shells", Phase::Finish, nullptr,
     [](StepContext& s) { solve_statement_shells::solve(s.before_meta, s.after_meta, s.diff); }},
    {"multi-maps", Phase::Finish, nullptr,
     [](StepContext& s) { solve_multi_maps::solve(s.before_meta, s.after_meta, s.diff); }},
    {"shifted entries", Phase::Finish, nullptr,
     [](StepContext& s) { solve_shifted_entries::solve(s.before_meta, s.after_meta, s.diff); }},
    {"replaced blocks", Phase::Finish, nullptr,
     [](StepContext& s) {
       solve_replaced_blocks::solve(s.before_meta, s.before.text, s.after_meta, s.after.text, s.diff);
     }},
    {"unresolved nodes", Phase::Finish, nullptr,
     [](StepContext& s) { solve_unresolved_nodes::solve(s.before, s.after, s.cache, s.diff); }},
    {"embedded-language layers", Phase::Finish, nullptr,
     [](StepContext& s) { embedded::attach_layers(s.before, s.after, s.cache, s.diff); }},
};

// Returns a reference, so the observer is a static that outlives the call. With NDEBUG it is empty
// and run_steps skips it; otherwise the invariants are checked after each step that runs.
const StepObserver& default_observer() {
#ifdef NDEBUG
  static const StepObserver observer;
#else
  static const StepObserver observer = check_step;
#endif
  return observer;
}

// Walks the whole table in order and picks out the steps of one phase, so the relative order of
// steps in a phase is simply their order in the table.
void run_steps(Phase phase, StepContext& context, const StepObserver& observer) {
  for (const Step& step : kSteps) {
    // A step switched off by the config is neither run nor shown to the observer.
    if (step.phase != phase || !step.enabled(context.config)) continue;
    step.run(context);
    // The observer is called after the step, so it sees the state that step left behind, and a
    // failure can be pinned to it.
    if (observer) observer(step, context);
  }
}

// Returns the first entry with this name, or nullopt for an unknown one. Names must therefore be
// unique, which is why the second propagation run has a name of its own.
std::optional<std::size_t> position(std::string_view name) {
  for (std::size_t i = 0; i < std::size(kSteps); ++i)
    if (kSteps[i].name == name) return i;
  return std::nullopt;
}

// Nodes on one side that have no entry in that side's direction map: 10 nodes with 7 held give 3.
std::uint64_t unmatched(const TreeNodes& nodes, const DirectionMap& held) {
  const std::size_t count = held.node_count();
  // The sizes are unsigned, so a plain subtraction would wrap to a huge number if the map held
  // more nodes than the list; that case counts as 0.
  return nodes.size() > count ? nodes.size() - count : 0;
}

}  // namespace

// The span points into the static table, so it stays valid for the life of the program.
std::span<const Step> pipeline_steps() { return kSteps; }

// Yields a pointer into the static table, which the caller does not own, or null when no step has
// that name.
const Step* find_step(std::string_view name) {
  const auto at = position(name);
  return at ? &kSteps[*at] : nullptr;
}

// Panics if the step just run left the diff breaking an invariant, and returns quietly otherwise.
void check_step(const Step& step, const StepContext& context) {
  // From the final sweep on, no node may be left undecided.
  const auto at = position(step.name);
  // Looked up by the literal name, so this string must change along with the table entry; if the
  // lookup found nothing, `complete` would stay false and undecided nodes would no longer be
  // reported.
  const auto sweep = position("unresolved nodes");
  // True for "unresolved nodes" itself and for "embedded-language layers" after it. Earlier steps,
  // and a step whose name is not in the table, are checked without demanding completeness.
  const bool complete = at && sweep && *at >= *sweep;
  std::vector<std::string> found = invariant_violations(context.diff, context.cache, complete);
  if (found.empty()) return;
  std::string message = fmt::format("after step \"{}\": {} broken invariant(s)", step.name, found.size());
  // Caps the listing while the heading keeps the full count: 20 violations are announced as 20,
  // with the first 8 written out.
  constexpr std::size_t kShown = 8;
  for (std::size_t i = 0; i < found.size() && i < kShown; ++i) message += "\n  " + found[i];
  common::panic(std::move(message));
}

// Runs the first half of the pipeline and returns what the second half needs: the diff so far,
// both inputs, the cache, the unmatched counts and the config.
PendingDiff run_pending_phase(const code::Code& before, const code::Code& after,
                              const DiffConfig& config, const StepObserver& observer) {
  // The refs are held in locals until the function returns because the context refers to the
  // records behind them.
  code::metadata::MetadataRef before_meta = code::metadata::metadata_of(before);
  code::metadata::MetadataRef after_meta = code::metadata::metadata_of(after);
  NodeCache cache = NodeCache::build(before, *before_meta, after, *after_meta);
  ASTDiff diff;
  // Each direction is bound to the index of the side it maps from, before a step can record a
  // match in it.
  diff.before_to_after.bind(before_meta->index);
  diff.after_to_before.bind(after_meta->index);
  hash_tree_matching::ShiftMap shifts;
  // The steps write into the local `diff` and `shifts` through this context. The shift map is
  // dropped when the phase ends and does not travel with the PendingDiff.
  StepContext context{before, after, cache, *before_meta, *after_meta, config, diff, &shifts};
  run_steps(Phase::Pending, context, observer);
  // Counted before the return statement, whose braces are evaluated left to right and begin by
  // moving `diff` away; counting there would read a moved-from map.
  const std::uint64_t unmatched_before = unmatched(cache.before, diff.before_to_after);
  const std::uint64_t unmatched_after = unmatched(cache.after, diff.after_to_before);
  return PendingDiff{std::move(diff), before,           after, std::move(cache), unmatched_before,
                     unmatched_after, config};
}

// Takes the PendingDiff by value, because the steps change its diff in place and its contents are
// then moved into the result.
Diff run_finish_phase(PendingDiff pending, const StepObserver& observer) {
  // PendingDiff carries no metadata, so the records are obtained again for both inputs.
  code::metadata::MetadataRef before_meta = code::metadata::metadata_of(pending.before);
  code::metadata::MetadataRef after_meta = code::metadata::metadata_of(pending.after);
  // Refers to the parts of `pending` directly, so `pending` must stay whole until the last step is
  // done. No shift map is passed here.
  StepContext context{pending.before, pending.after, pending.cache, *before_meta,
                      *after_meta,    pending.config, pending.diff};
  run_steps(Phase::Finish, context, observer);
  Diff result;
  // The context still refers to this diff and to the cache moved below, so no step may run from
  // here on.
  result.ast = std::move(pending.diff);
  result.language = pending.before.language();
  result.large_residual = pending.large_residual();
  result.cache = std::move(pending.cache);
  return result;
}

// Runs the pending phase on the caller's own stack, with the default observer; pending_with_config
// is the variant that goes through on_pipeline_stack.
PendingDiff Diff::pending_on_this_stack(const code::Code& before, const code::Code& after,
                                        const DiffConfig& config) {
  return run_pending_phase(before, after, config, default_observer());
}

PendingDiff Diff::pending_with_config(const code::Code& before, const code::Code& after,
                                      const DiffConfig& config) {
  // Capturing by reference works because the call returns the lambda's result, so the lambda has
  // finished before the arguments go out of scope.
  return on_pipeline_stack([&] { return pending_on_this_stack(before, after, config); });
}

Diff PendingDiff::finish_on_this_stack(PendingDiff pending) {
  return run_finish_phase(std::move(pending), default_observer());
}

Diff PendingDiff::finish(PendingDiff pending) {
  // The lambda captures the local `pending` by reference and moves from it inside, so it can be
  // run only once.
  return on_pipeline_stack([&] { return finish_on_this_stack(std::move(pending)); });
}

// Runs both phases in one go. The pending phase completes first, as its result is the argument to
// finish.
Diff Diff::from_code_with_config(const code::Code& before, const code::Code& after,
                                 const DiffConfig& config) {
  // Both inner functions call on_pipeline_stack themselves, so the calls nest, and that helper
  // must go on accepting a call made from inside another.
  return on_pipeline_stack(
      [&] { return PendingDiff::finish(pending_with_config(before, after, config)); });
}

}  // namespace diff
