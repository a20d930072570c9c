/*
 * Pairs the comments, attributes and decorators standing right before a node that already has a
 * partner. solve first collects the before nodes that follow an unpaired one, then walks backwards
 * from each such pair, both sides in step, adding mappings as long as kind and text agree. The
 * pairs it starts from must be in the diff beforehand; without them it adds nothing.
 */
#include "diff/solve_attached_comments.h"

#include <utility>
#include <vector>

#include "diff/node_text.h"
#include "diff/nodes.h"
#include "diff/nodes_pairing.h"

namespace diff::solve_attached_comments {

namespace {

constexpr ASTMapping kAttached{MappingOrigin::Tag::AttachedComments, 0, MappingKind::Identical};

}  // namespace

bool is_attachable(std::string_view kind, code::Language language) {
  if (nodes::is_comment(kind)) return true;
  switch (language) {
    case code::Language::Rust:
      return kind == "attribute_item";
    case code::Language::Python:
    case code::Language::TSX:
    case code::Language::TypeScript:
      return kind == "decorator";
    default:
      return false;
  }
}

void solve(const code::Code& before, const code::Code& after, const NodeCache& cache,
           code::Language language, ASTDiff& diff) {
  code::NodeSet follows_unpaired;
  for (const auto& [id, node] : cache.before) {
    if (!is_attachable(ts_node_type(node), language) || diff.before_to_after.contains(id)) continue;
    TSNode next = ts_node_next_sibling(node);
    if (!ts_node_is_null(next)) follows_unpaired.insert(code::node_id(next));
  }
  if (follows_unpaired.empty()) return;
  // A copy, because add_mapping changes before_to_after while the loop runs.
  std::vector<std::pair<NodeId, NodeId>> snapshot(diff.before_to_after.nodes().begin(),
                                                  diff.before_to_after.nodes().end());
  if (snapshot.empty()) return;
  // Runs in front of different pairs never overlap (each stops at a decided
  // node), so the snapshot's order does not change the result.
  for (auto [b, a] : snapshot) {
    // An id of 0 stands for no partner, so deletions are passed over.
    if (b == 0 || a == 0 || !follows_unpaired.contains(b)) continue;
    auto bn = cache.before.find(b);
    auto an = cache.after.find(a);
    if (!bn || !an) continue;
    TSNode cur_b = *bn;
    TSNode cur_a = *an;
    for (;;) {
      TSNode pb = ts_node_prev_sibling(cur_b);
      TSNode pa = ts_node_prev_sibling(cur_a);
      if (ts_node_is_null(pb) || ts_node_is_null(pa)) break;
      if (diff.before_to_after.contains(code::node_id(pb)) || diff.after_to_before.contains(code::node_id(pa)))
        break;
      const std::string_view kind = ts_node_type(pb);
      if (kind != ts_node_type(pa) || !is_attachable(kind, language)) break;
      // The first difference ends the run. With comments a, b on one side and x, b on the other, b
      // pairs and a stays unpaired, even if an equal a stands further up.
      if (node_text(pb, before.text) != node_text(pa, after.text)) break;
      diff.add_mapping(code::node_id(pb), code::node_id(pa), kAttached);
      nodes::map_identical_descendants(pb, pa, diff);
      cur_b = pb;
      cur_a = pa;
    }
  }
}

}  // namespace diff::solve_attached_comments
