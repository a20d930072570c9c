/*
 * Pairs import statements that are still unmapped, in two passes of one shape. Each pass collects
 * the unmapped statements of both sides, turns them into keyed candidates for the grouped greedy
 * matcher, prices a pair by how little its word or name sets overlap, and has accepted pairs
 * resolved into the shared diff. The Rust pass keys by path text and compares the listed names;
 * the other keys by node kind and compares the words of the statements. Candidate keys and word
 * sets are views, so the collected records and the source texts must outlive the matcher call.
 */
#include "diff/solve_syntax_aware_matching_imports.h"

#include <array>
#include <cstdint>
#include <optional>

#include "common/ascii.h"
#include "common/slice.h"
#include "common/utf8.h"
#include "diff/apted/common/resolve.h"
#include "diff/grouped_greedy_matcher.h"
#include "diff/nodes.h"
#include "diff/unicode.h"

namespace diff::solve_syntax_aware_matching {

namespace {

// Compared with whole words and without regard to case: `Import` is dropped, `user` stays. Left
// in, a keyword would count as a shared word between unrelated statements.
constexpr std::array<std::string_view, 7> kImportKeywords = {"use",     "from",    "using",  "import",
                                                             "require", "package", "include"};

// A view into `source`, so it lives only as long as that text.
std::string_view source_of(TSNode node, std::string_view source) {
  return common::slice(source, ts_node_start_byte(node), ts_node_end_byte(node));
}

// Turns the null node that stands for an absent field into nullopt, so that callers cannot read on
// from it by accident.
std::optional<TSNode> field(TSNode node, std::string_view name) {
  TSNode child = ts_node_child_by_field_name(node, name.data(), static_cast<std::uint32_t>(name.size()));
  if (ts_node_is_null(child)) return std::nullopt;
  return child;
}

bool has_kind(TSNode node, std::string_view kind) { return ts_node_type(node) == kind; }

// Depth first with an explicit stack, the last pushed first: siblings are
// visited last to first. `take` returns true for a node not to enter.
template <class Take>
void walk(TSNode root, Take&& take) {
  std::vector<TSNode> stack{root};
  while (!stack.empty()) {
    const TSNode node = stack.back();
    stack.pop_back();
    if (take(node)) continue;
    // One cursor pass; ts_node_child would rescan the siblings each time.
    for (TSNode child : code::children_of(node)) stack.push_back(child);
  }
}

// Shared elements over the size of the union. {a, b, c} and {b, c, d} share 2 of 4, which gives
// 0.5. An empty set on either side gives 0, so two empty sets never divide zero by zero.
template <class Set>
double jaccard(const Set& a, const Set& b) {
  if (a.empty() || b.empty()) return 0.0;
  std::size_t shared = 0;
  for (const auto& x : a) shared += b.contains(x) ? 1 : 0;
  return static_cast<double>(shared) / static_cast<double>(a.size() + b.size() - shared);
}

// Resolves the pair as two forests of one tree each. The operator mask comes from the before
// side's language alone, so both sides are taken to be in that language.
void resolve_one(NodeId before, NodeId after, const code::ASTMetadata& before_meta,
                 const code::ASTMetadata& after_meta, std::string_view label, ASTDiff& diff) {
  apted::common::resolve::resolve_forest({before}, {after}, before_meta, after_meta,
                                         nodes::language_operator_family_mask(before_meta.language),
                                         label, diff);
}

}  // namespace

std::vector<GroupedUse> collect_rust_grouped_use_declarations(TSNode root, std::string_view source,
                                                              const DirectionMap& side) {
  std::vector<GroupedUse> out;
  walk(root, [&](TSNode node) {
    // A declaration that is already mapped answers false like any other node, so the walk goes on
    // into its children. Only an unmapped one is taken whole.
    if (!has_kind(node, "use_declaration") || side.contains(code::node_id(node))) return false;
    const auto argument = field(node, "argument");
    // A plain `use a::b;` has no list to compare and is passed over here, without entering it.
    if (!argument || !has_kind(*argument, "scoped_use_list")) return true;
    const auto path = field(*argument, "path");
    const auto list = field(*argument, "list");
    if (!path || !list || !has_kind(*list, "use_list")) return true;
    GroupedUse use{std::string(source_of(*path, source)), code::node_id(node), {}};
    // Bad UTF-8 in the path drops the whole declaration; in a listed name, further down, it drops
    // just that name.
    if (!common::is_valid_utf8(use.path)) return true;
    // Named children leave out the braces and commas. Each item counts by its full text, so `b as
    // c` is one name and differs from `b`; repeated items merge in the set.
    for (std::uint32_t i = 0, n = ts_node_named_child_count(*list); i < n; ++i) {
      const std::string_view name = source_of(ts_node_named_child(*list, i), source);
      if (common::is_valid_utf8(name)) use.names.emplace(name);
    }
    // An empty list would score 0 against everything, so it never becomes a candidate.
    if (!use.names.empty()) out.push_back(std::move(use));
    return true;
  });
  return out;
}

// Order and repetition are lost: `import foo.bar` yields the set of `foo` and `bar`. The words are
// views, so `text` must outlive the result.
std::unordered_set<std::string_view> import_tokens(std::string_view text) {
  std::unordered_set<std::string_view> tokens;
  for (std::string_view word : unicode::alphanumeric_runs(text)) {
    const bool keyword = std::ranges::any_of(
        kImportKeywords, [&](std::string_view k) { return common::ascii_iequals(word, k); });
    if (!keyword) tokens.insert(word);
  }
  return tokens;
}

std::vector<ImportRecord> collect_unmapped_imports(const code::ASTMetadata& meta, std::string_view source,
                                                   const DirectionMap& side, code::Language language) {
  // The outermost import statements in preorder; a statement's subtree is
  // skipped whole.
  std::vector<std::uint32_t> found;
  const auto n = static_cast<std::uint32_t>(meta.node_count());
  for (std::uint32_t pos = 0; pos < n;) {
    if (!nodes::is_import_kind(meta.node_metadata.by_preorder(pos).kind, language)) {
      ++pos;
      continue;
    }
    found.push_back(pos);
    // A subtree fills consecutive preorder positions, its root included: a statement at 10 with
    // size 4 resumes the scan at 14.
    pos += meta.subtree_sizes.by_preorder(pos);
  }
  // Last first, the order `walk` gives the other collectors.
  std::vector<ImportRecord> out;
  for (auto at = found.rbegin(); at != found.rend(); ++at) {
    // Tested only after the scan, so an import nested in a mapped statement is not collected
    // either. This step and the next read the index and node tables of `meta`, which must be
    // present.
    if (side.contains_at(*meta.index, *at)) continue;
    const TSNode node = meta.nodes->by_preorder(*at);
    auto tokens = import_tokens(source_of(node, source));
    // A statement made of keywords alone has nothing to compare and is dropped.
    if (!tokens.empty())
      out.push_back({std::string(meta.node_metadata.by_preorder(*at).kind), code::node_id(node), std::move(tokens)});
  }
  return out;
}

// The allowed difference grows with the union: one word, plus one more for each full six. With 4
// shared of 6, 2 differ and 6 / 6 + 1 = 2 lets them pass; with 3 shared of 5, 2 differ and only 1
// is allowed. Statements with a single word never qualify, even when they are equal, because two
// shared words are required.
bool import_paths_are_the_same_module(const std::unordered_set<std::string_view>& a,
                                      const std::unordered_set<std::string_view>& b) {
  std::size_t shared = 0;
  for (std::string_view x : a) shared += b.contains(x) ? 1 : 0;
  const std::size_t all = a.size() + b.size() - shared;
  return shared >= 2 && all - shared <= all / 6 + 1;
}

void solve_import_list_overlap(const code::Code& before, const code::Code& after,
                               const code::ASTMetadata& before_meta,
                               const code::ASTMetadata& after_meta, ASTDiff& diff) {
  const auto before_uses =
      collect_rust_grouped_use_declarations(before.tree.root_node(), before.text, diff.before_to_after);
  if (before_uses.empty()) return;
  const auto after_uses =
      collect_rust_grouped_use_declarations(after.tree.root_node(), after.text, diff.after_to_before);
  if (after_uses.empty()) return;

  using Candidate = grouped_greedy_matcher::Candidate<std::string_view>;
  std::vector<Candidate> before_candidates, after_candidates;
  // The matcher's callbacks receive node ids only, and these maps lead back to the records. They
  // hold pointers into the const vectors above, which do not change while the maps are in use.
  code::NodeMap<const GroupedUse*> before_of, after_of;
  for (const GroupedUse& u : before_uses) {
    before_candidates.push_back({u.node, u.path});
    before_of.emplace(u.node, &u);
  }
  for (const GroupedUse& u : after_uses) {
    after_candidates.push_back({u.node, u.path});
    after_of.emplace(u.node, &u);
  }
  grouped_greedy_matcher::solve(
      diff, before_candidates, after_candidates,
      [&](NodeId b, NodeId a) -> std::optional<double> {
        const double cost = 1.0 - jaccard(before_of.at(b)->names, after_of.at(a)->names);
        // A cost of exactly 0.5 still passes: lists of three names that share two have a union of
        // 4 and land right on the limit.
        if (cost > kMaxImportCost) return std::nullopt;
        return cost;
      },
      [&](NodeId b, NodeId a) {
        resolve_one(b, a, before_meta, after_meta, kImportListOverlapLabel, diff);
      });
}

void solve_import_path_similarity(const code::Code& before, const code::Code& after,
                                  const code::ASTMetadata& before_meta,
                                  const code::ASTMetadata& after_meta, ASTDiff& diff) {
  const code::Language language = before_meta.language;
  const auto before_imports =
      collect_unmapped_imports(before_meta, before.text, diff.before_to_after, language);
  if (before_imports.empty()) return;
  const auto after_imports =
      collect_unmapped_imports(after_meta, after.text, diff.after_to_before, language);
  if (after_imports.empty()) return;

  using Candidate = grouped_greedy_matcher::Candidate<std::string_view>;
  std::vector<Candidate> before_candidates, after_candidates;
  code::NodeMap<std::size_t> before_of, after_of;
  for (std::size_t i = 0; i < before_imports.size(); ++i) {
    // With the node kind as key, only statements of the same kind are compared.
    before_candidates.push_back({before_imports[i].node, before_imports[i].kind});
    // Indices rather than pointers, because the uniqueness cells below are addressed by the same
    // index.
    before_of.emplace(before_imports[i].node, i);
  }
  for (std::size_t i = 0; i < after_imports.size(); ++i) {
    after_candidates.push_back({after_imports[i].node, after_imports[i].kind});
    after_of.emplace(after_imports[i].node, i);
  }

  // Whether exactly one record of the other side names the same module,
  // computed on first use.
  enum class Unique : std::uint8_t { Unknown, Yes, No };
  // Value-initialized cells start as Unknown, the first enumerator.
  std::vector<Unique> before_unique(before_imports.size()), after_unique(after_imports.size());
  // Counts over the full list collected on the other side, whatever the kind of the records and
  // whether or not they have been paired since. An import that fits two modules therefore stays
  // ambiguous after one of them is taken. The count stops at two, as more would not change the
  // answer.
  const auto unique = [](std::vector<Unique>& cells, std::size_t i, const ImportRecord& record,
                         const std::vector<ImportRecord>& others) {
    if (cells[i] == Unique::Unknown) {
      std::size_t same = 0;
      for (const ImportRecord& o : others)
        if (import_paths_are_the_same_module(record.tokens, o.tokens) && ++same > 1) break;
      cells[i] = same == 1 ? Unique::Yes : Unique::No;
    }
    return cells[i] == Unique::Yes;
  };

  grouped_greedy_matcher::solve(
      diff, before_candidates, after_candidates,
      [&](NodeId b, NodeId a) -> std::optional<double> {
        const std::size_t i = before_of.at(b), j = after_of.at(a);
        const ImportRecord& x = before_imports[i];
        const ImportRecord& y = after_imports[j];
        // The pair's own test comes first, so the scans for uniqueness run only for pairs that
        // name the same module. Uniqueness must then hold in both directions: two before imports
        // that fit one after import are both refused.
        if (!import_paths_are_the_same_module(x.tokens, y.tokens)) return std::nullopt;
        if (!unique(before_unique, i, x, after_imports)) return std::nullopt;
        if (!unique(after_unique, j, y, before_imports)) return std::nullopt;
        const double cost = 1.0 - nodes::flow_control_similarity_of_sets(x.tokens, y.tokens);
        if (cost > kMaxImportCost) return std::nullopt;
        return cost;
      },
      [&](NodeId b, NodeId a) {
        resolve_one(b, a, before_meta, after_meta, kImportPathSimilarityLabel, diff);
      });
}

}  // namespace diff::solve_syntax_aware_matching
