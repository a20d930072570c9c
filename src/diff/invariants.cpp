/*
 * Compares the direction maps, the mapping table and the group tables of a diff with one another
 * and with the node cache, and turns each disagreement into a line of text. A checker lives for
 * one call, borrows the diff and the cache, and gathers messages in a shared list while its checks
 * run. The direction check goes from links to mappings and the mapping check goes back from
 * mappings to links, so a leftover in either place is found. No check stops at its first finding,
 * and one mistake can yield several messages. The diff itself is only read.
 */
#include "diff/invariants.h"

#include <algorithm>
#include <optional>

#include <fmt/format.h>

namespace diff {

namespace {

enum class Side { Before, After };

class Checker {
 public:
  // Both arguments are kept as references, so they must outlive the checker.
  Checker(const ASTDiff& diff, const NodeCache& cache) : diff_(diff), cache_(cache) {}

  std::vector<std::string> run(bool complete) {
    check_direction(Side::Before);
    check_direction(Side::After);
    check_mappings();
    check_groups(Side::Before);
    check_groups(Side::After);
    if (complete) {
      check_decided(Side::Before);
      check_decided(Side::After);
    }
    std::sort(out_.begin(), out_.end());
    // Moving from a member needs the explicit std::move. It leaves out_ unspecified, so a checker
    // is good for a single run.
    return std::move(out_);
  }

 private:
  const TreeNodes& nodes(Side side) const {
    return side == Side::Before ? cache_.before : cache_.after;
  }
  const DirectionMap& direction(Side side) const {
    return side == Side::Before ? diff_.before_to_after : diff_.after_to_before;
  }
  const code::NodeMap<std::size_t>& group_table(Side side) const {
    return side == Side::Before ? diff_.before_group : diff_.after_group;
  }
  static Side other(Side side) { return side == Side::Before ? Side::After : Side::Before; }
  static std::string_view name(Side side) { return side == Side::Before ? "before" : "after"; }
  static std::string_view map_name(Side side) {
    return side == Side::Before ? "before_to_after" : "after_to_before";
  }

  // Has to cope with ids that break the rules, since it words the reports about them: 0 and ids
  // missing from the cache get a fixed text, and only a found node is asked for its type and
  // position.
  std::string describe(Side side, NodeId id) const {
    if (id == 0) return "nothing";
    auto it = nodes(side).find(id);
    if (!it) return fmt::format("an unknown {} node", name(side));
    return fmt::format("{} {} at byte {}", name(side), ts_node_type(*it),
                       ts_node_start_byte(*it));
  }

  template <class... Args>
  void report(fmt::format_string<Args...> format, Args&&... args) {
    out_.push_back(fmt::format(format, std::forward<Args>(args)...));
  }

  // Mapping keys put the before node first whichever side is being walked. From the after side, a
  // node with partner 0 gives {0, id}, the key of an insert.
  static code::NodePair key(Side side, NodeId id, NodeId partner) {
    return side == Side::Before ? code::NodePair{id, partner} : code::NodePair{partner, id};
  }

  // A node filed under no group shares none, so two missing entries do not count as equal.
  bool same_group(NodeId before, NodeId after) const {
    auto b = diff_.before_group.find(before);
    auto a = diff_.after_group.find(after);
    return b != diff_.before_group.end() && a != diff_.after_group.end() && b->second == a->second;
  }

  void check_direction(Side side) {
    for (const auto& [id, partner] : direction(side).nodes()) {
      // Descriptions are built only for what is reported: this runs after
      // every step of a debug build.
      auto node = [&, id = id] { return describe(side, id); };
      // The init-captures copy the structured bindings, which a plain capture could not name
      // before C++20.
      auto other_node = [&, partner = partner] { return describe(other(side), partner); };
      if (!nodes(side).contains(id)) report("{} holds {}", map_name(side), node());
      if (partner != 0 && !nodes(other(side)).contains(partner))
        report("{} pairs {} with {}", map_name(side), node(), other_node());
      if (!diff_.mappings.contains(key(side, id, partner))) {
        if (partner == 0)
          report("{} is recorded as {} without a mapping", node(),
                 side == Side::Before ? "deleted" : "inserted");
        else
          report("{} is paired with {} without a mapping", node(), other_node());
      }
      // A delete or insert has no partner that could link back, so the remaining checks are for
      // real pairs.
      if (partner == 0) continue;
      const NodeId before = side == Side::Before ? id : partner;
      const NodeId after = side == Side::Before ? partner : id;
      std::optional<NodeId> back = direction(other(side)).get(partner);
      // An empty optional compares unequal to any id, so an undecided partner falls through to the
      // reports below.
      if (back == id || same_group(before, after)) continue;
      if (!back)
        report("stale back-link: {} is paired with {}, which is undecided", node(), other_node());
      else
        report("stale back-link: {} is paired with {}, which is held with {}", node(), other_node(),
               describe(side, *back));
    }
  }

  void check_mappings() {
    for (const auto& [pair, mapping] : diff_.mappings) {
      const auto [before, after] = pair;
      const MappingKind kind = mapping.kind;
      const bool deletes = kind == MappingKind::Delete || kind == MappingKind::DeleteSubtree;
      const bool inserts = kind == MappingKind::Insert || kind == MappingKind::InsertSubtree;
      if (before == 0 && after == 0) {
        report("a mapping under (0, 0)");
      } else if (after == 0) {
        // An undecided node is reported here too: get then yields an empty optional, which differs
        // from an optional or id holding 0.
        if (diff_.before_to_after.get(before) != NodeId{0})
          report("stale delete mapping of {}", describe(Side::Before, before));
        if (!deletes) report("delete mapping of {} has kind {}", describe(Side::Before, before), kind);
      } else if (before == 0) {
        if (diff_.after_to_before.get(after) != NodeId{0})
          report("stale insert mapping of {}", describe(Side::After, after));
        if (!inserts) report("insert mapping of {} has kind {}", describe(Side::After, after), kind);
      } else {
        // One link is enough, because a surplus group member links to a partner that is held with
        // another member. Links that should be mutual are left to check_direction.
        if (diff_.before_to_after.get(before) != after && diff_.after_to_before.get(after) != before)
          report("stale mapping of {} and {}: neither links to the other",
                 describe(Side::Before, before), describe(Side::After, after));
        if (deletes || inserts)
          report("pair of {} and {} has kind {}", describe(Side::Before, before),
                 describe(Side::After, after), kind);
      }
    }
  }

  void check_groups(Side side) {
    for (const auto& [id, g] : group_table(side)) {
      bool listed = false;
      // The index is tested before use, so a table entry past the end of the groups is reported
      // rather than read.
      if (g < diff_.groups.size()) {
        const auto& members = side == Side::Before ? diff_.groups[g].before : diff_.groups[g].after;
        listed = std::find(members.begin(), members.end(), id) != members.end();
      }
      if (!listed) report("{} is filed under group {}, which does not list it", describe(side, id), g);
    }
    // The groups are common to both sides, so they are scanned in the before call alone; otherwise
    // each one-sided group would be reported twice.
    if (side != Side::Before) return;
    for (std::size_t g = 0; g < diff_.groups.size(); ++g)
      if (diff_.groups[g].before.empty() || diff_.groups[g].after.empty())
        report("group {} lacks members on one side", g);
  }

  // Asks only whether an entry exists. Partner 0 counts as decided, since it stands for a delete
  // or an insert.
  void check_decided(Side side) {
    for (const auto& [id, node] : nodes(side))
      if (!direction(side).contains(id)) report("{} is undecided", describe(side, id));
  }

  const ASTDiff& diff_;
  const NodeCache& cache_;
  std::vector<std::string> out_;
};

}  // namespace

std::vector<std::string> invariant_violations(const ASTDiff& diff, const NodeCache& cache,
                                              bool complete) {
  return Checker(diff, cache).run(complete);
}

}  // namespace diff
