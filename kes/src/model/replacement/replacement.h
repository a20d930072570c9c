// Replacement texts: "$1", "${name}" and "$$" expanded with the capture
// groups that the matcher recovers for a submatch.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "cli/args.h"
#include "common/error.h"
#include "model/replacement/capture_matcher.h"

namespace model::replacement {

using RangeSet = std::unordered_set<Range, RangeHash>;
using Expansions = std::unordered_map<Range, std::string, RangeHash>;

// None with fixed strings, with no pattern, and with several patterns none
// of which has a group; several patterns of which one has a group fail.
common::Result<std::optional<CaptureMatcher>> build_capture_matcher(
    const std::vector<std::string>& patterns, const cli::MatchingSettings& settings,
    bool fixed_strings);

// One pattern with the engine the settings name.
common::Result<CaptureMatcher> build_matcher(std::string_view pattern,
                                             const cli::MatchingSettings& settings);

// Expands `replacement` with the groups of `captures` over `text`, or,
// without captures, with group 0 as `matched` and every other group empty.
void interpolate(std::string_view replacement, const CaptureMatcher* matcher,
                 const Captures* captures, std::string_view text, std::string_view matched,
                 std::string& out);

// The texts of a pattern's groups for each submatch, as rg found them: by
// number up to `numbered`, then by the names in `names`. A group the
// pattern lacks has an empty text, as one that took no part.
struct GroupTexts {
  std::size_t numbered = 0;
  std::vector<std::string> names;
  std::unordered_map<const void*, std::vector<std::string>> by_submatch;
};

// `replacement` expanded with one submatch's group texts.
void interpolate_texts(std::string_view replacement, const GroupTexts& groups,
                       std::span<const std::string> texts, std::string& out);

// The expansion of every requested range, found in one search of `text`.
common::Result<Expansions> expand_captures(const CaptureMatcher& matcher, std::string_view text,
                                           const RangeSet& ranges, std::string_view replacement);

// The same for ranges sorted by start, then end, none twice: matches come
// in order, so the ranges are walked beside them instead of looked up. The
// expansion of ranges[i] is appended to out(i).
common::Result<void> expand_sorted_captures(const CaptureMatcher& matcher, std::string_view text,
                                            std::span<const Range> ranges,
                                            std::string_view replacement,
                                            const std::function<std::string&(std::size_t)>& out);

common::Result<std::string> expand_capture(const CaptureMatcher& matcher, std::string_view text,
                                           Range range, std::string_view replacement);

// Appends the replacement of text[start, end) to `out`.
common::Result<void> replacement_text(const CaptureMatcher* matcher, std::string_view text,
                                      std::uint64_t start, std::uint64_t end,
                                      std::string_view replacement, std::string& out);

}  // namespace model::replacement
