/*
 * Classifies calls by the last word of their callee, pairs the children of identical subtrees
 * position by position, and hands single subtree pairs to a resolver. The classifier goes from
 * grammar field to callee text to lower-cased last word, then searches that word for a fixed list
 * of markers. The two pairing services write into an ASTDiff that the caller owns: the descent
 * adds entries for nodes not yet decided, while the anchor lets the resolver write and then
 * changes one entry's origin. That relabelling has to follow the resolver, because it looks the
 * entry up in the diff.
 */
#include "diff/nodes_pairing.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <string>
#include <utility>

#include "code/code.h"
#include "common/slice.h"
#include "common/utf8.h"
#include "common/utf8_decode.h"
#include "diff/apted/common/resolve.h"
#include "diff/nodes.h"

namespace diff::nodes {

namespace {

using code::Language;
using code::NodeId;

// The field of a call node that holds its callee; empty when the language
// has no rule for the kind.
std::string_view callee_field(Language language, std::string_view kind) {
  using enum Language;
  switch (language) {
    case C:
    case CPP:
    case Go:
    case JavaScript:
    case TSX:
    case TypeScript:
      return kind == "call_expression" ? "function" : "";
    case Rust:
      if (kind == "call_expression") return "function";
      return kind == "macro_invocation" ? "macro" : "";
    case CSharp:
      return kind == "invocation_expression" ? "function" : "";
    case Java:
      return kind == "method_invocation" ? "name" : "";
    case Python:
      return kind == "call" ? "function" : "";
    default:
      return "";
  }
}

bool is_word_char(char32_t c) {
  if (c == U'_') return true;
  auto cp = static_cast<UChar32>(c);
  if (u_hasBinaryProperty(cp, UCHAR_ALPHABETIC)) return true;
  auto type = static_cast<UCharCategory>(u_charType(cp));
  return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

// The last run of word characters; the whole text when it has none.
std::string_view callee_word(std::string_view text) {
  std::string_view last;
  std::size_t run_start = 0;
  bool in_run = false;
  for (std::size_t pos = 0; pos < text.size();) {
    const common::Decoded c = common::decode_utf8(text, pos);
    // A byte that does not decode is stepped over singly and ends the run, so the loop still
    // advances.
    std::size_t length = c.valid ? c.length : 1;
    bool word = c.valid && is_word_char(c.code_point);
    if (word && !in_run) run_start = pos;
    if (!word && in_run) last = text.substr(run_start, pos - run_start);
    in_run = word;
    pos += length;
  }
  // A run that reaches the end of the text has met no closing character: for "console.log" it is
  // here that "log" replaces "console".
  if (in_run) last = text.substr(run_start);
  return last.empty() ? text : last;
}

std::string lower_case(std::string_view text) {
  std::string out;
  // The root locale keeps the result independent of the machine's locale; under a Turkish one "I"
  // would not become "i".
  icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())))
      .toLower(icu::Locale::getRoot())
      .toUTF8String(out);
  return out;
}

// Tested in this order; the first hit decides.
constexpr std::string_view kDiagnosticMarkers[] = {
    "printf", "fprintf",       "sprintf", "eprintln", "eprint",   "panic", "bail", "unreachable",
    "todo",   "unimplemented", "assert",  "log",      "error",    "err",   "warn", "warning",
    "info",   "debug",         "trace",   "fatal",    "critical", "die",
};

}  // namespace

// "t.Errorf" gives "Errorf", then "errorf", which contains "error": true. "fmt.Println" gives
// "println", which contains no marker: false. A kind without a rule, a missing callee and text
// that is not valid UTF-8 answer false as well.
bool is_diagnostic_statement(TSNode node, Language language, std::string_view source) {
  std::string_view field = callee_field(language, ts_node_type(node));
  if (field.empty()) return false;
  TSNode callee =
      ts_node_child_by_field_name(node, field.data(), static_cast<uint32_t>(field.size()));
  if (ts_node_is_null(callee)) return false;
  std::string_view text =
      common::slice(source, ts_node_start_byte(callee), ts_node_end_byte(callee));
  if (!common::is_valid_utf8(text)) return false;
  std::string word = lower_case(callee_word(text));
  for (std::string_view marker : kDiagnosticMarkers) {
    if (word.find(marker) != std::string::npos) return true;
  }
  return false;
}

// Keeps its own stack of pairs, so deep trees cost heap and not call stack. The starting pair
// itself is not recorded here.
void map_identical_descendants(TSNode before, TSNode after, ASTDiff& diff) {
  const ASTMapping identical{MappingOrigin::Tag::IdenticalDescendants, 0, MappingKind::Identical};
  std::vector<std::pair<TSNode, TSNode>> stack{{before, after}};
  while (!stack.empty()) {
    auto [b, a] = stack.back();
    stack.pop_back();
    std::vector<TSNode> before_children = code::children_of(b);
    std::vector<TSNode> after_children = code::children_of(a);
    std::size_t n = std::min(before_children.size(), after_children.size());
    for (std::size_t i = 0; i < n; ++i) {
      TSNode bc = before_children[i];
      TSNode ac = after_children[i];
      // The string_view makes this a comparison of contents; two plain C strings would be compared
      // by address.
      if (std::string_view(ts_node_type(bc)) != ts_node_type(ac)) continue;
      NodeId bid = code::node_id(bc);
      NodeId aid = code::node_id(ac);
      // One decided side is enough to skip the pair. A before node recorded as deleted counts as
      // decided, since its entry exists with 0 as the partner.
      if (diff.before_to_after.contains(bid) || diff.after_to_before.contains(aid)) continue;
      diff.add_mapping(bid, aid, identical);
      stack.emplace_back(bc, ac);
    }
  }
}

void anchor_pair_via_apted(NodeId before, NodeId after, const code::ASTMetadata& before_metadata,
                           const code::ASTMetadata& after_metadata, std::string_view label,
                           MappingOrigin origin, ASTDiff& diff) {
  anchor_pair_via_apted(before, after, before_metadata, after_metadata, label, origin, diff,
                        &apted::common::resolve::resolve_forest);
}

void anchor_pair_via_apted(NodeId before, NodeId after, const code::ASTMetadata& before_metadata,
                           const code::ASTMetadata& after_metadata, std::string_view label,
                           MappingOrigin origin, ASTDiff& diff, ForestResolver resolve) {
  std::vector<NodeId> before_roots{before};
  std::vector<NodeId> after_roots{after};
  // The before side alone picks the operator families, even when the after side is in another
  // language.
  std::uint32_t mask = language_operator_family_mask(before_metadata.language);
  resolve(std::move(before_roots), std::move(after_roots), before_metadata, after_metadata, mask,
          label, diff);
  if (diff.mappings.empty()) return;
  auto it = diff.mappings.find(code::NodePair{before, after});
  // Only the origin is replaced; the kind and the number written by the resolver stay.
  if (it != diff.mappings.end()) it->second.origin = origin;
}

}  // namespace diff::nodes
