/*
 * Prices a rename between two node records, either directly with ren or through the integer keys
 * that RenInterner::key makes from them. Both forms ask the same questions in the same order: kind
 * and namedness, then own-text hash if either node has children, then leaf text, then marker
 * class. A change to the rule in one has to be made in the other.
 */
#include "diff/apted/common/cost_model.h"

#include "common/utf8.h"
#include "common/utf8_decode.h"
#include "diff/nodes.h"
#include "diff/unicode.h"

namespace diff::apted::common {

namespace {

// Comment leaves: whether a bare marker ("//", "/* */") renames into a
// worded comment is the one case the kinds alone cannot settle.
std::uint8_t marker_class_of(const code::ASTNodeMetadata& record) {
  // Class 2 takes a node out of the marker rule, comment nodes with children included.
  if (!record.children.empty() || !diff::nodes::is_comment(record.kind)) return 2;
  return is_marker_only(record.text) ? 1 : 0;
}

}  // namespace

bool is_marker_only(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    const ::common::Decoded ch = ::common::decode_utf8(text, pos);
    if (!ch.valid) {  // a stray byte is no letter
      ++pos;
      continue;
    }
    if (diff::unicode::is_alphanumeric(ch.code_point)) return false;
    pos += ch.length;
  }
  return true;
}

std::uint32_t RenInterner::intern(absl::flat_hash_map<std::string_view, std::uint32_t>& table,
                                  std::string_view text) {
  // The size is read before the insertion, so a new text gets the next id, counting from 0; a
  // known text keeps the id it has.
  auto [it, inserted] = table.try_emplace(text, static_cast<std::uint32_t>(table.size()));
  return it->second;
}

RenKey RenInterner::key(const code::ASTNodeMetadata& record) {
  RenKey key;
  key.family_bits = record.family_bits();
  key.is_identifier = record.is_identifier() ? 1 : 0;
  key.own_hash = record.own_text_hash;
  key.kind_id = intern(kinds_, record.kind);
  key.is_named = record.is_named ? 1 : 0;
  key.is_leaf = record.children.empty() ? 1 : 0;
  key.text_id = key.is_leaf ? intern(texts_, record.text) : RenKey::kNoText;
  key.marker_class = marker_class_of(record);
  return key;
}

std::uint64_t UnitCostModel::ren(const code::ASTNodeMetadata& a,
                                 const code::ASTNodeMetadata& b) const {
  // A keyword can share its name with a named node (a `string` type against
  // a string literal); the two are different kinds.
  if (a.kind != b.kind || a.is_named != b.is_named) {
    // A shared family counts only if the mask enables it: for non-identifiers, family bits 6 and 4
    // meet in 4, which costs 1 under mask 4 and 3 under mask 2.
    bool related = (a.is_identifier() && b.is_identifier()) ||
                   (a.family_bits() & b.family_bits() & family_mask) != 0;
    return related ? kRenameCheap : kRenameProhibitive;
  }
  if (!a.children.empty() || !b.children.empty())
    return a.own_text_hash == b.own_text_hash ? 0 : kRenameCheap;
  if (a.text == b.text) return 0;
  // Both are leaves of one kind here, so either both classes are 2 or neither is. "//" has class 1
  // and "// x" class 0, hence 3.
  std::uint8_t ca = marker_class_of(a), cb = marker_class_of(b);
  return ca == 2 || cb == 2 || ca == cb ? kRenameCheap : kRenameProhibitive;
}

// Ids stand in for strings, so both keys must come from the same interner.
std::uint64_t UnitCostModel::ren_by_key(const RenKey& a, const RenKey& b) const {
  if (a.kind_id != b.kind_id || a.is_named != b.is_named) {
    bool related =
        (a.is_identifier && b.is_identifier) || (a.family_bits & b.family_bits & family_mask) != 0;
    return related ? kRenameCheap : kRenameProhibitive;
  }
  if (!a.is_leaf || !b.is_leaf) return a.own_hash == b.own_hash ? 0 : kRenameCheap;
  if (a.text_id == b.text_id) return 0;
  return a.marker_class == 2 || b.marker_class == 2 || a.marker_class == b.marker_class
             ? kRenameCheap
             : kRenameProhibitive;
}

std::uint64_t subtree_cost(NodeId node, const code::ASTMetadata& tree) {
  if (node == 0) return 0;
  const code::ASTNodeMetadata* record = tree.node_metadata.find(node);
  // A child without a record adds 0, and nothing below it is visited.
  if (!record) return 0;
  std::uint64_t total = 1;
  for (NodeId child : record->children) total += subtree_cost(child, tree);
  return total;
}

}  // namespace diff::apted::common
