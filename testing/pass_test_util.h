// Shared checks of the matching-pass tests: one node's state as the
// harness dump writes it, and the whole pipeline with one step left out.
#pragma once

#include <string>
#include <string_view>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "diff/diff.h"
#include "testing/pass_harness.h"

namespace diff::test_support {

// "?" when undecided, else "<partner preorder or -> <kind> <origin> <cost>".
inline std::string state(const PassHarness& h, NodeId id) {
  const auto found = h.diff().mapping_for_node(id);
  if (!found) return "?";
  const auto& [partner, mapping] = *found;
  std::string where = "-";
  if (partner != 0) {
    const auto p = h.before_meta().preorder_of(partner);
    where = fmt::format("{}", p ? *p : *h.after_meta().preorder_of(partner));
  }
  return fmt::format("{} {} {} {}", where, mapping.kind, mapping.origin, mapping.cost);
}

// The harness dump after every pipeline step in order but `skipped`, each
// checked against the invariants.
inline std::string dump_without(code::Language language, std::string_view before,
                                std::string_view after, std::string_view skipped,
                                DiffConfig config = {}) {
  PassHarness h(language, before, after, config);
  for (const Step& step : pipeline_steps())
    if (step.name != skipped) {
      h.run(step.name);
      for (const std::string& v : h.violations()) ADD_FAILURE() << "after " << step.name << ": " << v;
    }
  for (const std::string& v : h.violations(true)) ADD_FAILURE() << v;
  return h.dump();
}

}  // namespace diff::test_support
