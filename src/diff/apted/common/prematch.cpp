/*
 * Adds mappings to an ASTDiff for pieces of two syntax trees that can be paired by equal subtree
 * hashes or by a name that occurs once on each side. It has four passes, for sibling statements,
 * clauses of if chains, named locals and elements of a data literal. A pass gathers candidates
 * from both trees, drops what is ambiguous, and hands the rest to emit_identical_subtree or, for
 * locals, to resolve_forest. The passes share no state but the diff: they read its two direction
 * maps to leave out nodes already paired, so a pass that runs earlier narrows what a later one can
 * match.
 */
#include "diff/apted/common/prematch.h"

#include <algorithm>
#include <array>

#include "diff/apted/common/emit.h"
#include "diff/apted/common/myers.h"
#include "diff/apted/common/resolve.h"
#include "diff/nodes.h"
#include "diff/nodes_identity.h"

namespace diff::apted::common::prematch {

namespace {

// The edit budget for one alignment, counted as deletions plus insertions. Two lists of 500 keys
// with nothing in common are 1000 edits apart and still get an answer; with 501 keys on one side
// there is none.
constexpr std::size_t kTreeBudget = 1000;
// Fewer statements than this are cheap enough for the engine on its own.
constexpr std::size_t kMinStatements = 4;

// Null means that the tree has no record of the node; callers test for it and skip the node.
const code::ASTNodeMetadata* record_of(const code::ASTMetadata& tree, NodeId id) {
  return tree.node_metadata.find(id);
}

// A node without a record gets the largest index, so it sorts behind the nodes that have one.
std::uint64_t preorder_or_last(const code::ASTMetadata& tree, NodeId id) {
  const code::ASTNodeMetadata* record = record_of(tree, id);
  return record ? record->preorder_index : UINT64_MAX;
}

// Breadth first by levels; candidates are not entered. The candidate with
// most children on the first level that has any, the earliest on ties.
template <class IsCandidate>
std::optional<std::pair<std::size_t, NodeId>> widest_on_first_level(NodeId node,
                                                                     const code::ASTMetadata& tree,
                                                                     IsCandidate&& is_candidate) {
  if (tree.node_metadata.empty()) return std::nullopt;
  std::vector<NodeId> level{node}, next;
  while (!level.empty()) {
    // Starts empty on each level and is returned as soon as a level has filled it, so a wider
    // candidate further down never replaces a shallower one.
    std::optional<std::pair<std::size_t, NodeId>> best;
    next.clear();
    for (NodeId id : level) {
      const code::ASTNodeMetadata* record = record_of(tree, id);
      if (!record) continue;
      if (is_candidate(*record)) {
        // The strict comparison keeps the earlier node on ties: of candidates with 5, 8 and 8
        // children the second is taken.
        if (!best || record->children.size() > best->first) best = {record->children.size(), id};
        continue;
      }
      // Appending in child order keeps the next level in left to right order, which the tie rule
      // relies on.
      next.insert(next.end(), record->children.begin(), record->children.end());
    }
    if (best) return best;
    std::swap(level, next);
  }
  return std::nullopt;
}

// Sets `any` and `over_budget` to true but never resets them, so a caller can collect the outcome
// of several calls in one pair of flags. The caller must initialise both.
void emit_hash_matches(std::span<const NodeId> before, std::span<const NodeId> after,
                       const code::ASTMetadata& before_tree, const code::ASTMetadata& after_tree,
                       std::string_view label, ASTDiff& diff, bool& any, bool& over_budget) {
  const auto matches = myers::myers_lcs(myers::subtree_hash_keys(before, before_tree, true),
                                        myers::subtree_hash_keys(after, after_tree, false), kTreeBudget);
  // Past the budget there is no partial result: none of these nodes is paired.
  if (!matches) {
    over_budget = true;
    return;
  }
  for (const auto& [i, j] : *matches) {
    // The aligner sees only keys, and a node without a hash has a key too. This check lets a pair
    // through only if both hashes exist and are equal.
    if (!myers::same_subtree_hash(before[i], after[j], before_tree, after_tree)) continue;
    emit_identical_subtree(before[i], after[j], before_tree, after_tree, label, diff);
    any = true;
  }
}

constexpr std::array kIfClauseKinds = {
    std::string_view("if"),           std::string_view("elsif"),
    std::string_view("elif_clause"),  std::string_view("if_statement"),
    std::string_view("if_expression"), std::string_view("else_if_clause"),
    std::string_view("elseif_statement"),
};

// `elsif` and `elif_clause` are named on their own because neither contains the letters "else";
// `else_if_clause` and `elseif_statement` are caught by the search.
bool is_else_kind(std::string_view kind) {
  return kind.find("else") != std::string_view::npos || kind == "elif_clause" || kind == "elsif";
}

// The list contains the plain kind `if`, which an unnamed keyword token can have as well; the
// named test keeps such tokens out.
bool is_if_clause(const code::ASTNodeMetadata& record) {
  return record.is_named && is_if_clause_frame(record.kind);
}

// The named children that belong to the clause itself, without its alternative. For children `if`,
// condition, body, `else`, other body, the result is condition and body.
std::vector<NodeId> clause_parts(const code::ASTNodeMetadata& clause, const code::ASTMetadata& tree) {
  std::vector<NodeId> parts;
  for (NodeId child : clause.children) {
    const code::ASTNodeMetadata* record = record_of(tree, child);
    if (!record) continue;
    if (!record->is_named) {
      // What follows a bare `else` token belongs to the alternative, so the scan ends here. A
      // named else node holds its alternative inside itself, so skipping that one child is enough.
      if (record->kind == "else") break;
      continue;
    }
    if (is_else_kind(record->kind)) continue;
    parts.push_back(child);
  }
  return parts;
}

constexpr std::array kDataLiteralKinds = {
    std::string_view("set"),        std::string_view("list"),
    std::string_view("hash"),       std::string_view("tuple"),
    std::string_view("array"),      std::string_view("object"),
    std::string_view("dictionary"), std::string_view("literal_value"),
    std::string_view("expression_list"), std::string_view("array_expression"),
    std::string_view("tuple_expression"), std::string_view("initializer_list"),
};

bool is_data_literal(const code::ASTNodeMetadata& record, code::Language language) {
  if (!record.is_named) return false;
  // For shell scripts `array` alone counts; other kinds in the table, such as `list`, are not
  // taken as data there.
  if (language == code::Language::ShellScript) return record.kind == "array";
  return std::find(kDataLiteralKinds.begin(), kDataLiteralKinds.end(), record.kind) !=
         kDataLiteralKinds.end();
}

// The local's identity, by language.
std::optional<std::pair<std::string_view, std::string>> local_identity(
    NodeId node, const code::ASTNodeMetadata& record, const code::ASTMetadata& tree,
    code::Language language) {
  // The name is copied into a string of its own, so an index key does not point into the tree.
  auto text = [&](NodeId id) { return std::string(tree.node_metadata.at(id).text); };
  switch (language) {
    case code::Language::ShellScript:
      if (record.kind != "variable_assignment") return std::nullopt;
      if (auto name = diff::nodes::first_child_of_kind(tree, node, "variable_name"))
        return std::pair{std::string_view("variable_assignment"), text(*name)};
      return std::nullopt;
    case code::Language::Kotlin:
      if (record.kind != "parameter") return std::nullopt;
      if (auto name = diff::nodes::first_child_of_kind(tree, node, "identifier"))
        return std::pair{std::string_view("parameter"), text(*name)};
      return std::nullopt;
    // The name sits three levels down, and a missing step means no identity. Only one declarator
    // is looked up, so `int a = 1, b = 2;` is known by `a` alone.
    case code::Language::CSharp: {
      if (record.kind != "local_declaration_statement") return std::nullopt;
      auto declaration = diff::nodes::first_child_of_kind(tree, node, "variable_declaration");
      if (!declaration) return std::nullopt;
      auto declarator = diff::nodes::first_child_of_kind(tree, *declaration, "variable_declarator");
      if (!declarator) return std::nullopt;
      if (auto name = diff::nodes::first_child_of_kind(tree, *declarator, "identifier"))
        return std::pair{std::string_view("local_declaration_statement"), text(*name)};
      return std::nullopt;
    }
    default:
      return std::nullopt;
  }
}

}  // namespace

// The number returned with the node is its count of children, which callers can compare with a
// threshold without another lookup.
std::optional<std::pair<std::size_t, NodeId>> widest_statement_sequence_body(
    NodeId node, const code::ASTMetadata& tree) {
  return widest_on_first_level(node, tree, [](const code::ASTNodeMetadata& record) {
    return diff::nodes::is_statement_sequence_body(record.kind);
  });
}

void prematch_identical_statement_siblings(NodeId before, NodeId after,
                                           const code::ASTMetadata& before_tree,
                                           const code::ASTMetadata& after_tree,
                                           std::string_view label, ASTDiff& diff) {
  const auto body_before = widest_statement_sequence_body(before, before_tree);
  // The count covers all children of the body, unnamed tokens included: two statements between two
  // brace tokens make 4 and pass.
  if (!body_before || body_before->first < kMinStatements) return;
  const auto body_after = widest_statement_sequence_body(after, after_tree);
  if (!body_after || body_after->first < kMinStatements) return;
  const code::ASTNodeMetadata* rb = record_of(before_tree, body_before->second);
  const code::ASTNodeMetadata* ra = record_of(after_tree, body_after->second);
  if (!rb || !ra) return;
  // Siblings already paired with each other fence the alignment: a copy of a
  // statement (a doc comment, a `break`) must not pair across them.
  bool any = false, over_budget = false;
  // The segments are computed once, before anything is emitted, so pairs made in one segment do
  // not move the borders of the next. A segment over budget stays unpaired while the others still
  // go on.
  for (const myers::Segment& segment : myers::split_into_anchored_segments(rb->children, ra->children, diff)) {
    if (segment.before.empty() || segment.after.empty()) continue;
    emit_hash_matches(segment.before, segment.after, before_tree, after_tree, label, diff, any, over_budget);
  }
}

bool is_if_clause_frame(std::string_view kind) {
  return std::find(kIfClauseKinds.begin(), kIfClauseKinds.end(), kind) != kIfClauseKinds.end();
}

// True if the clause has an else part, is one itself, or hangs directly below an else or if node.
// A lone `if` in a plain block is none of these, so it gives false.
bool in_if_chain(NodeId clause, const code::ASTMetadata& tree) {
  const code::ASTNodeMetadata* record = record_of(tree, clause);
  if (!record) return false;
  for (NodeId child : record->children) {
    const code::ASTNodeMetadata* rc = record_of(tree, child);
    if (!rc) continue;
    if (!rc->is_named && rc->kind == "else") return true;
    if (rc->is_named && is_else_kind(rc->kind)) return true;
  }
  if (is_else_kind(record->kind)) return true;
  if (auto parent = tree.parents.get(clause)) {
    if (const code::ASTNodeMetadata* rp = record_of(tree, *parent))
      return is_else_kind(rp->kind) || is_if_clause_frame(rp->kind);
  }
  return false;
}

void collect_if_clauses(NodeId root, const code::ASTMetadata& tree, const DirectionMap& side,
                        ClauseIndex& index) {
  std::vector<NodeId> stack{root};
  while (!stack.empty()) {
    const NodeId node = stack.back();
    stack.pop_back();
    // A mapped node closes off its whole subtree: clauses below it are not indexed either.
    if (side.contains(node)) continue;
    const code::ASTNodeMetadata* record = record_of(tree, node);
    if (!record) continue;
    if (is_if_clause(*record)) {
      std::vector<NodeId> parts = clause_parts(*record, tree);
      std::vector<std::uint64_t> hashes;
      // A part without a hash is identical to nothing, so its clause has no key.
      bool keyed = !parts.empty();
      for (NodeId part : parts) {
        const std::uint64_t* hash = tree.node_hash.find(part);
        // One part that is mapped or has no hash keeps the clause out of the index, but the walk
        // still goes on into its children.
        if (!hash || side.contains(part)) keyed = false;
        if (hash) hashes.push_back(*hash);
      }
      // The key is the ordered list of part hashes and leaves the alternative out, so clauses that
      // differ only in their else branch share a key.
      if (keyed) index[std::move(hashes)].push_back(Clause{node, std::move(parts)});
    }
    // Pushed in reverse so that the first child is popped first and the walk follows preorder.
    for (auto child = record->children.rbegin(); child != record->children.rend(); ++child)
      stack.push_back(*child);
  }
}

void prematch_identical_if_clauses(NodeId before, NodeId after,
                                   const code::ASTMetadata& before_tree,
                                   const code::ASTMetadata& after_tree, std::string_view label,
                                   ASTDiff& diff) {
  ClauseIndex before_index, after_index;
  collect_if_clauses(before, before_tree, diff.before_to_after, before_index);
  if (before_index.empty()) return;
  collect_if_clauses(after, after_tree, diff.after_to_before, after_index);
  // These pointers refer to entries of the two indexes, so neither index may be changed once the
  // pairs are being collected.
  std::vector<std::pair<const Clause*, const Clause*>> pairs;
  for (const auto& [hashes, clauses] : before_index) {
    // Only a key with exactly one clause on each side is used; with two equal clauses on a side it
    // would be unclear which one to pair.
    if (clauses.size() != 1) continue;
    auto it = after_index.find(hashes);
    if (it == after_index.end() || it->second.size() != 1) continue;
    const Clause& b = clauses.front();
    const Clause& a = it->second.front();
    if (in_if_chain(b.clause, before_tree) && in_if_chain(a.clause, after_tree))
      pairs.emplace_back(&b, &a);
  }
  // Makes the order of emission independent of the index's own order and puts an enclosing clause
  // before those nested in it.
  std::sort(pairs.begin(), pairs.end(), [&](const auto& x, const auto& y) {
    return preorder_or_last(before_tree, x.first->clause) < preorder_or_last(before_tree, y.first->clause);
  });
  for (const auto& [b, a] : pairs) {
    auto mapped_before = [&](NodeId id) { return diff.before_to_after.contains(id); };
    auto mapped_after = [&](NodeId id) { return diff.after_to_before.contains(id); };
    // The maps were read when the indexes were built, but an earlier pair in this loop may have
    // mapped these parts since, for example when this clause lies in the body of another.
    if (std::any_of(b->parts.begin(), b->parts.end(), mapped_before) ||
        std::any_of(a->parts.begin(), a->parts.end(), mapped_after))
      continue;
    if (myers::same_subtree_hash(b->clause, a->clause, before_tree, after_tree) &&
        !diff.after_to_before.contains(a->clause)) {
      emit_identical_subtree(b->clause, a->clause, before_tree, after_tree, label, diff);
      continue;
    }
    // Here the parts agree but the whole clauses do not. For `if (x) a; else b;` against `if (x)
    // a; else c;` the condition and `a` are paired, while the clause nodes and the else branches
    // stay open. Equal keys mean equal part counts, since a keyed clause has one hash for each
    // part.
    const std::size_t n = std::min(b->parts.size(), a->parts.size());
    for (std::size_t i = 0; i < n; ++i)
      emit_identical_subtree(b->parts[i], a->parts[i], before_tree, after_tree, label, diff);
  }
}

void collect_local_identities(NodeId node, const code::ASTMetadata& tree, const DirectionMap& side,
                              code::Language language, IdentityIndex& index) {
  if (side.contains(node)) return;
  const code::ASTNodeMetadata* record = record_of(tree, node);
  if (!record) return;
  // The walk goes on below a node that has an identity, so a local nested inside another one is
  // indexed too.
  if (auto identity = local_identity(node, *record, tree, language))
    index[std::move(*identity)].push_back(node);
  for (NodeId child : record->children) collect_local_identities(child, tree, side, language, index);
}

void prematch_unique_named_locals(NodeId before, NodeId after, const code::ASTMetadata& before_tree,
                                  const code::ASTMetadata& after_tree, ASTDiff& diff) {
  // The before tree's language decides how both sides are read.
  const code::Language language = before_tree.language;
  if (language != code::Language::CSharp && language != code::Language::Kotlin &&
      language != code::Language::ShellScript)
    return;
  IdentityIndex before_index, after_index;
  collect_local_identities(before, before_tree, diff.before_to_after, language, before_index);
  if (before_index.empty()) return;
  collect_local_identities(after, after_tree, diff.after_to_before, language, after_index);
  if (after_index.empty()) return;
  std::vector<std::pair<NodeId, NodeId>> pairs;
  for (const auto& [identity, nodes] : before_index) {
    auto it = after_index.find(identity);
    // A name declared twice on either side, say in two separate blocks, is ambiguous and gets no
    // pair.
    if (nodes.size() == 1 && it != after_index.end() && it->second.size() == 1)
      pairs.emplace_back(nodes.front(), it->second.front());
  }
  std::sort(pairs.begin(), pairs.end(), [&](const auto& x, const auto& y) {
    return preorder_or_last(before_tree, x.first) < preorder_or_last(before_tree, y.first);
  });
  const std::uint32_t mask = diff::nodes::language_operator_family_mask(language);
  // An equal name does not mean equal content: `x = 1` and `x = 2` share an identity. The pair is
  // therefore resolved as two one-node forests, not emitted as identical.
  for (const auto& [b, a] : pairs)
    resolve::resolve_forest({b}, {a}, before_tree, after_tree, mask, kUniqueNamedLocalLabel, diff);
}

// Gives the literal only when it makes up at least half of the node, so code that merely contains
// a small literal is not treated as data.
std::optional<NodeId> outermost_data_literal(NodeId node, const code::ASTMetadata& tree) {
  const code::Language language = tree.language;
  const auto found = widest_on_first_level(node, tree, [language](const code::ASTNodeMetadata& record) {
    return is_data_literal(record, language);
  });
  if (!found) return std::nullopt;
  const auto node_size = tree.subtree_sizes.get(node);
  // Without a size for the node the share cannot be worked out, and the literal is accepted.
  if (!node_size) return found->second;
  const std::uint64_t literal_size = tree.subtree_sizes.get(found->second).value_or(0);
  // Doubling avoids a rounded division: in a node of size 21, a literal of size 11 passes (22 >=
  // 21) and one of size 10 does not (20 < 21).
  if (2 * literal_size >= *node_size) return found->second;
  return std::nullopt;
}

bool prematch_identical_data_literal_elements(NodeId before, NodeId after,
                                              const code::ASTMetadata& before_tree,
                                              const code::ASTMetadata& after_tree,
                                              std::string_view label, ASTDiff& diff) {
  const auto lb = outermost_data_literal(before, before_tree);
  if (!lb) return false;
  const auto la = outermost_data_literal(after, after_tree);
  if (!la) return false;
  const code::ASTNodeMetadata* rb = record_of(before_tree, *lb);
  const code::ASTNodeMetadata* ra = record_of(after_tree, *la);
  if ((rb == nullptr) != (ra == nullptr)) return false;
  if (!rb) return false;  // no children to pair
  // Literals of different kinds, such as a list and a tuple, are not aligned even if their
  // elements are equal.
  if (rb->kind != ra->kind) return false;
  auto elements = [](const code::ASTNodeMetadata& literal, const code::ASTMetadata& tree,
                     const DirectionMap& side) {
    std::vector<NodeId> out;
    for (NodeId child : literal.children) {
      if (side.contains(child)) continue;
      auto size = tree.subtree_sizes.get(child);
      // Elements of size 1, such as commas and plain numbers, are left out, as are those without a
      // known size.
      if (size && *size >= 2) out.push_back(child);
    }
    return out;
  };
  const std::vector<NodeId> bs = elements(*rb, before_tree, diff.before_to_after);
  const std::vector<NodeId> as = elements(*ra, after_tree, diff.after_to_before);
  bool any = false, over_budget = false;
  // Mapped elements were only dropped from the lists and do not act as fences, so a new pair may
  // cross an existing one.
  emit_hash_matches(bs, as, before_tree, after_tree, label, diff, any, over_budget);
  // True only if at least one element pair was emitted; lists that are empty or share no hash give
  // false.
  return any && !over_budget;
}

}  // namespace diff::apted::common::prematch
