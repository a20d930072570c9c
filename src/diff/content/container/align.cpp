/*
 * Turns two member lists into rows that pair, add or remove members by index. Two ordered
 * containers of different lengths are matched by their hash sequences; other pairs go by name,
 * with an absent side read as an empty list. Neither way opens a member, so Changed here means
 * only that the hashes differ.
 */
#include "diff/content/container/align.h"

#include <string_view>
#include <unordered_map>

#include "diff/picture/align.h"

namespace diff::content::container {

namespace {

std::span<const Member> members_of(const Container* c) {
  return c != nullptr ? c->members() : std::span<const Member>{};
}

MemberStatus compared(const Member& a, const Member& b) {
  return a.hash == b.hash ? MemberStatus::Same : MemberStatus::Changed;
}

std::vector<Aligned> by_hash_sequence(std::span<const Member> before,
                                      std::span<const Member> after) {
  std::vector<std::uint64_t> a, b;
  for (const Member& m : before) a.push_back(m.hash);
  for (const Member& m : after) b.push_back(m.hash);
  // The pictures' frame alignment: its common prefix and suffix keep the
  // pages that did not move paired, so a changed page is compared.
  auto matches = diff::picture::align(a, b);
  matches.emplace_back(before.size(), after.size());  // the final step
  std::vector<Aligned> rows;
  std::size_t u = 0, t = 0;
  // u and t are the first indexes without a row yet. The gap before a match is paired by position
  // and the longer side's surplus becomes Removed or Added: B A C against C C matches (2, 1), so n
  // is 1, giving 0 with 0 Changed, 1 Removed, then 2 with 1 Same.
  for (std::size_t k = 0; k < matches.size(); ++k) {
    const auto [w, v] = matches[k];
    const std::size_t n = std::min(w - u, v - t);
    for (std::size_t i = 0; i < n; ++i)
      rows.push_back({u + i, t + i, compared(before[u + i], after[t + i])});
    for (std::size_t i = u + n; i < w; ++i)
      rows.push_back({i, std::nullopt, MemberStatus::Removed});
    for (std::size_t j = t + n; j < v; ++j) rows.push_back({std::nullopt, j, MemberStatus::Added});
    // The last entry points past both ends and only flushes the tail, so it gets no Same row.
    if (k + 1 == matches.size()) break;
    rows.push_back({w, v, MemberStatus::Same});
    u = w + 1;
    t = v + 1;
  }
  return rows;
}

std::vector<Aligned> by_name(std::span<const Member> before, std::span<const Member> after) {
  std::unordered_map<std::string_view, std::size_t> after_index, before_index;
  // A repeated name keeps its last index. The keys are views into the members' names, which
  // outlive both maps.
  for (std::size_t i = 0; i < after.size(); ++i) after_index[after[i].name] = i;
  for (std::size_t i = 0; i < before.size(); ++i) before_index[before[i].name] = i;

  // Removed members grouped by the after index of the last surviving before
  // member ahead of them; "none" leads.
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::unordered_map<std::size_t, std::vector<std::size_t>> groups;
  std::size_t anchor = kNone;
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (auto found = after_index.find(before[i].name); found != after_index.end()) {
      anchor = found->second;
    } else {
      groups[anchor].push_back(i);
    }
  }
  std::vector<Aligned> rows;
  auto emit_group = [&](std::size_t key) {
    if (auto group = groups.find(key); group != groups.end()) {
      for (std::size_t i : group->second) rows.push_back({i, std::nullopt, MemberStatus::Removed});
    }
  };
  emit_group(kNone);
  for (std::size_t i = 0; i < after.size(); ++i) {
    if (auto found = before_index.find(after[i].name); found != before_index.end()) {
      rows.push_back({found->second, i, compared(before[found->second], after[i])});
      // Removed members anchored to this after index go directly below it, in their before order.
      emit_group(i);
    } else {
      rows.push_back({std::nullopt, i, MemberStatus::Added});
    }
  }
  return rows;
}

}  // namespace

std::vector<Aligned> align(const Container* before, const Container* after) {
  const auto b = members_of(before);
  const auto a = members_of(after);
  if (before != nullptr && after != nullptr && before->ordered() && after->ordered() &&
      b.size() != a.size()) {
    return by_hash_sequence(b, a);
  }
  return by_name(b, a);
}

}  // namespace diff::content::container
