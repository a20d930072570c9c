// Seeding and whole-pipeline runs for the tests of the late matching
// passes.
#pragma once

#include <string>
#include <string_view>

#include "diff/diff.h"
#include "testing/pass_harness.h"

namespace diff::testing {

// Pairs the two trees node for node in preorder, as an edit distance that
// keeps positions would: inner nodes as matches, leaves as identical or
// updated by their texts. The trees must have the same number of nodes.
inline void pair_by_position(PassHarness& h, MappingOrigin origin = MappingOrigin::Tag::ResolveForest) {
  const auto& b = h.before_meta();
  const auto& a = h.after_meta();
  for (std::uint32_t i = 0; i < b.node_count() && i < a.node_count(); ++i) {
    const auto& bm = b.node_metadata.by_preorder(i);
    const auto& am = a.node_metadata.by_preorder(i);
    MappingKind kind = MappingKind::Match;
    if (bm.children.empty() && am.children.empty())
      kind = bm.text == am.text ? MappingKind::Identical : MappingKind::Update;
    h.diff().add_mapping(h.before_at(i), h.after_at(i), {origin, kind == MappingKind::Update ? 1u : 0u, kind});
  }
}

// Runs every step of the pipeline in order through the harness, but `skip`.
inline void run_pipeline_without(PassHarness& h, std::string_view skip) {
  for (const Step& step : pipeline_steps())
    if (step.name != skip) h.run(step.name);
}

// Runs the finish steps from the first late pass on, but `skip`: what the
// late passes make of a state that earlier steps are seeded to have left.
inline void run_late_steps_without(PassHarness& h, std::string_view skip,
                                   std::string_view first = "permuted leaves") {
  bool started = false;
  for (const Step& step : pipeline_steps()) {
    started = started || step.name == first;
    if (started && step.name != skip) h.run(step.name);
  }
}

inline bool has_origin(const ASTDiff& diff, MappingOrigin::Tag tag) {
  for (const auto& [key, mapping] : diff.mappings)
    if (mapping.origin == tag) return true;
  return false;
}

}  // namespace diff::testing

namespace diff::testing {

// The dump line of one node, without its indent.
inline std::string dump_line(const PassHarness& h, bool before_side, std::uint32_t preorder) {
  const std::string dump = h.dump();
  std::size_t at = dump.find(before_side ? "before\n" : "after\n");
  if (!before_side) at = dump.find("\nafter\n") + 1;
  at = dump.find('\n', at) + 1;
  for (std::uint32_t i = 0; i < preorder && at != std::string::npos; ++i) at = dump.find('\n', at) + 1;
  const std::size_t end = dump.find('\n', at);
  std::string line = dump.substr(at, end - at);
  line.erase(0, line.find_first_not_of(' '));
  return line;
}

}  // namespace diff::testing
