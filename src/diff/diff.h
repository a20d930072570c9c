// The structural diff of two Codes: a pending phase (node cache, metadata,
// hash matching, early passes) and a finish phase (the remaining passes in
// their fixed order), both on a dedicated large-stack thread because the
// passes recurse over whole syntax trees.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>

#include "code/code.h"
#include "code/language.h"
#include "code/metadata.h"
#include "common/panic.h"
#include "common/thread.h"
#include "diff/ast_diff.h"
#include "diff/hash_tree_matching_positions.h"
#include "diff/node_cache.h"

namespace diff {

// Pass switches; every caller turns all four on.
struct DiffConfig {
  bool moved_subtrees = true;
  bool bottom_up_propagation = true;
  bool unique_type_matching = true;
  bool mutual_ancestors = true;
};

// Stack of a "veltrane-diff" pipeline thread: the engine's recursion
// relies on it.
inline constexpr std::size_t kDiffThreadStack = 256u << 20;

// Set by a pipeline thread for itself and never cleared: that thread ends
// after its one job.
inline thread_local bool ON_PIPELINE_STACK = false;

// Runs `job` on a "veltrane-diff" thread with a 256 MiB stack and waits for
// it, or at once when the caller already is such a thread. Whatever the job
// throws is thrown again here. The job may borrow from the caller's stack.
template <class F>
std::invoke_result_t<F&> on_pipeline_stack(F&& job) {
  using R = std::invoke_result_t<F&>;
  if (ON_PIPELINE_STACK) return job();
  auto thread = common::spawn({"veltrane-diff", kDiffThreadStack}, [&job]() -> R {
    ON_PIPELINE_STACK = true;
    return job();
  });
  if (!thread) common::panic("failed to spawn the diff pipeline thread");
  return thread->join();
}

struct Diff;

// What the pending phase leaves for the finish phase. Borrows both Codes:
// the caller keeps them alive until `finish` has returned.
struct PendingDiff {
  // A residual above this many unmatched nodes on either side is unusual
  // enough for the caller to flag its result.
  static constexpr std::uint64_t kLargeResidual = 5000;

  ASTDiff diff;
  const code::Code& before;
  const code::Code& after;
  NodeCache cache;
  // Cache nodes minus direction-map entries (real nodes only), never below 0.
  std::uint64_t unmatched_before = 0;
  std::uint64_t unmatched_after = 0;
  DiffConfig config;

  bool large_residual() const { return std::max(unmatched_before, unmatched_after) > kLargeResidual; }

  // The finish phase on a pipeline thread; consumes the pending diff.
  static Diff finish(PendingDiff pending);
  static Diff finish_on_this_stack(PendingDiff pending);
};

struct Diff {
  // Always set by the pipeline.
  std::optional<ASTDiff> ast;
  // The before Code's language, Unknown when it has none.
  code::Language language = code::Language::Unknown;
  // The node cache the steps read, kept for rendering; its nodes stay valid
  // while both Codes are alive.
  NodeCache cache;
  // The pending phase left an unusually large residual.
  bool large_residual = false;

  // The pending phase on a pipeline thread.
  static PendingDiff pending_with_config(const code::Code& before, const code::Code& after,
                                         const DiffConfig& config);
  static PendingDiff pending_on_this_stack(const code::Code& before, const code::Code& after,
                                           const DiffConfig& config);
  // Both phases on one pipeline thread.
  static Diff from_code_with_config(const code::Code& before, const code::Code& after,
                                    const DiffConfig& config);
};

// One matching step of the fixed order, as the phases run it.
enum class Phase : std::uint8_t { Pending, Finish };

// Everything a step may read, and the one record it writes. Steps pass
// results to each other only through `diff`.
struct StepContext {
  const code::Code& before;
  const code::Code& after;
  const NodeCache& cache;
  const code::ASTMetadata& before_meta;
  const code::ASTMetadata& after_meta;
  const DiffConfig& config;
  ASTDiff& diff;
  // Offsets learned by hash matching for the hash descent; pending phase only.
  hash_tree_matching::ShiftMap* shifts = nullptr;
};

struct Step {
  std::string_view name;
  Phase phase;
  // The switch that gates the step; null for steps that always run.
  bool DiffConfig::*gate;
  void (*run)(StepContext&);

  bool enabled(const DiffConfig& config) const { return gate == nullptr || config.*gate; }
};

// Every step in pipeline order, pending steps first.
std::span<const Step> pipeline_steps();
// The step of that name; null when there is none.
const Step* find_step(std::string_view name);

// Called after each step that ran (tests and debug builds check invariants).
using StepObserver = std::function<void(const Step&, const StepContext&)>;

// The phases with an observer; `pending_on_this_stack` and
// `finish_on_this_stack` pass the debug-build checker (none otherwise).
PendingDiff run_pending_phase(const code::Code& before, const code::Code& after,
                              const DiffConfig& config, const StepObserver& observer);
Diff run_finish_phase(PendingDiff pending, const StepObserver& observer);

// Panics, naming the step, when the diff breaks an invariant; after the
// last step also when a node is left undecided.
void check_step(const Step& step, const StepContext& context);

}  // namespace diff
