/*
 * Pairs an atom with the one that replaced it when both are the only unpaired named child at the
 * same position of two paired value slots. solve() first lists the slots and pairs the keywords of
 * builtin types, then counts the unpaired atom texts of both trees. Those counts come after the
 * keyword pairs, so that paired keywords are left out, and they are not refreshed while slots are
 * handled. Each slot is then checked against the live maps, the counts and the leaf indexes, and a
 * replacement is refused where an atom's text suggests it belongs elsewhere.
 */
#include "diff/solve_replaced_atoms.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "diff/nodes.h"
#include "diff/solve_unrelated_imports.h"

namespace diff::solve_replaced_atoms {

namespace {

using code::NodeId;

constexpr std::uint32_t kLast = std::numeric_limits<std::uint32_t>::max();
constexpr ASTMapping kReplaced{MappingOrigin::Tag::ReplacedAtoms, 0, MappingKind::Match};
// Separates leaf texts so that different splits stay different: "a" and "bc" give a\x01bc, while
// "ab" and "c" give ab\x01c.
constexpr char kJoin = '\x01';

// Calls fn(text) for each leaf in `subtree` order until it returns false;
// false when it was stopped.
template <class F>
bool each_leaf_text(const code::ASTMetadata& tree, NodeId node, F&& fn) {
  bool first = true;
  std::vector<NodeId> stack{node};
  while (!stack.empty()) {
    const NodeId at = stack.back();
    stack.pop_back();
    const code::ASTNodeMetadata* record = tree.node_metadata.find(at);
    if (!record) continue;
    if (record->children.empty()) {
      if (!fn(record->text, first)) return false;
      first = false;
    }
    // The stack pops from the back, so siblings are visited last to first. Joined texts are
    // therefore comparable only with texts built by this same walk, as both atom_text and
    // atom_text_is do.
    stack.insert(stack.end(), record->children.begin(), record->children.end());
  }
  return true;
}

// atom_text(node) == text, without building long texts of big siblings.
bool atom_text_is(const code::ASTMetadata& tree, NodeId node, std::string_view text) {
  // Counts how much of text has matched so far. For pieces "a" and "bc" against a\x01bc it goes 1,
  // 2, 4 and ends at the full size. It grows only after a match, so it never passes the end and
  // substr cannot throw.
  std::size_t at = 0;
  const bool whole = each_leaf_text(tree, node, [&](std::string_view piece, bool first) {
    if (!first) {
      if (at >= text.size() || text[at] != kJoin) return false;
      ++at;
    }
    if (text.substr(at, piece.size()) != piece) return false;
    at += piece.size();
    return true;
  });
  // A complete walk is not enough: text may go on after the last piece.
  return whole && at == text.size();
}

bool holds_paired(const code::ASTMetadata& tree, NodeId node, const DirectionMap& map) {
  for (NodeId id : subtree(tree, node))
    if (map.is_paired(id)) return true;
  return false;
}

std::uint32_t preorder(const code::ASTMetadata& tree, NodeId id) { return tree.preorder_of(id).value_or(kLast); }

std::size_t count_of(const AtomTexts& texts, std::string_view text) {
  auto it = texts.counts.find(text);
  return it == texts.counts.end() ? 0 : it->second;
}

}  // namespace

bool is_builtin_type_wrapper(const code::ASTMetadata& tree, NodeId node) {
  const code::ASTNodeMetadata* record = tree.node_metadata.find(node);
  // Exactly one child is required because pair_builtin_type_keywords takes the front child as the
  // keyword.
  if (!record || record->children.size() != 1) return false;
  return record->kind == "boolean_type" || record->kind == "integral_type" || record->kind == "floating_point_type";
}

// A direct identifier child wins, as in a parameter int x. Otherwise the first child whose kind
// ends in "declarator" is searched, and later declarators are not tried even if that one has no
// identifier.
std::optional<NodeId> declared_name(const code::ASTMetadata& tree, NodeId node) {
  const code::ASTNodeMetadata* record = tree.node_metadata.find(node);
  if (!record) return std::nullopt;
  auto first_of_kind = [&](const code::ASTNodeMetadata& parent, std::string_view kind) -> std::optional<NodeId> {
    for (NodeId child : parent.children) {
      const code::ASTNodeMetadata* c = tree.node_metadata.find(child);
      if (c && c->kind == kind) return child;
    }
    return std::nullopt;
  };
  if (auto name = first_of_kind(*record, "identifier")) return name;
  for (NodeId child : record->children) {
    const code::ASTNodeMetadata* c = tree.node_metadata.find(child);
    if (c && c->kind.ends_with("declarator")) return first_of_kind(*c, "identifier");
  }
  return std::nullopt;
}

bool is_value_slot(const code::ASTMetadata& tree, const code::ASTNodeMetadata& record) {
  // A binary expression is a slot only when an unnamed child is a comparison operator: a < b
  // qualifies, a + b does not.
  if (record.kind == "binary_expression") {
    for (NodeId child : record.children) {
      const code::ASTNodeMetadata* c = tree.node_metadata.find(child);
      if (!c || c->is_named) continue;
      for (std::string_view op : {"<", ">", "<=", ">=", "==", "!="})
        if (c->text == op) return true;
    }
    return false;
  }
  return record.kind == "type_descriptor" || record.kind.find("argument") != std::string_view::npos;
}

bool is_value_slot(const code::ASTMetadata& tree, NodeId node) {
  const code::ASTNodeMetadata* record = tree.node_metadata.find(node);
  return record && is_value_slot(tree, *record);
}

namespace {

bool is_atom_record(const code::ASTMetadata& tree, const code::ASTNodeMetadata& record) {
  if (nodes::is_comment(record.kind)) return false;
  if (record.children.empty()) return true;
  // A literal made of several leaves, such as quotes around content, still counts as one atom. A
  // literal with deeper nesting does not, nor does any other node with children.
  if (record.kind.find("literal") == std::string_view::npos) return false;
  return std::all_of(record.children.begin(), record.children.end(), [&](NodeId child) {
    const code::ASTNodeMetadata* c = tree.node_metadata.find(child);
    return c && c->children.empty();
  });
}

}  // namespace

bool is_atom(const code::ASTMetadata& tree, NodeId node) {
  const code::ASTNodeMetadata* record = tree.node_metadata.find(node);
  return record && is_atom_record(tree, *record);
}

std::vector<NodeId> subtree(const code::ASTMetadata& tree, NodeId node) {
  return solve_unrelated_imports::subtree(tree, node);
}

std::string atom_text(const code::ASTMetadata& tree, NodeId node) {
  std::string out;
  each_leaf_text(tree, node, [&](std::string_view piece, bool first) {
    if (!first) out += kJoin;
    out += piece;
    return true;
  });
  return out;
}

// The position counts all named children, paired ones included: in f(a, b, c) with only b
// unpaired, the result is position 1 of 3.
std::optional<SoleChild> sole_unpaired_child(const code::ASTMetadata& tree, NodeId node, const DirectionMap& map) {
  const code::ASTNodeMetadata* record = tree.node_metadata.find(node);
  if (!record || record->children.empty()) return std::nullopt;
  std::optional<SoleChild> found;
  std::size_t named = 0;
  std::size_t free_children = 0;
  for (NodeId child : record->children) {
    const code::ASTNodeMetadata* c = tree.node_metadata.find(child);
    if (!c || !c->is_named) continue;
    const std::size_t position = named++;
    if (map.is_paired(child)) continue;
    // An unpaired child with a pair somewhere below it is partly matched already, so the whole
    // slot is given up rather than that child skipped.
    if (holds_paired(tree, child, map)) return std::nullopt;
    ++free_children;
    found = SoleChild{position, child, 0};
  }
  if (free_children != 1) return std::nullopt;
  found->named_children = named;
  return found;
}

AtomTexts unpaired_atom_texts(const code::ASTMetadata& tree, const DirectionMap& map) {
  AtomTexts out;
  for (std::uint32_t i = 0; i < tree.node_count(); ++i) {
    const code::ASTNodeMetadata& record = tree.node_metadata.by_preorder(i);
    // Cheap test first: a node with children can be an atom only if its kind contains "literal".
    if (!record.children.empty() && record.kind.find("literal") == std::string_view::npos) continue;
    const NodeId id = tree.index->id_at(i);
    if (map.is_paired_at(*tree.index, i) || !is_atom_record(tree, record)) continue;
    if (record.children.empty()) {
      ++out.counts[record.text];
    } else if (!holds_paired(tree, id, map)) {
      // The joined text is stored in out.joined before it serves as a key, while a leaf's text
      // comes straight from its record. The leaves of the literal are also counted on their own
      // turns.
      ++out.counts[out.joined.emplace_back(atom_text(tree, id))];
    }
  }
  return out;
}

// Tells whether another unpaired copy of the atom stands beside other_text. If x = 5 and f(x)
// become f(5), the atom is x and the unpaired x of the assignment has the sibling 5. The slot then
// shows a value put in place of its name, not a replacement.
bool named_after(const code::ASTMetadata& tree, const LeafIndex& index, NodeId atom, std::string_view other_text,
                 const DirectionMap& map) {
  const code::ASTNodeMetadata* record = tree.node_metadata.find(atom);
  if (!record || !nodes::is_identifier_kind(record->kind)) return false;
  for (NodeId v : index.leaves(record->kind, record->text)) {
    if (v == atom || map.is_paired(v)) continue;
    const std::optional<NodeId> parent = tree.parents.get(v);
    if (!parent) continue;
    const code::ASTNodeMetadata* p = tree.node_metadata.find(*parent);
    if (!p) continue;
    // Siblings are compared piece by piece, so a large one is dropped at its first mismatch.
    for (NodeId sibling : p->children)
      if (sibling != v && atom_text_is(tree, sibling, other_text)) return true;
  }
  return false;
}

// When int x becomes long x, the type nodes may be paired while the keywords inside them are not.
// The keywords are joined only if the declared names are paired with each other and read the same.
void pair_builtin_type_keywords(const code::ASTMetadata& before, const code::ASTMetadata& after, ASTDiff& diff) {
  std::vector<std::pair<std::pair<std::uint32_t, std::uint32_t>, code::NodePair>> keywords;
  for (const auto& [b, record] : before.node_metadata) {
    if (record.children.size() != 1 || !is_builtin_type_wrapper(before, b)) continue;
    // No partner and partner 0 are treated alike: neither gives a type node to compare with.
    const NodeId a = diff.before_to_after.get(b).value_or(0);
    if (a == 0 || !is_builtin_type_wrapper(after, a)) continue;
    const std::optional<NodeId> pb = before.parents.get(b);
    const std::optional<NodeId> pa = after.parents.get(a);
    if (!pb || !pa) continue;
    const std::optional<NodeId> db = declared_name(before, *pb);
    const std::optional<NodeId> da = declared_name(after, *pa);
    if (!db || !da || diff.before_to_after.get(*db) != da) continue;
    if (before.node_metadata.at(*db).text != after.node_metadata.at(*da).text) continue;
    const NodeId kb = before.node_metadata.at(b).children.front();
    const NodeId ka = after.node_metadata.at(a).children.front();
    if (diff.before_to_after.is_paired(kb) || diff.after_to_before.is_paired(ka)) continue;
    keywords.push_back({{preorder(before, kb), preorder(after, ka)}, {kb, ka}});
  }
  // Sorting by preorder makes the order of the new mappings independent of how node_metadata
  // iterates.
  std::sort(keywords.begin(), keywords.end());
  for (const auto& [order, pair] : keywords) {
    diff.remove_delete_mapping(pair.first);
    diff.remove_insert_mapping(pair.second);
    diff.add_mapping(pair.first, pair.second, kReplaced);
  }
}

void solve(const code::ASTMetadata& before, const code::ASTMetadata& after, ASTDiff& diff) {
  // Only value slots can take part, so the snapshot keeps only those, in
  // the before tree's order (each before node has one partner).
  std::vector<code::NodePair> slots;
  for (const auto& [b, record] : before.node_metadata) {
    if (!is_value_slot(before, record)) continue;
    const std::optional<NodeId> a = diff.before_to_after.get(b);
    if (a && *a != 0) slots.emplace_back(b, *a);
  }

  // Runs before the counting below, which would otherwise include these keywords as unpaired
  // atoms.
  pair_builtin_type_keywords(before, after, diff);

  const auto before_texts = unpaired_atom_texts(before, diff.before_to_after);
  const auto after_texts = unpaired_atom_texts(after, diff.after_to_before);
  const LeafIndex before_leaves(before);
  const LeafIndex after_leaves(after);
  for (const auto& [b, a] : slots) {
    if (!is_value_slot(after, a)) continue;
    const auto cb = sole_unpaired_child(before, b, diff.before_to_after);
    const auto ca = sole_unpaired_child(after, a, diff.after_to_before);
    // The position and the number of named children must both agree, so f(a, 1) and f(a, 2)
    // qualify, while f(1) and f(a, 2) do not.
    if (!cb || !ca || cb->position != ca->position || cb->named_children != ca->named_children) continue;
    if (!is_atom(before, cb->child) || !is_atom(after, ca->child)) continue;
    const std::string tb = atom_text(before, cb->child);
    const std::string ta = atom_text(after, ca->child);
    // When both texts are equal, each side's count already includes the atom in this slot, so one
    // copy is expected. When they differ, a single unpaired copy on the other side is enough to
    // refuse: 1 is not paired with 2 while another unpaired 1 waits in the after tree.
    const std::size_t e = tb == ta ? 1 : 0;
    if (count_of(after_texts, tb) > e || count_of(before_texts, ta) > e) continue;
    // Asked in both directions, since a name may give way to its value or a value to a new name.
    if (named_after(before, before_leaves, cb->child, ta, diff.before_to_after) ||
        named_after(after, after_leaves, ca->child, tb, diff.after_to_before))
      continue;
    const std::vector<NodeId> sb = subtree(before, cb->child);
    const std::vector<NodeId> sa = subtree(after, ca->child);
    // Nodes recorded as deleted or inserted lose that entry before they take part in a pair.
    for (NodeId x : sb)
      if (diff.before_to_after.get(x) == NodeId{0}) diff.remove_delete_mapping(x);
    for (NodeId y : sa)
      if (diff.after_to_before.get(y) == NodeId{0}) diff.remove_insert_mapping(y);
    // Two single nodes get a plain pair. If either atom is a literal with children, both whole
    // subtrees are mapped as a group.
    if (sb.size() == 1 && sa.size() == 1)
      diff.add_mapping(cb->child, ca->child, kReplaced);
    else
      diff.add_group(sb, sa, kReplaced);
  }
}

}  // namespace diff::solve_replaced_atoms
