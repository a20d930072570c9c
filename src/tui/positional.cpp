#include "tui/positional.h"

#include <fmt/format.h>

#include "tui/headless/printable.h"

namespace tui::positional {

namespace {

using diff::content::Family;
using diff::content::container::ContainerDiff;
using diff::content::container::MemberDiff;
using diff::content::container::MemberStatus;
using headless::printable;
using headless::printable_path;

constexpr std::size_t kListedMembers = 20;

std::string_view singular(Family family) {
  switch (family) {
    case Family::Pictures: return "Picture";
    case Family::Archives: return "Archive";
    case Family::Cursors: return "Cursor";
    case Family::Fonts: return "Font";
    case Family::Catalogs: return "Catalog";
    case Family::Documents: return "Document";
  }
  return "Archive";
}

std::string_view plural(Family family) {
  switch (family) {
    case Family::Pictures: return "Pictures";
    case Family::Archives: return "Archives";
    case Family::Cursors: return "Cursors";
    case Family::Fonts: return "Fonts";
    case Family::Catalogs: return "Catalogs";
    case Family::Documents: return "Documents";
  }
  return "Archives";
}

std::string detail_text(const diff::content::container::MemberDetail& detail) {
  using namespace diff::content::container;
  if (const auto* text = std::get_if<TextDetail>(&detail)) {
    if (text->removed == 0 && text->added == 0) return "only line endings or the encoding changed";
    return fmt::format("{} {} removed, {} added", text->removed, text->removed == 1 ? "line" : "lines",
                       text->added);
  }
  if (const auto* binary = std::get_if<BinaryDetail>(&detail)) {
    return fmt::format("{} -> {} bytes", binary->before_bytes, binary->after_bytes);
  }
  const auto& nested = std::get<ContainerDiff>(std::get<ContentDetail>(detail).content->value);
  std::string word(singular(nested.family));
  word[0] = static_cast<char>(word[0] - 'A' + 'a');
  return fmt::format("{} with {} changed, {} added, {} removed", word, nested.count(MemberStatus::Changed),
                     nested.count(MemberStatus::Added), nested.count(MemberStatus::Removed));
}

void member_line(std::string& out, const MemberDiff& member) {
  const auto name = printable(member.key);
  switch (member.status) {
    case MemberStatus::Added: out += fmt::format("    added    {}\n", name); return;
    case MemberStatus::Removed: out += fmt::format("    removed  {}\n", name); return;
    case MemberStatus::Same:
    case MemberStatus::Changed: break;
  }
  if (!member.detail) {
    out += fmt::format("    changed  {}: does not open\n", name);
    return;
  }
  out += fmt::format("    changed  {}: {}\n", name, detail_text(*member.detail));
  if (const auto* text = std::get_if<diff::content::container::TextDetail>(&*member.detail)) {
    for (const auto& line : text->lines) out += fmt::format("      {}{}\n", line.sign, printable(line.text));
  }
}

std::string container_text(const std::vector<std::string>& paths, std::string_view before_path,
                           std::string_view after_path, const ContainerDiff& diff) {
  const bool git_form = paths.size() == 7 || paths.size() == 9;
  const std::string title =
      git_form ? fmt::format("{} {}", singular(diff.family), printable_path(paths[0]))
               : fmt::format("{} {} and {}", plural(diff.family), printable_path(before_path),
                             printable_path(after_path));
  std::string out = fmt::format("{}: {} -> {}\n", title, container_notice(diff.before), container_notice(diff.after));
  out += fmt::format("  {} changed, {} added, {} removed, {} unchanged\n", diff.count(MemberStatus::Changed),
                     diff.count(MemberStatus::Added), diff.count(MemberStatus::Removed), diff.unchanged);
  for (std::size_t i = 0; i < diff.members.size() && i < kListedMembers; ++i) member_line(out, diff.members[i]);
  if (diff.members.size() > kListedMembers) {
    out += fmt::format("    ... {} more\n", diff.members.size() - kListedMembers);
  }
  return out;
}

}  // namespace

std::optional<std::pair<std::string, std::string>> display_names(const std::vector<std::string>& paths) {
  if (paths.size() != 7 && paths.size() != 9) return std::nullopt;
  std::string before = paths[2] == "." ? "/dev/null" : paths[0];
  std::string after = paths[5] == "." ? "/dev/null" : paths.size() == 9 ? paths[7] : paths[0];
  return std::pair{std::move(before), std::move(after)};
}

std::string container_notice(const std::optional<diff::content::container::ContainerInfo>& info) {
  if (!info) return "nothing";
  return fmt::format("{}, {} member{}, {} bytes", printable(info->format), info->members,
                     info->members == 1 ? "" : "s", info->bytes);
}

std::string content_notice(const std::vector<std::string>& paths, std::string_view before_path,
                           std::string_view after_path, const diff::content::ContentDiff& diff) {
  return container_text(paths, before_path, after_path, std::get<ContainerDiff>(diff.value));
}

}  // namespace tui::positional
