#include "diff/solve_replaced_block_brackets.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "diff/parallel_sides.h"

namespace diff::solve_replaced_block_brackets {

namespace {

using code::NodeId;

constexpr ASTMapping kIdentical{MappingOrigin::labelled("replaced block brackets"), 0, MappingKind::Identical};

bool closes(std::string_view text) { return text == "}" || text == ")" || text == "]"; }
bool opens(std::string_view text) { return text == "{" || text == "(" || text == "["; }
bool punctuation(std::string_view text) { return closes(text) || opens(text) || text == ";" || text == ","; }

// The leaves in document order, each one's place among them, and whether
// the line it is on holds only brackets and terminators: elsewhere a
// bracket is part of a line that changed, and pairing it alone would only
// scatter one-character pieces.
struct Leaves {
  std::vector<NodeId> ids;
  code::NodeMap<std::uint32_t> at;
  std::vector<bool> bare;
};

Leaves leaves_of(const code::ASTMetadata& tree, std::string_view source) {
  Leaves out;
  std::vector<const code::ASTNodeMetadata*> records;
  const auto n = static_cast<std::uint32_t>(tree.node_count());
  for (std::uint32_t p = 0; p < n; ++p) {
    const code::ASTNodeMetadata& record = tree.node_metadata.by_preorder(p);
    if (!record.children.empty()) continue;
    const NodeId id = tree.index->id_at(p);
    out.at.emplace(id, static_cast<std::uint32_t>(out.ids.size()));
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

  bool unpaired(NodeId id) const { return map.get(id) == NodeId{0} && !groups.contains(id); }
  // A bracket recorded deleted (inserted) with the node it belongs to.
  bool loose_bracket(NodeId id, bool closing) const {
    if (!leaves.bare[leaves.at.at(id)]) return false;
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

}  // namespace

void solve(const code::ASTMetadata& before, std::string_view before_text, const code::ASTMetadata& after,
           std::string_view after_text, ASTDiff& diff) {
  const auto [before_leaves, after_leaves] =
      parallel_tree_walks(before.node_count(), after.node_count(), [&] { return leaves_of(before, before_text); },
                          [&] { return leaves_of(after, after_text); });
  const Side b{before, diff.before_to_after, diff.before_group, before_leaves};
  const Side a{after, diff.after_to_before, diff.after_group, after_leaves};
  const std::size_t n = before_leaves.ids.size();
  // The bracket at i, beside the paired token at i + step, and the token
  // on the other side of that token's partner.
  const auto settle = [&](std::size_t i, int step, bool closing) {
    if ((step < 0 && i == 0) || (step > 0 && i + 1 >= n)) return;
    const NodeId t = before_leaves.ids[i];
    if (!b.loose_bracket(t, closing)) return;
    const std::optional<NodeId> anchor = b.partner(before_leaves.ids[step > 0 ? i + 1 : i - 1]);
    const auto found = anchor ? after_leaves.at.find(*anchor) : after_leaves.at.end();
    if (found == after_leaves.at.end()) return;
    const std::uint32_t j = found->second;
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

}  // namespace diff::solve_replaced_block_brackets
