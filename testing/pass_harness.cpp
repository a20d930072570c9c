/*
 * Holds two parsed snippets and one diff record that tests seed, change by running steps, and then
 * print or check. Seeds and steps write to the same record, so each run sees what earlier calls
 * left behind. The dump walks each side in preorder and turns node ids into preorder numbers,
 * which makes its text comparable between runs.
 */
#include "testing/pass_harness.h"

#include <stdexcept>
#include <utility>

#include <fmt/format.h>

#include "diff/invariants.h"

namespace diff {

namespace {

void dump_side(std::string& out, const ASTDiff& diff, bool before_side, const code::ASTMetadata& meta,
               const code::ASTMetadata& other) {
  const DirectionMap& held = before_side ? diff.before_to_after : diff.after_to_before;
  const auto& groups = before_side ? diff.before_group : diff.after_group;
  out += before_side ? "before\n" : "after\n";
  for (std::uint32_t i = 0; i < meta.node_count(); ++i) {
    const NodeId id = meta.index->id_at(i);
    const code::ASTNodeMetadata& node = meta.node_metadata.by_preorder(i);
    out.append(2 * static_cast<std::size_t>(meta.depths.by_preorder(i)), ' ');
    out += fmt::format("{} {}", i, node.kind);
    if (node.children.empty()) out += fmt::format(" {:?}", node.text);
    out += " -> ";
    const std::optional<NodeId> partner = held.get(id);
    if (!partner) {
      out += "?\n";
      continue;
    }
    // An id of 0 stands for no node on the other side, as for a deletion or an insertion. It
    // differs from an empty lookup, which means undecided and was printed as a question mark
    // above.
    if (*partner == 0) {
      out += '-';
    } else if (auto p = other.preorder_of(*partner)) {
      out += fmt::format("{}", *p);
    } else {
      out += "#?";
    }
    // Mappings are keyed with the before node first whichever side is being printed, so the after
    // side has to swap its pair.
    const code::NodePair key = before_side ? code::NodePair{id, *partner} : code::NodePair{*partner, id};
    if (auto it = diff.mappings.find(key); it != diff.mappings.end()) {
      out += fmt::format(" {} {} {}", it->second.kind, it->second.origin, it->second.cost);
    } else {
      out += " (no mapping)";
    }
    if (auto g = groups.find(id); g != groups.end()) out += fmt::format(" group {}", g->second);
    out += '\n';
  }
}

}  // namespace

std::string dump_diff(const ASTDiff& diff, const code::Code& before, const code::Code& after) {
  const code::metadata::MetadataRef b = code::metadata::metadata_of(before);
  const code::metadata::MetadataRef a = code::metadata::metadata_of(after);
  std::string out;
  dump_side(out, diff, true, *b, *a);
  dump_side(out, diff, false, *a, *b);
  return out;
}

PassHarness::PassHarness(code::Language language, std::string_view before, std::string_view after,
                         DiffConfig config)
    : PassHarness(code::Code::from_string(before, language), code::Code::from_string(after, language),
                  config) {}

// Members are initialised in the order the class declares them, so both codes must stay declared
// ahead of the metadata and the cache, which are built from the moved-in members and not from the
// emptied parameters.
PassHarness::PassHarness(code::Code before, code::Code after, DiffConfig config)
    : before_(std::move(before)),
      after_(std::move(after)),
      before_meta_(code::metadata::metadata_of(before_)),
      after_meta_(code::metadata::metadata_of(after_)),
      cache_(NodeCache::build(before_, after_)),
      config_(config) {}

NodeId PassHarness::at(const code::ASTMetadata& meta, std::uint32_t preorder) {
  if (preorder >= meta.node_count())
    throw std::out_of_range(fmt::format("no node at preorder {} of {}", preorder, meta.node_count()));
  return meta.index->id_at(preorder);
}

void PassHarness::pair_identical(NodeId before, NodeId after, MappingOrigin origin) {
  // Checked whole before anything is written, so a refused seed leaves no trace.
  std::vector<std::pair<NodeId, NodeId>> pairs{{before, after}};
  for (std::size_t next = 0; next < pairs.size(); ++next) {
    // The pair is copied out, not referenced, because the emplace_back below may reallocate the
    // vector.
    auto [b, a] = pairs[next];
    const code::ASTNodeMetadata* bm = before_meta_->node_metadata.find(b);
    const code::ASTNodeMetadata* am = after_meta_->node_metadata.find(a);
    // Inner nodes have no text of their own, so a difference in wording shows only once the walk
    // reaches the leaves. Equal child counts also make the indexed loop below valid for both
    // sides.
    if (!bm || !am || bm->kind != am->kind || bm->text != am->text ||
        bm->children.size() != am->children.size())
      throw std::invalid_argument("pair_identical: the subtrees differ");
    for (std::size_t i = 0; i < bm->children.size(); ++i) pairs.emplace_back(bm->children[i], am->children[i]);
  }
  for (auto [b, a] : pairs) diff_.add_mapping(b, a, ASTMapping{origin, 0, MappingKind::Identical});
}

void PassHarness::run(std::string_view name) {
  const Step* step = find_step(name);
  if (!step) throw std::out_of_range(fmt::format("no pipeline step {:?}", name));
  // A step that is switched off returns without a word, so a test sees an unchanged diff and no
  // error.
  if (!step->enabled(config_)) return;
  run(step->run);
}

void PassHarness::run(const std::function<void(StepContext&)>& step) {
  // The shift map belongs to the harness and not to the call, so what one step stores there is
  // available to a step run later.
  StepContext context{before_, after_, cache_, *before_meta_, *after_meta_, config_, diff_, &shifts_};
  on_pipeline_stack([&] { step(context); });
}

std::string PassHarness::dump() const { return dump_diff(diff_, before_, after_); }

std::vector<std::string> PassHarness::violations(bool complete) const {
  return invariant_violations(diff_, cache_, complete);
}

}  // namespace diff
