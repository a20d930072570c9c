/*
 * Expands replacement templates with the texts of capture groups. One scanner reads the template
 * and hands each reference to a callback, which answers from captures over the text, from ready
 * group texts, or with group 0 alone. The expand functions search the text again with the matcher,
 * keep the matches whose whole range equals a requested one, and fail with the list of ranges that
 * no match gave. Expanded text is appended to the string the caller passes, so its earlier content
 * stays.
 */
#include "model/replacement/replacement.h"

#include <fmt/format.h>

#include <charconv>

namespace model::replacement {
namespace {

bool is_name_byte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// A group number when the name is all digits and fits 32 bits.
std::optional<std::uint32_t> group_number(std::string_view name) {
  // Digits that overflow ("99999999999") and digits followed by other bytes ("2x") both give none,
  // so they are then treated as names. Leading zeros are accepted: "00" is group 0.
  std::uint32_t n = 0;
  auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), n);
  if (ec != std::errc() || end != name.data() + name.size()) return std::nullopt;
  return n;
}

std::string_view clamp(std::string_view text, std::uint64_t start, std::uint64_t end) {
  // A hand-made results file can hold any range; never read outside.
  std::uint64_t size = text.size();
  // The start is bounded first and the end is then raised to it, so e - s cannot wrap. With 2
  // bytes of text, 1..9 becomes 1..2 and 5..2 becomes the empty 2..2.
  std::uint64_t s = std::min(start, size);
  std::uint64_t e = std::min(std::max(end, s), size);
  return text.substr(static_cast<std::size_t>(s), static_cast<std::size_t>(e - s));
}

}  // namespace

namespace {

// The interpolation rules, each reference given to `resolve` as its group
// number or name, whose text (if any) is appended.
template <class Resolve>
void interpolate_with(std::string_view replacement, Resolve&& resolve, std::string& out) {
  std::size_t i = 0;
  while (i < replacement.size()) {
    std::size_t dollar = replacement.find('$', i);
    if (dollar == std::string_view::npos) {
      out.append(replacement.substr(i));
      return;
    }
    out.append(replacement.substr(i, dollar - i));
    std::string_view rest = replacement.substr(dollar + 1);
    // Tested before any name is read, and both dollars are passed over, so "$$1" gives "$1" with
    // the 1 as plain text.
    if (rest.starts_with('$')) {
      out += '$';
      i = dollar + 2;
      continue;
    }
    std::string_view name;
    std::size_t consumed = 0;
    if (rest.starts_with('{')) {
      // Counting starts at 1 to pass the opening brace. For "{2}" n ends at 2, the name is "2" and
      // 3 bytes are consumed; an unclosed brace or another byte inside leaves the name empty.
      std::size_t n = 1;
      while (n < rest.size() && is_name_byte(rest[n])) ++n;
      if (n > 1 && n < rest.size() && rest[n] == '}') {
        name = rest.substr(1, n - 1);
        consumed = n + 1;
      }
    } else {
      // The longest run of name bytes is taken, so "$2x" asks for a group named "2x". Group 2
      // followed by an x has to be written "${2}x".
      std::size_t n = 0;
      while (n < rest.size() && is_name_byte(rest[n])) ++n;
      name = rest.substr(0, n);
      consumed = n;
    }
    // Only the dollar is written and the scan goes on right behind it, so "${a-b}" comes out
    // unchanged as ordinary text.
    if (name.empty()) {
      out += '$';
      i = dollar + 1;
      continue;
    }
    i = dollar + 1 + consumed;
    resolve(group_number(name), name, out);
  }
}

}  // namespace

void interpolate(std::string_view replacement, const CaptureMatcher* matcher,
                 const Captures* captures, std::string_view text, std::string_view matched,
                 std::string& out) {
  interpolate_with(
      replacement,
      [&](std::optional<std::uint32_t> number, std::string_view name, std::string& to) {
        if (!matcher || !captures) {
          // An empty optional never equals 0, so a named reference adds nothing here.
          if (number == 0u) to.append(matched);
          return;
        }
        // A number is used as the index without a lookup; group_index sees only names, digits too
        // large for 32 bits among them.
        std::optional<std::size_t> index =
            number ? std::optional<std::size_t>(*number) : matcher->group_index(name);
        if (!index || *index >= captures->groups.size()) return;
        if (const auto& g = captures->groups[*index]) to.append(clamp(text, g->start, g->end));
      },
      out);
}

void interpolate_texts(std::string_view replacement, const GroupTexts& groups,
                       std::span<const std::string> texts, std::string& out) {
  interpolate_with(
      replacement,
      [&](std::optional<std::uint32_t> number, std::string_view name, std::string& to) {
        if (number) {
          // Texts from index `numbered` on belong to names, so a number may not reach them: with 3
          // numbered groups "$3" adds nothing even when texts[3] exists.
          if (*number < groups.numbered && *number < texts.size()) to.append(texts[*number]);
          return;
        }
        // The text of names[n] is at numbered + n. The first equal name decides, provided its text
        // is there.
        for (std::size_t n = 0; n < groups.names.size(); ++n) {
          if (groups.names[n] == name && groups.numbered + n < texts.size()) {
            to.append(texts[groups.numbered + n]);
            return;
          }
        }
      },
      out);
}

common::Result<CaptureMatcher> build_matcher(std::string_view pattern,
                                             const cli::MatchingSettings& settings) {
  using Engine = CaptureMatcher::Engine;
  switch (settings.engine) {
    case cli::RegexEngine::Default:
      return CaptureMatcher::compile(pattern, settings, Engine::Default);
    case cli::RegexEngine::Pcre2:
      return CaptureMatcher::compile(pattern, settings, Engine::Pcre2);
    case cli::RegexEngine::Automatic: {
      // The first error is dropped, so when both engines refuse the pattern the caller gets
      // PCRE2's message.
      auto first = CaptureMatcher::compile(pattern, settings, Engine::Default);
      if (first) return first;
      return CaptureMatcher::compile(pattern, settings, Engine::Pcre2);
    }
  }
  return common::fail("unknown regex engine");
}

common::Result<std::optional<CaptureMatcher>> build_capture_matcher(
    const std::vector<std::string>& patterns, const cli::MatchingSettings& settings,
    bool fixed_strings) {
  using Out = std::optional<CaptureMatcher>;
  // The patterns are not compiled at all here, so a fixed string such as "(" raises no syntax
  // error.
  if (fixed_strings) return Out();
  std::vector<CaptureMatcher> matchers;
  for (const auto& p : patterns) {
    auto m = build_matcher(p, settings);
    if (!m) return common::fail(std::move(m.error()));
    matchers.push_back(std::move(*m));
  }
  if (matchers.empty()) return Out();
  // A single pattern keeps its matcher even with no groups.
  if (matchers.size() == 1) return Out(std::move(matchers[0]));
  bool any_groups = false;
  for (const auto& m : matchers) any_groups = any_groups || m.capture_count() > 0;
  if (!any_groups) return Out();
  std::string list;
  for (const auto& p : patterns) {
    if (!list.empty()) list += '\n';
    list += "  - " + p;
  }
  return common::fail(fmt::format(
      "Either pass a single pattern with capturing groups, or many patterns without capturing "
      "groups.\n\nPatterns:\n\n{}",
      list));
}

common::Result<Expansions> expand_captures(const CaptureMatcher& matcher, std::string_view text,
                                           const RangeSet& ranges, std::string_view replacement) {
  Expansions found;
  if (!ranges.empty()) {
    auto searched = matcher.for_each_match(text, [&](const Captures& c) {
      const Range& whole = *c.groups[0];
      // Both ends must agree; a match that merely overlaps a requested range does not count.
      if (ranges.contains(whole) && !found.contains(whole)) {
        std::string out;
        interpolate(replacement, &matcher, &c, text, clamp(text, whole.start, whole.end), out);
        found.emplace(whole, std::move(out));
      }
      // `found` holds requested ranges only, so equal sizes mean that all are resolved and the
      // search can stop.
      return found.size() < ranges.size();
    });
    if (!searched) return common::fail(std::move(searched.error()));
  }
  if (found.size() < ranges.size()) {
    std::string missing;
    for (const Range& r : ranges) {
      if (found.contains(r)) continue;
      if (!missing.empty()) missing += ", ";
      missing += fmt::format("{}..{}", r.start, r.end);
    }
    return common::fail(
        fmt::format("failed to resolve capture groups for match ranges: {}", missing));
  }
  return found;
}

common::Result<void> expand_sorted_captures(const CaptureMatcher& matcher, std::string_view text,
                                            std::span<const Range> ranges,
                                            std::string_view replacement,
                                            const std::function<std::string&(std::size_t)>& out) {
  std::string missing;
  auto miss = [&](const Range& r) {
    if (!missing.empty()) missing += ", ";
    missing += fmt::format("{}..{}", r.start, r.end);
  };
  const auto before = [](const Range& a, const Range& b) {
    return a.start != b.start ? a.start < b.start : a.end < b.end;
  };
  // Index of the first unsettled range; those before it are either expanded or listed in
  // `missing`.
  std::size_t next = 0;
  if (!ranges.empty()) {
    // Each match starts after the one before, so a range passed over can
    // equal no later match.
    // Only lines that hold a range are searched.
    auto searched = matcher.for_each_match(
        text,
        [&](const Captures& c) {
          // Ranges sorting before this match are given up first, so that the comparison below sees
          // the right one. With 1..2 and 3..4 open, a match at 3..5 passes over both, as 4 is less
          // than 5.
          const Range& whole = *c.groups[0];
          while (next < ranges.size() && before(ranges[next], whole)) miss(ranges[next++]);
          if (next < ranges.size() && ranges[next] == whole) {
            interpolate(replacement, &matcher, &c, text, clamp(text, whole.start, whole.end),
                        out(next));
            ++next;
          }
          return next < ranges.size();
        },
        [&] {
          // Tells the search where the next open range starts, which lets it pass over the lines
          // before.
          return next < ranges.size() ? static_cast<std::size_t>(ranges[next].start)
                                      : std::string_view::npos;
        });
    if (!searched) return common::fail(std::move(searched.error()));
  }
  while (next < ranges.size()) miss(ranges[next++]);
  // On failure the ranges that did resolve have already been appended through `out`.
  if (!missing.empty()) {
    return common::fail(
        fmt::format("failed to resolve capture groups for match ranges: {}", missing));
  }
  return {};
}

common::Result<std::string> expand_capture(const CaptureMatcher& matcher, std::string_view text,
                                           Range range, std::string_view replacement) {
  auto expanded = expand_captures(matcher, text, RangeSet{range}, replacement);
  if (!expanded) return common::fail(std::move(expanded.error()));
  auto it = expanded->find(range);
  if (it == expanded->end())
    return common::fail("failed to resolve capture groups for match range");
  return std::move(it->second);
}

common::Result<void> replacement_text(const CaptureMatcher* matcher, std::string_view text,
                                      std::uint64_t start, std::uint64_t end,
                                      std::string_view replacement, std::string& out) {
  if (!matcher) {
    interpolate(replacement, nullptr, nullptr, text, clamp(text, start, end), out);
    return {};
  }
  // The expansion is built apart and appended only on success, so a failure leaves `out` as it
  // was.
  auto expanded = expand_capture(*matcher, text, Range{start, end}, replacement);
  if (!expanded) return common::fail(std::move(expanded.error()));
  out += *expanded;
  return {};
}

}  // namespace model::replacement
