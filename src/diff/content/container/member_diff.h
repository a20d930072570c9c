// The comparison of two containers: each member that is not the same, and
// how a changed one changed.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "diff/content/container.h"
#include "diff/content/family.h"
#include "diff/content/verdict.h"
#include "diff/picture/comparison.h"

namespace diff::content {
struct ContentDiff;
}

namespace diff::content::container {

enum class MemberStatus : std::uint8_t { Same, Changed, Added, Removed };

// "same", "changed", "added", "removed".
std::string_view status_name(MemberStatus status);

// One row of an alignment; at least one side is present.
struct Aligned {
  std::optional<std::size_t> left;
  std::optional<std::size_t> right;
  MemberStatus status = MemberStatus::Same;
  friend bool operator==(const Aligned&, const Aligned&) = default;
};

enum class Whitespace : std::uint8_t { Trailing, Anywhere };

// Whether text details keep the changed lines for showing; building them
// costs a copy of each, so only the listing asks.
enum class Lines : std::uint8_t { Counted, Listed };

// A changed line of a text member, for showing: '-' or '+', the line's
// first bytes and how many bytes were left off its end.
struct ChangedLine {
  char sign = '-';
  std::string text;
  std::uint64_t cut = 0;
  friend bool operator==(const ChangedLine&, const ChangedLine&) = default;
};

struct TextDetail {
  std::uint64_t before_lines = 0;
  std::uint64_t after_lines = 0;
  std::uint64_t removed = 0;
  std::uint64_t added = 0;
  std::optional<Whitespace> whitespace;
  bool words_kept = false;
  // With Lines::Listed, the first of the very lines counted in `removed`
  // and `added`, removed before added in each place; kept for the headless
  // listing, not written as JSON.
  std::vector<ChangedLine> lines;
  friend bool operator==(const TextDetail&, const TextDetail&) = default;
};

struct BinaryDetail {
  std::uint64_t before_bytes = 0;
  std::uint64_t after_bytes = 0;
  friend bool operator==(const BinaryDetail&, const BinaryDetail&) = default;
};

// A nested content diff (an archive inside an archive), owned and deep
// copied.
struct ContentDetail {
  std::unique_ptr<ContentDiff> content;

  explicit ContentDetail(ContentDiff diff);
  ContentDetail(const ContentDetail& other);
  ContentDetail(ContentDetail&&) noexcept;
  ContentDetail& operator=(const ContentDetail& other);
  ContentDetail& operator=(ContentDetail&&) noexcept;
  ~ContentDetail();
};

// Two picture members, or two byte strings that decode as pictures, hold their
// picture comparison directly; a nested content diff is only ever a container.
using MemberDetail = std::variant<TextDetail, BinaryDetail, picture::PictureDiff, ContentDetail>;

// "text", "binary", "picture", "content".
std::string_view detail_kind(const MemberDetail& detail);

Verdict verdict(const MemberDetail& detail);

struct MemberDiff {
  std::string key;                              // the after member's name when there is one
  MemberStatus status = MemberStatus::Changed;  // never Same
  std::optional<MemberDetail> detail;           // changed members that opened
};

struct ContainerDiff {
  Family family = Family::Archives;
  std::optional<ContainerInfo> before;
  std::optional<ContainerInfo> after;
  std::uint64_t unchanged = 0;
  std::vector<MemberDiff> members;

  std::size_t count(MemberStatus status) const;
};

}  // namespace diff::content::container
