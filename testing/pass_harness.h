// Test support for the matching steps: two parsed snippets with their
// metadata and node cache, a diff record to seed, one step to run, and a
// dump of the result keyed by preorder index, so that expectations never
// depend on where the trees sit in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "code/code.h"
#include "code/metadata.h"
#include "diff/ast_diff.h"
#include "diff/diff.h"
#include "diff/node_cache.h"
#include "testing/node_finder.h"

namespace diff {

class PassHarness {
 public:
  PassHarness(code::Language language, std::string_view before, std::string_view after,
              DiffConfig config = {});
  // Codes built elsewhere, for sides without a tree or with odd metadata.
  PassHarness(code::Code before, code::Code after, DiffConfig config = {});

  PassHarness(const PassHarness&) = delete;
  PassHarness& operator=(const PassHarness&) = delete;

  const code::Code& before() const { return before_; }
  const code::Code& after() const { return after_; }
  const code::ASTMetadata& before_meta() const { return *before_meta_; }
  const code::ASTMetadata& after_meta() const { return *after_meta_; }
  const NodeCache& cache() const { return cache_; }
  ASTDiff& diff() { return diff_; }
  // What hash matching learned for the hash descent.
  hash_tree_matching::ShiftMap& shifts() { return shifts_; }
  const ASTDiff& diff() const { return diff_; }
  DiffConfig& config() { return config_; }

  // The node at a preorder index; throws std::out_of_range past the end.
  NodeId before_at(std::uint32_t preorder) const { return at(*before_meta_, preorder); }
  NodeId after_at(std::uint32_t preorder) const { return at(*after_meta_, preorder); }
  // The nth node in preorder of this kind (and this source text, when
  // given); throws std::out_of_range when there is none.
  NodeId before_node(std::string_view kind, std::optional<std::string_view> text = {},
                     std::size_t nth = 0) const {
    return test_support::find_node(before_, kind, text, nth);
  }
  NodeId after_node(std::string_view kind, std::optional<std::string_view> text = {},
                    std::size_t nth = 0) const {
    return test_support::find_node(after_, kind, text, nth);
  }

  // The after node paired with a before node, if any.
  std::optional<NodeId> partner(NodeId before) const { return diff_.before_to_after.get(before); }
  // The mapping of this pair, if it is one.
  std::optional<ASTMapping> mapping(NodeId before, NodeId after) const {
    auto it = diff_.mappings.find(code::NodePair(before, after));
    if (it == diff_.mappings.end()) return std::nullopt;
    return it->second;
  }

  // Seeds a pair of equal subtrees node for node, as hash matching would;
  // throws std::invalid_argument when their shapes or kinds differ.
  void pair_identical(NodeId before, NodeId after,
                      MappingOrigin origin = MappingOrigin::Tag::HashMatch);

  // Runs one pipeline step by name, honouring its switch, on a pipeline
  // thread; throws std::out_of_range for an unknown name.
  void run(std::string_view step);
  // Runs any step body the same way.
  void run(const std::function<void(StepContext&)>& step);

  // One line per node of each side in preorder, indented by depth:
  //   "<preorder> <kind> [<leaf text>] -> <partner preorder or -> <kind> <origin> <cost>"
  // with "?" for an undecided node and "(no mapping)" for a direction entry
  // without one.
  std::string dump() const;
  std::vector<std::string> violations(bool complete = false) const;

 private:
  static NodeId at(const code::ASTMetadata& meta, std::uint32_t preorder);

  code::Code before_;
  code::Code after_;
  code::metadata::MetadataRef before_meta_;
  code::metadata::MetadataRef after_meta_;
  NodeCache cache_;
  DiffConfig config_;
  ASTDiff diff_;
  hash_tree_matching::ShiftMap shifts_;
};

// The harness's dump of any diff of these two Codes.
std::string dump_diff(const ASTDiff& diff, const code::Code& before, const code::Code& after);

}  // namespace diff
