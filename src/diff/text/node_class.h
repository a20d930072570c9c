// Per-node decisions of the range walk that need none of its state: the
// class of a mapped node, a node's own text between its children, and how
// an edited pair of texts is cut into unchanged and changed pieces.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <tree_sitter/api.h>

#include "code/code.h"
#include "code/node_id.h"
#include "diff/ast_mapping.h"
#include "diff/node_cache.h"
#include "diff/text/position.h"
#include "diff/text/range_match.h"
#include "diff/text/render_options.h"

namespace diff::text {

struct NodeClass {
  enum class Kind : unsigned char {
    Matched,         // mapping Identical; partner when the cache has it
    EdgeLeaf,        // inserted or deleted, no children
    EdgeInner,       // inserted or deleted, children and non-blank own text
    Rewritten,       // painted as an update of the whole text
    OwnTextChanged,  // one own-text stretch on each side, and it differs
    GapsChanged,     // own text differs some other way
    Descend,         // paints nothing itself
  };
  Kind kind = Kind::Descend;
  std::optional<TSNode> partner;
  // Insert or Delete, for the two edge classes.
  render_options::TextOperation operation = render_options::TextOperation::NotYetSet;
};

NodeClass classify_node(TSNode node, code::NodeId partner, MappingKind kind, const NodeCache& cache,
                        std::string_view walked_text, std::string_view other_text);

// A stretch of a node's own text.
struct Gap {
  std::size_t start_row = 0;
  std::size_t start_column = 0;
  std::size_t start_byte = 0;
  std::size_t end_byte = 0;
  Position start() const { return {start_row, start_column}; }
  friend bool operator==(const Gap&, const Gap&) = default;
};

struct ChildGap {
  std::optional<code::NodeId> left;
  Gap gap;
  std::optional<code::NodeId> right;
};

using code::children_of;

// The node's bytes outside its children (the whole text of a leaf), with
// ill-formed UTF-8 replaced.
std::string own_content(TSNode node, std::string_view text);
// The node's only non-empty own-text stretch (whitespace counts); nothing
// when it has none or several.
std::optional<Gap> own_content_span(TSNode node);
// One entry before each child and one after the last, empty ones kept.
std::vector<ChildGap> gaps_between_children(TSNode node);

// Both texts are names and the kind is not one of text, strings or comments.
bool is_renamed_identifier(std::string_view kind, std::string_view a, std::string_view b);
// A renamed identifier, or an operator replaced by another.
bool is_renamed_name(std::string_view kind, std::string_view a, std::string_view b);

enum class UpdateNarrowing : unsigned char { Characters = 0, Words = 1, Whole = 2 };

UpdateNarrowing narrowing(const render_options::RenderOptions& options, std::string_view kind,
                          std::string_view a, std::string_view b);

// One side of a leaf update: its text, where it starts, and its side's row
// lengths.
struct TextPiece {
  std::string_view text;
  Position start;
  std::span<const std::size_t> row_lengths;
};

// The walked text `a` against the other text `b`: an unchanged prefix and
// suffix painted Identical around the changed middle, or one Update over
// `source`. Zero-width destinations collapse `partner` onto its end.
std::vector<render_options::RangeMatch> intra_node_update_ranges(
    text_range::TextRange& partner, const text_range::TextRange& source, const TextPiece& a,
    const TextPiece& b, bool is_before, bool swap, UpdateNarrowing narrowing);

// A zero-width destination at the end of the last partner range.
inline text_range::TextRange zero_width(text_range::TextRange& partner) {
  partner.start_line = partner.end_line;
  partner.start_column = partner.end_column;
  return partner;
}

// Literal, comment and string kinds, whose changes are words, not names.
bool is_text_like_kind(std::string_view kind);

}  // namespace diff::text
