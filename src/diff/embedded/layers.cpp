/*
 * Walks the before tree of a host language, follows the mappings that earlier steps left in the
 * diff, and gathers one shared EmbeddedDiff for a changed string pair. layer_of decides whether a
 * string yields one and fills in its nested diff. The result then goes into the diff in one
 * assignment, so running the step again on the same diff does not pile layers up.
 */
#include "diff/embedded/layers.h"

#include <memory>
#include <utility>
#include <vector>

#include "diff/diff.h"
#include "diff/embedded/detect.h"
#include "diff/embedded/layer.h"

namespace diff::embedded {

namespace {

using code::Language;

bool is_host_language(Language language) {
  switch (language) {
    case Language::CSharp:
    case Language::JSON:
    case Language::JavaScript:
    case Language::Python:
    case Language::ShellScript:
    case Language::TSX:
    case Language::TypeScript:
    case Language::YAML: return true;
    default: return false;
  }
}

// The layer of the string `n`, when its pair changed and holds anything.
std::shared_ptr<EmbeddedDiff> layer_of(TSNode n, Language host, const code::Code& before,
                                       const code::Code& after, const NodeCache& cache,
                                       const ASTDiff& diff) {
  const code::NodeId id = code::node_id(n);
  const auto partner = diff.before_to_after.get(id);
  // A partner of 0 is no node: the string is mapped, but has no string on the after side to be
  // read with.
  if (!partner || *partner == 0) return nullptr;
  const auto mapping = diff.mappings.find(code::NodePair(id, *partner));
  if (mapping == diff.mappings.end() || mapping->second.kind == MappingKind::Identical) return nullptr;
  const auto m = cache.after.find(*partner);
  if (!m || !is_host_string(host, *m)) return nullptr;

  std::optional<EmbeddedDiff> found = pair_at(host, n, *m, before, after);
  // A literal can change while its text does not: a JSON string that writes A as an escape has
  // another source form but the same decoded text.
  if (!found || found->before_code.text == found->after_code.text) return nullptr;
  // Shared first so that the nested run sees the codes where they stay.
  auto layer = std::make_shared<EmbeddedDiff>(std::move(*found));
  if (layer->language != Language::Unknown) {
    Diff nested = Diff::from_code_with_config(layer->before_code, layer->after_code, DiffConfig{});
    if (nested.ast) layer->diff = std::move(*nested.ast);
  }
  return layer;
}

}  // namespace

void attach_layers(const code::Code& before, const code::Code& after, const NodeCache& cache,
                   ASTDiff& diff) {
  const Language host = before.language();
  if (!is_host_language(host) || !before.tree) return;
  std::vector<std::shared_ptr<EmbeddedDiff>> layers;
  std::vector<TSNode> stack{before.tree.root_node()};
  while (!stack.empty()) {
    const TSNode n = stack.back();
    stack.pop_back();
    if (is_host_string(host, n) && diff.before_to_after.node_count() != 0) {
      if (auto layer = layer_of(n, host, before, after, cache, diff)) {
        layers.push_back(std::move(layer));
        // Skips the push below, so strings inside a layered one are not visited here. A string
        // that gave no layer falls through, and its children are still searched.
        continue;
      }
    }
    const std::vector<TSNode> children = code::children_of(n);
    // Pushed last to first, so that the stack hands out the first child first and layers come in
    // source order.
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
  }
  diff.embedded = std::move(layers);
}

}  // namespace diff::embedded
