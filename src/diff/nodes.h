// Questions about tree-sitter node kinds that the matchers share: comments,
// literals, identifiers, operator families, imports, unordered containers,
// reference landmarks, update compatibility and delimiter pairs. Every
// answer is a pure function of kind strings (compared byte for byte), leaf
// texts and the language; the tables are static data, so any thread may ask.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "code/language.h"

namespace diff::nodes {

// A family of kinds that may stand in for each other. Its position in
// OPERATOR_FAMILIES is its bit number in family masks and token classes.
struct KindFamily {
  std::string_view name;
  std::span<const std::string_view> kinds;
};

inline constexpr std::size_t kFamilyCount = 25;
extern const std::array<KindFamily, kFamilyCount> OPERATOR_FAMILIES;

// The per-language tables behind the predicates below. A language without
// tables gets empty spans.
struct LanguageKinds {
  std::span<const std::uint8_t> families;  // bit numbers, in list order
  std::span<const std::string_view> imports;
  std::span<const std::string_view> commutative_containers;
  std::span<const std::string_view> references;
};
const LanguageKinds& language_kinds(code::Language language);

// The lists behind the language-independent predicates.
struct FixedKinds {
  std::span<const std::string_view> comments;
  std::span<const std::string_view> literals;
  std::span<const std::string_view> identifiers;
  std::span<const std::string_view> statement_sequence_bodies;
  std::span<const std::string_view> generic_tokens;
};
const FixedKinds& fixed_kinds();

bool is_comment(std::string_view kind);
bool is_literal_kind(std::string_view kind);
bool is_identifier_kind(std::string_view kind);
// Operator and punctuation tokens that carry no meaning of their own.
bool is_generic_token_kind(std::string_view kind);
bool is_statement_sequence_body(std::string_view kind);

bool is_import_kind(std::string_view kind, code::Language language);
// Containers whose children are unordered members (enumerators, map
// entries, import lists, fields).
bool is_commutative_container(std::string_view kind, code::Language language);
// Landmarks of a file: roots, imports, top-level declarations.
bool is_reference(std::string_view kind, code::Language language);

// Whether a matched pair whose kinds differ may still count as an update.
bool kinds_update_allowed(std::string_view before_kind, std::string_view after_kind,
                          code::Language language);

// Or of the bits of the language's families; 0 without a family list.
std::uint32_t language_operator_family_mask(code::Language language);

// The closers of an opener or the openers of a closer, in table order;
// nothing for any other kind.
std::optional<std::vector<std::string_view>> delimiter_complement_kinds(std::string_view kind);

// Dice coefficient over distinct character bigrams, at least 0.6; equal
// texts are always similar.
bool leaf_texts_similar(std::string_view a, std::string_view b);

// Jaccard index of two string sets; 0 when either is empty.
double flow_control_similarity_of_sets(const std::unordered_set<std::string_view>& a,
                                       const std::unordered_set<std::string_view>& b);

}  // namespace diff::nodes
