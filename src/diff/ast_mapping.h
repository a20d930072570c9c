// One recorded correspondence between nodes: which step made it, at what
// edit cost, and what kind of change it is.
#pragma once

#include <cstdint>
#include <string_view>

#include <fmt/format.h>

namespace diff {

enum class MappingKind : std::uint8_t {
  None = 0,  // painted as nothing
  Identical = 1,
  Update = 2,
  Insert = 3,
  InsertSubtree = 4,  // painted over the node's whole range
  Delete = 5,
  DeleteSubtree = 6,
  Match = 7,
};

struct MappingOrigin {
  // The tag values are stable: other stages and saved output use them.
  enum class Tag : std::uint64_t {
    HashMatch = 0,
    IdenticalDescendants = 1,
    ReorderedChildren = 2,
    HashDescent = 3,
    HashDescentDescendants = 4,
    Labelled = 6,
    ResolveForest = 7,
    MovedSubtrees = 8,
    AttachedComments = 9,
    GreedyAnchorBlock = 10,
    BottomUpPropagation = 11,
    UniqueTypeMatching = 12,
    LeafNeighbourAgreement = 13,
    UnresolvedNodes = 14,
    MutualAncestors = 15,
    NestedConditionCollapse = 16,
    HeritageClauseGrowth = 17,
    RewrappedSubtrees = 18,
    OrphanedLeaves = 19,
    MultiMaps = 20,
    RenamedTwins = 21,
    ReplacedAtoms = 22,
    StatementShells = 23,
    WrappedBlocks = 24,
    SiblingTerminators = 25,
    PermutedLeaves = 26,
    ReorderedSequences = 27,
    SurvivingValues = 28,
  };

  Tag tag = Tag::HashMatch;
  // Only for Labelled: a static string naming the step.
  std::string_view label;

  constexpr MappingOrigin() = default;
  constexpr MappingOrigin(Tag t) : tag(t) {}  // NOLINT: tags convert implicitly
  static constexpr MappingOrigin labelled(std::string_view step) {
    MappingOrigin origin(Tag::Labelled);
    origin.label = step;
    return origin;
  }

  friend constexpr bool operator==(const MappingOrigin&, const MappingOrigin&) = default;
};

struct ASTMapping {
  MappingOrigin origin;
  std::uint64_t cost = 0;
  MappingKind kind = MappingKind::None;

  friend constexpr bool operator==(const ASTMapping&, const ASTMapping&) = default;
};

std::string_view to_string(MappingKind kind);
std::string_view to_string(MappingOrigin::Tag tag);

}  // namespace diff

template <>
struct fmt::formatter<diff::MappingKind> : fmt::formatter<std::string_view> {
  auto format(diff::MappingKind kind, fmt::format_context& ctx) const {
    return fmt::formatter<std::string_view>::format(diff::to_string(kind), ctx);
  }
};

// Labelled origins print as Labelled(label).
template <>
struct fmt::formatter<diff::MappingOrigin> : fmt::formatter<std::string_view> {
  auto format(const diff::MappingOrigin& origin, fmt::format_context& ctx) const {
    if (origin.tag == diff::MappingOrigin::Tag::Labelled)
      return fmt::format_to(ctx.out(), "Labelled({})", origin.label);
    return fmt::formatter<std::string_view>::format(diff::to_string(origin.tag), ctx);
  }
};
