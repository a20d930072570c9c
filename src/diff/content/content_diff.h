// Whether two files are compared by what they hold, and that comparison.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

#include "common/error.h"
#include "diff/content/container/member_diff.h"
#include "diff/content/family.h"
#include "diff/picture/comparison.h"

namespace diff::content {

// Pictures, a container family, or not content.
struct PairKind {
  enum class Kind : std::uint8_t { Picture, Container, NotContent };
  Kind kind = Kind::NotContent;
  Family family = Family::Archives;  // for Container

  static PairKind picture() { return {Kind::Picture, Family::Pictures}; }
  static PairKind container(Family family) { return {Kind::Container, family}; }
  static PairKind not_content() { return {}; }
  bool is_content() const { return kind != Kind::NotContent; }
  friend bool operator==(const PairKind&, const PairKind&) = default;
};

// The comparison of a content pair; owns all it holds.
struct ContentDiff {
  std::variant<container::ContainerDiff, picture::PictureDiff> value;
};

PairKind pair_kind(std::string_view before, std::string_view after);

// Nesting followed while the depth is below this.
inline constexpr unsigned kMaxDepth = 3;

// The top-level content diff: under the current budget or a new full one,
// with internal failures contained as "diffing the pair". Nothing when the
// pair is not content.
common::Result<std::optional<ContentDiff>> diff(std::string_view before, std::string_view after,
                                                container::Lines lines = container::Lines::Counted);

// One level of it, under the thread's budget, not contained.
common::Result<std::optional<ContentDiff>> diff_at_depth(
    std::string_view before, std::string_view after, unsigned depth,
    container::Lines lines = container::Lines::Counted);

}  // namespace diff::content
