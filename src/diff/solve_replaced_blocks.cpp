#include "diff/solve_replaced_blocks.h"

#include <algorithm>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include "diff/nodes.h"
#include "diff/parallel_sides.h"

namespace diff::solve_replaced_blocks {

namespace {

using code::NodeId;

constexpr ASTMapping kIdentical{MappingOrigin::labelled("replaced blocks"), 0, MappingKind::Identical};

bool closes(std::string_view text) { return text == "}" || text == ")" || text == "]"; }
bool opens(std::string_view text) { return text == "{" || text == "(" || text == "["; }
bool punctuation(std::string_view text) { return closes(text) || opens(text) || text == ";" || text == ","; }

// The leaves in document order, each one's place among them, and whether
// the line it is on holds only brackets and terminators: elsewhere a
// bracket is part of a line that changed, and pairing it alone would only
// scatter one-character pieces.
struct Leaves {
  std::vector<NodeId> ids;
  std::vector<std::uint32_t> at;  // by preorder; meaningful for leaves only
  std::vector<bool> bare;
  std::vector<const code::ASTNodeMetadata*> records;
};

Leaves leaves_of(const code::ASTMetadata& tree, std::string_view source) {
  Leaves out;
  std::vector<const code::ASTNodeMetadata*>& records = out.records;
  const auto n = static_cast<std::uint32_t>(tree.node_count());
  out.at.assign(n, 0);
  for (std::uint32_t p = 0; p < n; ++p) {
    const code::ASTNodeMetadata& record = tree.node_metadata.by_preorder(p);
    if (!record.children.empty()) continue;
    const NodeId id = tree.index->id_at(p);
    out.at[p] = static_cast<std::uint32_t>(out.ids.size());
    out.ids.push_back(id);
    records.push_back(&record);
  }
  out.bare.assign(records.size(), false);
  std::size_t end = 0;  // where the previous leaf ends
  for (std::size_t first = 0, i = 0; i <= records.size(); ++i) {
    const bool breaks = i == records.size() || records[i]->start_byte < end ||
                        source.substr(end, records[i]->start_byte - end).find('\n') != std::string_view::npos;
    if (i > first && breaks) {
      bool only = true;
      for (std::size_t k = first; k < i && only; ++k) only = punctuation(records[k]->text);
      for (std::size_t k = first; k < i; ++k) out.bare[k] = only;
      first = i;
    }
    if (i < records.size()) end = std::max<std::size_t>(end, records[i]->start_byte + records[i]->text.size());
    if (end > source.size()) end = source.size();
  }
  return out;
}

struct Side {
  const code::ASTMetadata& tree;
  const DirectionMap& map;
  const code::NodeMap<std::size_t>& groups;
  const Leaves& leaves;

  std::uint32_t preorder(NodeId id) const { return tree.preorder_of(id).value_or(0); }
  bool unpaired(NodeId id) const { return map.get(id) == NodeId{0} && !groups.contains(id); }
  // A bracket recorded deleted (inserted) with the node it belongs to.
  bool loose_bracket(NodeId id, bool closing) const {
    if (!leaves.bare[leaves.at[preorder(id)]]) return false;
    const code::ASTNodeMetadata* record = tree.node_metadata.find(id);
    if (!record || !(closing ? closes(record->text) : opens(record->text)) || !unpaired(id)) return false;
    const std::optional<NodeId> parent = tree.parents.get(id);
    return parent && unpaired(*parent);
  }
  std::optional<NodeId> partner(NodeId id) const {
    const std::optional<NodeId> p = map.get(id);
    if (!p || *p == 0 || groups.contains(id)) return std::nullopt;
    return p;
  }
};

constexpr ASTMapping kMatch{MappingOrigin::labelled("replaced blocks"), 0, MappingKind::Match};

// Tokens looked at for each token of the other shell: a block of many
// comments stays linear.
constexpr std::size_t kWindow = 8;

bool holds_block(std::string_view kind) {
  return nodes::is_statement_sequence_body(kind) || kind.ends_with("block") || kind == "statement_list";
}

// x deleted and y inserted, of one kind at one place: their shells pair.
// Their equal tokens pair in order; their one block each pairs, with its
// brackets but not its statements, which stay as earlier steps left them;
// their other parts pair alike where the two child lists have one shape.
void pair_shells(const Side& b, const Side& a, NodeId top_x, NodeId top_y, ASTDiff& diff) {
  std::vector<std::pair<NodeId, NodeId>> stack{{top_x, top_y}};
  while (!stack.empty()) {
    const auto [x, y] = stack.back();
    stack.pop_back();
    if (!b.unpaired(x) || !a.unpaired(y)) continue;
    diff.remove_delete_mapping(x);
    diff.remove_insert_mapping(y);
    diff.add_mapping(x, y, kMatch);
    const code::ASTNodeMetadata& rx = b.tree.node_metadata.at(x);
    const code::ASTNodeMetadata& ry = a.tree.node_metadata.at(y);
    const bool block = holds_block(rx.kind);
    bool same_shape = !block && rx.children.size() == ry.children.size();
    for (std::size_t i = 0; same_shape && i < rx.children.size(); ++i)
      same_shape = b.tree.node_metadata.at(rx.children[i]).kind == a.tree.node_metadata.at(ry.children[i]).kind;
    std::vector<NodeId> blocks_x, blocks_y, leaves_y;
    for (NodeId v : ry.children)
      if (a.tree.node_metadata.at(v).children.empty()) leaves_y.push_back(v);
    std::size_t j = 0;
    for (std::size_t i = 0; i < rx.children.size(); ++i) {
      const NodeId u = rx.children[i];
      const code::ASTNodeMetadata& ru = b.tree.node_metadata.at(u);
      if (!ru.children.empty()) {
        if (block) continue;
        if (holds_block(ru.kind)) {
          if (b.unpaired(u)) blocks_x.push_back(u);
        } else if (same_shape) {
          stack.emplace_back(u, ry.children[i]);
        }
        continue;
      }
      if (!b.unpaired(u)) continue;
      for (std::size_t k = j; k < leaves_y.size() && k < j + kWindow; ++k) {
        const NodeId v = leaves_y[k];
        const code::ASTNodeMetadata& rv = a.tree.node_metadata.at(v);
        if (rv.kind != ru.kind || rv.text != ru.text || !a.unpaired(v)) continue;
        diff.remove_delete_mapping(u);
        diff.remove_insert_mapping(v);
        diff.add_mapping(u, v, kIdentical);
        j = k + 1;
        break;
      }
    }
    if (block) continue;
    for (NodeId v : ry.children)
      if (holds_block(a.tree.node_metadata.at(v).kind) && a.unpaired(v)) blocks_y.push_back(v);
    if (blocks_x.size() == 1 && blocks_y.size() == 1 &&
        b.tree.node_metadata.at(blocks_x[0]).kind == a.tree.node_metadata.at(blocks_y[0]).kind)
      stack.emplace_back(blocks_x[0], blocks_y[0]);
  }
}

// Between two children of a paired parent that are paired with children of
// its partner, the one deleted statement of a kind that holds a block and
// the one inserted statement of that kind took each other's place.
void pair_in_place(const Side& b, const Side& a, ASTDiff& diff) {
  std::vector<std::pair<NodeId, NodeId>> found;
  const auto n = static_cast<std::uint32_t>(b.tree.node_count());
  for (std::uint32_t p = 0; p < n; ++p) {
    const code::ASTNodeMetadata& rp = b.tree.node_metadata.by_preorder(p);
    if (rp.children.size() < 2) continue;
    const std::optional<NodeId> q = b.partner(b.tree.index->id_at(p));
    if (!q) continue;
    const code::ASTNodeMetadata* rq = a.tree.node_metadata.find(*q);
    if (!rq || rq->children.empty()) continue;
    const NodeId qid = *q;
    const std::span<const NodeId> ys = rq->children;
    std::size_t from_y = 0;
    std::vector<NodeId> gap_x;
    const auto close_gap = [&](std::size_t to_y) {
      if (gap_x.empty()) return;
      absl::flat_hash_map<std::string_view, std::pair<std::vector<NodeId>, std::vector<NodeId>>> kinds;
      for (NodeId x : gap_x) kinds[b.tree.node_metadata.at(x).kind].first.push_back(x);
      for (std::size_t k = from_y; k < to_y; ++k) {
        const code::ASTNodeMetadata& ry = a.tree.node_metadata.at(ys[k]);
        if (ry.children.empty() || !a.unpaired(ys[k])) continue;
        const auto it = kinds.find(ry.kind);
        if (it != kinds.end()) it->second.second.push_back(ys[k]);
      }
      for (NodeId x : gap_x) {
        const auto& [own, theirs] = kinds[b.tree.node_metadata.at(x).kind];
        if (own.size() != 1 || theirs.size() != 1) continue;
        const code::ASTNodeMetadata& rx = b.tree.node_metadata.at(x);
        const bool has_block = std::any_of(rx.children.begin(), rx.children.end(), [&](NodeId c) {
          return holds_block(b.tree.node_metadata.at(c).kind);
        });
        if (has_block) found.emplace_back(x, theirs[0]);
      }
      gap_x.clear();
    };
    // Anchors are partners under q in order; one out of order is skipped.
    for (NodeId x : rp.children) {
      const code::ASTNodeMetadata& rx = b.tree.node_metadata.at(x);
      const std::optional<NodeId> y = b.partner(x);
      if (y && from_y < ys.size() && a.tree.parents.get(*y) == qid &&
          a.preorder(*y) >= a.preorder(ys[from_y])) {
        std::size_t at = from_y;
        while (ys[at] != *y) ++at;
        close_gap(at);
        from_y = at + 1;
      } else if (!rx.children.empty() && b.unpaired(x)) {
        gap_x.push_back(x);
      }
    }
    close_gap(rq->children.size());
  }
  for (const auto& [x, y] : found) pair_shells(b, a, x, y, diff);
}

}  // namespace

void solve(const code::ASTMetadata& before, std::string_view before_text, const code::ASTMetadata& after,
           std::string_view after_text, ASTDiff& diff) {
  const auto [before_leaves, after_leaves] =
      parallel_tree_walks(before.node_count(), after.node_count(), [&] { return leaves_of(before, before_text); },
                          [&] { return leaves_of(after, after_text); });
  const Side b{before, diff.before_to_after, diff.before_group, before_leaves};
  const Side a{after, diff.after_to_before, diff.after_group, after_leaves};
  pair_in_place(b, a, diff);
  const std::size_t n = before_leaves.ids.size();
  // The bracket at i, beside the paired token at i + step, and the token
  // on the other side of that token's partner.
  const auto settle = [&](std::size_t i, int step, bool closing) {
    if ((step < 0 && i == 0) || (step > 0 && i + 1 >= n)) return;
    const std::string_view text = before_leaves.records[i]->text;
    if (!(closing ? closes(text) : opens(text)) || !before_leaves.bare[i]) return;
    const NodeId t = before_leaves.ids[i];
    if (!b.loose_bracket(t, closing)) return;
    const std::optional<NodeId> anchor = b.partner(before_leaves.ids[step > 0 ? i + 1 : i - 1]);
    const code::ASTNodeMetadata* anchored = anchor ? after.node_metadata.find(*anchor) : nullptr;
    if (!anchored || !anchored->children.empty()) return;
    const std::uint32_t j = after_leaves.at[a.preorder(*anchor)];
    if ((step < 0 && j + 1 >= after_leaves.ids.size()) || (step > 0 && j == 0)) return;
    const NodeId u = after_leaves.ids[step > 0 ? j - 1 : j + 1];
    if (!a.loose_bracket(u, closing)) return;
    const code::ASTNodeMetadata& rt = before.node_metadata.at(t);
    const code::ASTNodeMetadata& ru = after.node_metadata.at(u);
    if (rt.kind != ru.kind || rt.text != ru.text) return;
    diff.remove_delete_mapping(t);
    diff.remove_insert_mapping(u);
    diff.add_mapping(t, u, kIdentical);
  };
  // The block's own last (first) token says more than the one after (before)
  // it, which may begin code that is new there: those first. Each walk goes
  // away from its anchors, so that a paired bracket anchors the next one, as
  // in "})" or "{ {".
  for (std::size_t i = 0; i < n; ++i) settle(i, -1, true);
  for (std::size_t i = n; i-- > 0;) settle(i, 1, false);
  for (std::size_t i = n; i-- > 0;) settle(i, 1, true);
  for (std::size_t i = 0; i < n; ++i) settle(i, -1, false);
}

}  // namespace diff::solve_replaced_blocks
