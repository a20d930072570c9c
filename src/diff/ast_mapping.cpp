/*
 * Spells out mapping kinds and origin tags for the fmt formatters in the header. Each name repeats
 * its enumerator and comes back as a view of a string literal, so it stays valid for the whole
 * run. The switches have no default, which lets compilers that check enum switches warn when an
 * enumerator is added without a name.
 */
#include "diff/ast_mapping.h"

namespace diff {

std::string_view to_string(MappingKind kind) {
  switch (kind) {
    case MappingKind::None: return "None";
    case MappingKind::Identical: return "Identical";
    case MappingKind::Update: return "Update";
    case MappingKind::Insert: return "Insert";
    case MappingKind::InsertSubtree: return "InsertSubtree";
    case MappingKind::Delete: return "Delete";
    case MappingKind::DeleteSubtree: return "DeleteSubtree";
    case MappingKind::Match: return "Match";
  }
  // Reached only by a value that is no enumerator, such as 8 cast to MappingKind.
  return "?";
}

std::string_view to_string(MappingOrigin::Tag tag) {
  using T = MappingOrigin::Tag;
  switch (tag) {
    case T::HashMatch: return "HashMatch";
    case T::IdenticalDescendants: return "IdenticalDescendants";
    case T::ReorderedChildren: return "ReorderedChildren";
    case T::HashDescent: return "HashDescent";
    case T::HashDescentDescendants: return "HashDescentDescendants";
    // The name alone, without the step: the formatter handles labelled origins itself and prints,
    // say, Labelled(unique_type_matching).
    case T::Labelled: return "Labelled";
    case T::ResolveForest: return "ResolveForest";
    case T::MovedSubtrees: return "MovedSubtrees";
    case T::AttachedComments: return "AttachedComments";
    case T::GreedyAnchorBlock: return "GreedyAnchorBlock";
    case T::BottomUpPropagation: return "BottomUpPropagation";
    case T::UniqueTypeMatching: return "UniqueTypeMatching";
    case T::LeafNeighbourAgreement: return "LeafNeighbourAgreement";
    case T::UnresolvedNodes: return "UnresolvedNodes";
    case T::MutualAncestors: return "MutualAncestors";
    case T::NestedConditionCollapse: return "NestedConditionCollapse";
    case T::HeritageClauseGrowth: return "HeritageClauseGrowth";
    case T::RewrappedSubtrees: return "RewrappedSubtrees";
    case T::OrphanedLeaves: return "OrphanedLeaves";
    case T::MultiMaps: return "MultiMaps";
    case T::RenamedTwins: return "RenamedTwins";
    case T::ReplacedAtoms: return "ReplacedAtoms";
    case T::StatementShells: return "StatementShells";
    case T::WrappedBlocks: return "WrappedBlocks";
    case T::SiblingTerminators: return "SiblingTerminators";
    case T::PermutedLeaves: return "PermutedLeaves";
    case T::ReorderedSequences: return "ReorderedSequences";
    case T::SurvivingValues: return "SurvivingValues";
  }
  // The tag values have a gap at 5, so a 5 cast to Tag ends here.
  return "?";
}

}  // namespace diff
