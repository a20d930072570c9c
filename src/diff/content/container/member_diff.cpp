/*
 * Gives the result types of a container comparison their behaviour: names for statuses and detail
 * kinds, deep copies of nested diffs, and a verdict for each changed member. A verdict starts from
 * the variant held in the detail. Pictures answer for themselves, text is judged by its line
 * counts, and a nested container by the statuses of its members.
 */
#include "diff/content/container/member_diff.h"

#include <algorithm>

#include "diff/content/content_diff.h"

namespace diff::content::container {

std::string_view status_name(MemberStatus status) {
  switch (status) {
    case MemberStatus::Same:
      return "same";
    case MemberStatus::Changed:
      return "changed";
    case MemberStatus::Added:
      return "added";
    case MemberStatus::Removed:
      return "removed";
  }
  return "same";
}

// The special members are defined here, where ContentDiff is complete; the header only declares
// it, and unique_ptr needs the full type to destroy one.
ContentDetail::ContentDetail(ContentDiff diff)
    : content(std::make_unique<ContentDiff>(std::move(diff))) {}
ContentDetail::ContentDetail(const ContentDetail& other)
    : content(other.content ? std::make_unique<ContentDiff>(*other.content) : nullptr) {}
ContentDetail::ContentDetail(ContentDetail&&) noexcept = default;
ContentDetail& ContentDetail::operator=(const ContentDetail& other) {
  // Self-assignment would only cost a needless deep copy.
  if (this != &other)
    content = other.content ? std::make_unique<ContentDiff>(*other.content) : nullptr;
  return *this;
}
ContentDetail& ContentDetail::operator=(ContentDetail&&) noexcept = default;
ContentDetail::~ContentDetail() = default;

std::string_view detail_kind(const MemberDetail& detail) {
  struct Kind {
    std::string_view operator()(const TextDetail&) const { return "text"; }
    std::string_view operator()(const BinaryDetail&) const { return "binary"; }
    std::string_view operator()(const picture::PictureDiff&) const { return "picture"; }
    std::string_view operator()(const ContentDetail&) const { return "content"; }
  };
  return std::visit(Kind{}, detail);
}

namespace {

Verdict nested_verdict(const ContainerDiff& nested) {
  // With one container absent there is nothing to weigh member by member, so no flags are set.
  if (!nested.before || !nested.after) return {0, VerdictKind::Edited};
  Verdict verdict;
  if (nested.count(MemberStatus::Added) > 0) verdict.set(VerdictFlag::AddedFiles);
  if (nested.count(MemberStatus::Removed) > 0) verdict.set(VerdictFlag::RemovedFiles);
  if (nested.count(MemberStatus::Changed) > 0) verdict.set(VerdictFlag::ChangedFiles);
  verdict.kind = nested.members.empty() ? VerdictKind::Invisible : VerdictKind::Edited;
  return verdict;
}

// The order matters: whitespace classes are settled before the size of the change is weighed. With
// 3 lines before, 4 after and 3 changed, the half is 3.5, so the text is Edited; with 2, 2 and 4
// it is past half, and words_kept decides between Redrawn and Replaced.
Verdict text_verdict(const TextDetail& text) {
  const std::uint64_t changed = text.removed + text.added;
  if (changed == 0) return {0, VerdictKind::Invisible};
  if (text.whitespace == Whitespace::Trailing) return {0, VerdictKind::Imperceptible};
  if (text.whitespace == Whitespace::Anywhere) return {0, VerdictKind::Artifacts};
  const double half =
      (static_cast<double>(text.before_lines) + static_cast<double>(text.after_lines)) / 2;
  if (half >= static_cast<double>(changed)) return {0, VerdictKind::Edited};
  return {0, text.words_kept ? VerdictKind::Redrawn : VerdictKind::Replaced};
}

}  // namespace

// Binary details match no branch and end as Edited. A ContentDetail must still hold its content
// here; a moved-from one holds null.
Verdict verdict(const MemberDetail& detail) {
  if (const auto* text = std::get_if<TextDetail>(&detail)) return text_verdict(*text);
  if (const auto* pictures = std::get_if<picture::PictureDiff>(&detail)) return pictures->verdict();
  if (const auto* nested = std::get_if<ContentDetail>(&detail)) {
    if (const auto* picture = std::get_if<picture::PictureDiff>(&nested->content->value)) return picture->verdict();
    return nested_verdict(std::get<ContainerDiff>(nested->content->value));
  }
  return {0, VerdictKind::Edited};
}

std::size_t ContainerDiff::count(MemberStatus status) const {
  return static_cast<std::size_t>(std::count_if(
      members.begin(), members.end(), [&](const MemberDiff& m) { return m.status == status; }));
}

}  // namespace diff::content::container
