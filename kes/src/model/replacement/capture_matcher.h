// A compiled search pattern that recovers capture groups: the default
// engine (rg's default syntax and rules) or PCRE2 proper.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/args.h"
#include "common/error.h"

namespace model::replacement {

struct Range {
  std::uint64_t start = 0;
  std::uint64_t end = 0;
  friend bool operator==(const Range&, const Range&) = default;
};

struct RangeHash {
  std::size_t operator()(const Range& r) const {
    return std::hash<std::uint64_t>()(r.start * 0x9E3779B97F4A7C15ull ^ r.end);
  }
};

// One match: group 0 is the whole match; a group that took no part is none.
struct Captures {
  std::vector<std::optional<Range>> groups;
};

class CaptureMatcher {
 public:
  enum class Engine { Default, Pcre2 };

  // Compiles `pattern` with the settings for `engine`; gives the engine's
  // own error text on failure.
  static common::Result<CaptureMatcher> compile(std::string_view pattern,
                                                const cli::MatchingSettings& settings,
                                                Engine engine);

  CaptureMatcher(CaptureMatcher&&) noexcept;
  CaptureMatcher& operator=(CaptureMatcher&&) noexcept;
  ~CaptureMatcher();

  Engine engine() const;
  // Capture groups besides the whole match.
  std::size_t capture_count() const;
  std::optional<std::size_t> group_index(std::string_view name) const;

  // The successive matches of `text` from its start: an empty match moves
  // the search on by one byte and is not taken where the previous match
  // ended. Without multi-line matching each line is searched alone, its
  // line end left out. `each` returns false to stop.
  template <class F>
  common::Result<void> for_each_match(std::string_view text, F&& each) const {
    return for_each_match(text, std::forward<F>(each), [] { return std::size_t(0); });
  }
  // The same where only matches that start at or after `wanted()` matter
  // (npos: none), when it never decreases: searched line by line, a line
  // that ends before it is passed over, and a line is left as soon as it
  // is passed. Lines are searched alone, so the matches found are those of
  // the whole walk.
  template <class F, class W>
  common::Result<void> for_each_match(std::string_view text, F&& each, W&& wanted) const;

 private:
  struct Impl;
  explicit CaptureMatcher(std::unique_ptr<Impl> impl);

  // The first match in `subject` that starts at or after `from`.
  common::Result<bool> find_at(std::string_view subject, std::size_t from, Captures& out) const;
  bool line_by_line() const;
  bool crlf() const;

  std::unique_ptr<Impl> impl_;
};

template <class F, class W>
common::Result<void> CaptureMatcher::for_each_match(std::string_view text, F&& each,
                                                    W&& wanted) const {
  constexpr std::size_t kNone = std::string_view::npos;
  Captures captures;
  // Searches subject[at, end) where the text before `at` stays visible to
  // look-behind, as it is to rg.
  auto run = [&](std::string_view subject, std::size_t at, bool lines) -> common::Result<bool> {
    std::optional<std::size_t> last_end;
    while (at <= subject.size()) {
      auto found = find_at(subject, at, captures);
      if (!found) return std::unexpected(std::move(found.error()));
      if (!*found) return true;
      const Range m = *captures.groups[0];
      if (m.start == m.end) {
        at = static_cast<std::size_t>(m.end) + 1;
        if (last_end == m.end) continue;
      } else {
        at = static_cast<std::size_t>(m.end);
      }
      last_end = static_cast<std::size_t>(m.end);
      if (!each(static_cast<const Captures&>(captures))) return false;
      if (lines) {
        const std::size_t want = wanted();
        if (want == kNone) return false;
        if (want > subject.size()) return true;
      }
    }
    return true;
  };
  if (!line_by_line()) {
    auto r = run(text, 0, false);
    if (!r) return std::unexpected(std::move(r.error()));
    return {};
  }
  std::size_t line_start = 0;
  do {
    const std::size_t want = wanted();
    if (want == kNone) return {};
    std::size_t nl = text.find('\n', line_start);
    std::size_t content_end = nl == std::string_view::npos ? text.size() : nl;
    if (crlf() && content_end > line_start && nl != std::string_view::npos &&
        text[content_end - 1] == '\r') {
      --content_end;
    }
    if (want <= content_end) {
      auto r = run(text.substr(0, content_end), line_start, true);
      if (!r) return std::unexpected(std::move(r.error()));
      if (!*r) return {};
    }
    if (nl == std::string_view::npos) return {};
    line_start = nl + 1;
    // Straight to the line that holds the next offset wanted.
    const std::size_t next = wanted();
    if (next != kNone && next > line_start) {
      const std::size_t before = text.rfind('\n', next - 1);
      if (before != std::string_view::npos && before + 1 > line_start) line_start = before + 1;
    }
  } while (line_start < text.size());
  return {};
}

}  // namespace model::replacement
