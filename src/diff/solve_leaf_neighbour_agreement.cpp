#include "diff/solve_leaf_neighbour_agreement.h"

#include <cstdint>
#include <algorithm>
#include <optional>
#include <vector>

#include "code/child_positions.h"
#include "diff/parallel_scan.h"

namespace diff::solve_leaf_neighbour_agreement {

namespace {

constexpr ASTMapping kAgreed{MappingOrigin::Tag::LeafNeighbourAgreement, 0, MappingKind::Identical};

// Each node's place among its siblings, by preorder.
std::vector<std::uint32_t> child_positions(const code::ASTMetadata& meta) {
  std::vector<std::uint32_t> out(meta.node_count(), 0);
  for (std::uint32_t p = 0; p < out.size(); ++p) {
    std::uint32_t i = 0;
    code::for_each_child_at(meta, p, [&](std::uint32_t child) { out[child] = i++; });
  }
  return out;
}

// How the test of one leaf came out on the diff as it stood: `pass`, with
// the leaf's partner and the node between its neighbours' partners; that
// node is 0 when the test failed before reaching whether it is paired.
struct Verdict {
  bool pass = false;
  NodeId partner = 0;
  NodeId between = 0;
};

class Test {
 public:
  Test(const code::ASTMetadata& before_meta, const code::ASTMetadata& after_meta, const ASTDiff& diff)
      : before_meta_(before_meta), after_meta_(after_meta), diff_(diff), positions_(child_positions(after_meta)) {}

  // The leaf at preorder `c` between its siblings at `l` and `r`.
  Verdict operator()(std::uint32_t l, std::uint32_t c, std::uint32_t r) const {
    const code::ASTNodeMetadata& cm = before_meta_.node_metadata.by_preorder(c);
    if (!cm.children.empty()) return {};
    const code::NodeIndex& tree = *before_meta_.index;
    const auto c2 = diff_.before_to_after.get_at(tree, c);
    const auto l2 = diff_.before_to_after.get_at(tree, l);
    const auto r2 = diff_.before_to_after.get_at(tree, r);
    if (!c2 || !l2 || !r2 || *c2 == 0 || *l2 == 0 || *r2 == 0) return {};
    auto mapping = diff_.mappings.find(code::NodePair{tree.id_at(c), *c2});
    if (mapping == diff_.mappings.end() || mapping->second.kind != MappingKind::Identical) return {};
    const auto q = after_meta_.parents.get(*l2);
    if (!q || after_meta_.parents.get(*r2) != q) return {};
    const code::ASTNodeMetadata* qm = after_meta_.node_metadata.find(*q);
    if (!qm) return {};
    const std::optional<std::uint32_t> at = after_meta_.preorder_of(*l2);
    if (!at) return {};
    const std::size_t k = positions_[*at];
    if (k + 2 >= qm->children.size() || qm->children[k + 2] != *r2) return {};
    const NodeId m = qm->children[k + 1];
    if (m == *c2) return {};
    if (diff_.after_to_before.is_paired(m)) return {false, *c2, m};
    const code::ASTNodeMetadata* mm = after_meta_.node_metadata.find(m);
    return {mm && mm->kind == cm.kind && mm->text == cm.text, *c2, m};
  }

 private:
  const code::ASTMetadata& before_meta_;
  const code::ASTMetadata& after_meta_;
  const ASTDiff& diff_;
  std::vector<std::uint32_t> positions_;
};

// The preorder positions of the children of the node at `parent`.
void children_at(const code::ASTMetadata& meta, std::uint32_t parent, std::vector<std::uint32_t>& out) {
  out.clear();
  code::for_each_child_at(meta, parent, [&](std::uint32_t child) { out.push_back(child); });
}

struct Tested {
  NodeId leaf = 0;
  Verdict verdict;
};

}  // namespace

void solve(const code::ASTMetadata& before_meta, const code::ASTMetadata& after_meta, ASTDiff& diff) {
  std::vector<std::uint32_t> parents;
  for (std::uint32_t p = 0; p < before_meta.node_count(); ++p)
    if (before_meta.node_metadata.by_preorder(p).children.size() >= 3) parents.push_back(p);
  if (parents.empty()) return;
  const Test test(before_meta, after_meta, diff);

  // Every leaf is tested on the diff as it stands, on worker threads; only
  // those that got as far as the node between are kept.
  const std::vector<std::vector<Tested>> runs =
      parallel_scan::gather<std::uint32_t>(parents, [&](std::uint32_t p) -> std::optional<std::vector<Tested>> {
        std::vector<std::uint32_t> at;
        children_at(before_meta, p, at);
        std::vector<Tested> kept;
        for (std::size_t i = 1; i + 1 < at.size(); ++i)
          if (const Verdict v = test(at[i - 1], at[i], at[i + 1]); v.between != 0)
            kept.push_back({before_meta.index->id_at(at[i]), v});
        if (kept.empty()) return std::nullopt;
        return kept;
      });

  // Then in order, as one pass that changes the diff as it goes: a leaf's
  // verdict holds unless an earlier change touched what it read (its own
  // and its neighbours' partners, whether the node between is paired).
  code::NodeSet changed_before, changed_after;
  std::size_t run = 0, next = 0;
  std::vector<std::uint32_t> at;
  for (std::uint32_t p : parents) {
    const std::span<const NodeId> children = before_meta.node_metadata.by_preorder(p).children;
    bool placed = false;
    for (std::size_t i = 1; i + 1 < children.size(); ++i) {
      const NodeId c = children[i];
      Verdict verdict;
      if (run < runs.size() && runs[run][next].leaf == c) {
        verdict = runs[run][next].verdict;
        if (++next == runs[run].size()) ++run, next = 0;
      }
      const bool stale = (!changed_before.empty() && (changed_before.contains(children[i - 1]) ||
                                                      changed_before.contains(c) ||
                                                      changed_before.contains(children[i + 1]))) ||
                         (verdict.between != 0 && changed_after.contains(verdict.between));
      if (stale) {
        if (!placed) children_at(before_meta, p, at);
        placed = true;
        verdict = test(at[i - 1], at[i], at[i + 1]);
      }
      if (!verdict.pass) continue;
      diff.remove_match_mapping(c, verdict.partner);
      diff.remove_insert_mapping(verdict.between);
      diff.add_mapping(c, verdict.between, kAgreed);
      changed_before.insert(c);
      changed_after.insert(verdict.partner);
      changed_after.insert(verdict.between);
    }
  }
}

}  // namespace diff::solve_leaf_neighbour_agreement
