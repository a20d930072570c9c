/*
 * Scores two non-blank leaves by the share of distinct tokens they have in common, and any other
 * pair by the Jaccard estimate of their stored sketches. Tokens are views into the scanned text,
 * which must outlive the set.
 */
#include "diff/hash_tree_matching_similarity.h"

#include <unicode/uchar.h>

#include "code/unicode.h"

namespace diff::hash_tree_matching {

namespace {

bool is_word_char(char32_t c) {
  if (c == U'_') return true;
  auto cp = static_cast<UChar32>(c);
  if (u_hasBinaryProperty(cp, UCHAR_ALPHABETIC)) return true;
  // The mask takes in every Unicode number category, so letter-like and other numerals join words
  // along with decimal digits.
  return (U_GET_GC_MASK(cp) & U_GC_N_MASK) != 0;
}

// A leaf whose text is not blank, or nothing.
const code::ASTNodeMetadata* text_leaf(const code::ASTMetadata& metadata, code::NodeId id) {
  const code::ASTNodeMetadata* node = metadata.node_metadata.find(id);
  if (!node || !node->children.empty() || !code::unicode::is_non_blank(node->text)) return nullptr;
  return node;
}

}  // namespace

std::unordered_set<std::string_view> text_tokens(std::string_view text) {
  std::unordered_set<std::string_view> tokens;
  std::size_t pos = 0, run_start = 0;
  bool in_run = false;
  while (pos < text.size()) {
    auto ch = code::unicode::decode_at(text, pos);
    // Leaf texts are valid UTF-8; a stray byte still counts as a character.
    char32_t c = ch ? ch->code_point : U'\uFFFD';
    // An undecodable byte advances by one, so the loop always moves on; it ends an open run and
    // becomes a token itself.
    std::size_t length = ch ? ch->length : 1;
    bool word = ch && is_word_char(c);
    if (in_run && !word) {
      tokens.insert(text.substr(run_start, pos - run_start));
      in_run = false;
    }
    if (word && !in_run) {
      run_start = pos;
      in_run = true;
    } else if (!word && !(ch && code::unicode::is_white_space(c))) {
      tokens.insert(text.substr(pos, length));
    }
    pos += length;
  }
  // A run is otherwise closed by the character after it, so one reaching the end, like the 1 in
  // "x+1", is added here.
  if (in_run) tokens.insert(text.substr(run_start));
  return tokens;
}

float entry_similarity(const code::ASTMetadata& before, code::NodeId before_id,
                       const code::ASTMetadata& after, code::NodeId after_id) {
  const code::ASTNodeMetadata* b = text_leaf(before, before_id);
  const code::ASTNodeMetadata* a = b ? text_leaf(after, after_id) : nullptr;
  if (b && a) {
    auto bt = text_tokens(b->text);
    auto at = text_tokens(a->text);
    // Without this, two empty sets would divide zero by zero and yield NaN.
    if (bt.empty() && at.empty()) return 1.0f;
    std::size_t common = 0;
    for (std::string_view t : bt) common += at.contains(t) ? 1 : 0;
    // Shared tokens sit in both sets and are counted once: 4 + 4 - 2 = 6.
    std::size_t all = bt.size() + at.size() - common;
    return static_cast<float>(common) / static_cast<float>(all);
  }
  const auto* bs = before.sketches.find(before_id);
  const auto* as = after.sketches.find(after_id);
  if (!bs || !as) return 0.0f;
  return code::similarity::SimilaritySketch::jaccard(*bs, *as);
}

}  // namespace diff::hash_tree_matching
