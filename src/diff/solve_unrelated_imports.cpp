/*
 * Undoes matches between import statements whose paths have no word in common. It first collects
 * the paired imports that are not identical, then gathers the words from the leaves of each side
 * and compares the two sets. When both sets have words and none is shared, the matches running
 * from one subtree into the other are removed from the diff.
 */
#include "diff/solve_unrelated_imports.h"

#include <algorithm>
#include <limits>
#include <string_view>
#include <utility>

#include "common/utf8_decode.h"
#include "common/ascii.h"
#include "diff/nodes.h"
#include "diff/text/chars.h"

namespace diff::solve_unrelated_imports {

namespace {

using code::NodeId;

// Compares whole words without regard to ASCII letter case, so IMPORT is dropped but imports is
// kept.
bool is_stop_word(std::string_view word) {
  for (std::string_view stop : {"use", "from", "using", "import", "include", "require", "package"})
    if (common::ascii_iequals(word, stop)) return true;
  return false;
}

// A bad byte separates, like punctuation.
void add_words(std::string_view text, absl::flat_hash_set<std::string>& out) {
  std::size_t start = 0;
  auto flush = [&](std::size_t end) {
    // Two separators in a row give an empty run, which is skipped here.
    if (end > start && !is_stop_word(text.substr(start, end - start)))
      out.emplace(text.substr(start, end - start));
  };
  for (std::size_t pos = 0; pos < text.size();) {
    const common::Decoded c = common::decode_utf8(text, pos);
    const std::size_t length = c.length;
    if (!c.valid || c.code_point == U'_' || !text::is_word_char(c.code_point)) {
      // The next word starts after the whole separator, which may be several bytes long. For
      // my_module the underscore ends my and module begins behind it.
      flush(pos);
      start = pos + length;
    }
    pos += length;
  }
  // The last word has no separator after it and would be lost without this call.
  flush(text.size());
}

bool share_a_token(const absl::flat_hash_set<std::string>& x, const absl::flat_hash_set<std::string>& y) {
  // Looking the smaller set up in the larger one keeps the number of lookups low.
  const auto& small = x.size() <= y.size() ? x : y;
  const auto& large = x.size() <= y.size() ? y : x;
  return std::any_of(small.begin(), small.end(), [&](const std::string& t) { return large.contains(t); });
}

}  // namespace

std::vector<NodeId> subtree(const code::ASTMetadata& tree, NodeId node) {
  std::vector<NodeId> out;
  // An explicit stack keeps deep trees from using up the call stack.
  std::vector<NodeId> stack{node};
  while (!stack.empty()) {
    const NodeId at = stack.back();
    stack.pop_back();
    out.push_back(at);
    if (const code::ASTNodeMetadata* record = tree.node_metadata.find(at))
      stack.insert(stack.end(), record->children.begin(), record->children.end());
  }
  return out;
}

absl::flat_hash_set<std::string> path_tokens(const code::ASTMetadata& tree, std::span<const NodeId> nodes) {
  absl::flat_hash_set<std::string> out;
  for (NodeId id : nodes) {
    const code::ASTNodeMetadata* record = tree.node_metadata.find(id);
    if (record && record->children.empty()) add_words(record->text, out);
  }
  return out;
}

void solve(const code::ASTMetadata& before, const code::ASTMetadata& after, ASTDiff& diff) {
  constexpr std::uint32_t kLast = std::numeric_limits<std::uint32_t>::max();
  std::vector<std::pair<std::pair<std::uint32_t, std::uint32_t>, code::NodePair>> candidates;
  // Candidates are copied out first, since removing a match changes the table being walked here.
  for (const auto& [key, mapping] : diff.mappings) {
    const auto [b, a] = key;
    if (b == 0 || a == 0 || mapping.kind == MappingKind::Identical) continue;
    const code::ASTNodeMetadata* bm = before.node_metadata.find(b);
    const code::ASTNodeMetadata* am = after.node_metadata.find(a);
    if (!bm || !am || !nodes::is_import_kind(bm->kind, before.language) ||
        !nodes::is_import_kind(am->kind, before.language))
      continue;
    // A node without a preorder position sorts to the end.
    candidates.push_back({{before.preorder_of(b).value_or(kLast), after.preorder_of(a).value_or(kLast)}, key});
  }
  // Fixes the order of work, which would otherwise follow the order of the mapping table.
  std::sort(candidates.begin(), candidates.end());
  for (const auto& [order, key] : candidates) {
    const auto [b, a] = key;
    const std::vector<NodeId> before_nodes = subtree(before, b);
    const std::vector<NodeId> after_nodes = subtree(after, a);
    const auto before_tokens = path_tokens(before, before_nodes);
    const auto after_tokens = path_tokens(after, after_nodes);
    // An empty set says nothing about whether the imports are related, so the pair is left alone.
    if (before_tokens.empty() || after_tokens.empty() || share_a_token(before_tokens, after_tokens)) continue;
    const code::NodeSet inside(after_nodes.begin(), after_nodes.end());
    for (NodeId x : before_nodes) {
      const std::optional<NodeId> y = diff.before_to_after.get(x);
      // Only matches that stay within the two imports are removed. A node inside the before import
      // whose partner lies elsewhere in the after tree keeps it.
      if (y && *y != 0 && inside.contains(*y)) diff.remove_match_mapping(x, *y);
    }
  }
}

}  // namespace diff::solve_unrelated_imports
