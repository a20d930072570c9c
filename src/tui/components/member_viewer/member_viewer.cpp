/*
 * Keeps the selection, the built view and the nested chain of a member viewer in step. The
 * selected number counts visible rows from 1, so a name and not a number carries the selection
 * over when other rows are shown. select() and set_picker() reset the view, which is built again
 * when it is next needed.
 */
#include "tui/components/member_viewer/member_viewer.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include <fmt/format.h>

#include "common/utf8.h"
#include "tui/components/content_viewer/content_viewer.h"

namespace tui::components::member_viewer {

using diff::content::container::MemberStatus;

MemberViewer::MemberViewer(std::string before_title, std::string after_title, ContainerDiff diff,
                           std::vector<Aligned> rows, ContainerPtr before, ContainerPtr after,
                           term::graphics::Picker picker, diff::content::Family family)
    : before_title(std::move(before_title)),
      after_title(std::move(after_title)),
      diff(std::move(diff)),
      rows(std::move(rows)),
      picker(std::move(picker)),
      before(std::move(before)),
      after(std::move(after)),
      family(family) {}

// Defaulted here and not in the header, which only declares ContentViewer: unique_ptr needs the
// complete type to delete it.
MemberViewer::MemberViewer(MemberViewer&&) noexcept = default;
MemberViewer& MemberViewer::operator=(MemberViewer&&) noexcept = default;
MemberViewer::~MemberViewer() = default;

// The pointers lead into rows, so they hold only until rows is changed. The list is made anew on
// each call and follows show_all at once.
std::vector<const Aligned*> MemberViewer::visible() const {
  std::vector<const Aligned*> out;
  for (const Aligned& row : rows) {
    if (show_all || row.status != MemberStatus::Same) out.push_back(&row);
  }
  return out;
}

// Empty when neither side has both an index and a container.
std::string MemberViewer::row_name(const Aligned& row) const {
  if (row.right && after) return after->members()[*row.right].name;
  if (row.left && before) return before->members()[*row.left].name;
  return {};
}

std::optional<std::string> MemberViewer::selected_key() const {
  const auto shown = visible();
  if (selected == 0 || selected > shown.size()) return std::nullopt;
  return row_name(*shown[selected - 1]);
}

void MemberViewer::select(std::optional<std::string_view> key) {
  // Both belong to the old selection, so they go even when the same member is selected again.
  nested.reset();
  view.reset();
  if (!key) {
    selected = 0;
    return;
  }
  auto find = [&]() -> std::optional<std::size_t> {
    const auto shown = visible();
    for (std::size_t i = 0; i < shown.size(); ++i) {
      if (row_name(*shown[i]) == *key) return i;
    }
    return std::nullopt;
  };
  // find() asks visible() each time, so the second search sees the rows that show_all brings in.
  // Of several members with one name, the first is taken.
  std::optional<std::size_t> at = find();
  if (!at) {
    show_all = true;
    at = find();
  }
  // The + 1 leaves row 0 to the whole container. If neither search finds the name, selected keeps
  // its number.
  if (at) selected = *at + 1;
}

std::string MemberViewer::counts() const {
  // Indexed by the numeric status, so slot 0 counts the unchanged rows, which are printed last.
  std::size_t n[4] = {};
  for (const Aligned& row : rows) ++n[static_cast<std::size_t>(row.status)];
  return fmt::format("{} changed, {} added, {} removed, {} unchanged", n[1], n[2], n[3], n[0]);
}

void MemberViewer::set_picker(term::graphics::Picker given) {
  picker = std::move(given);
  // A picture view takes the picker when it is built, so the old one cannot be kept.
  view.reset();
  if (!nested) return;
  if (MemberViewer* m = nested->members()) {
    m->set_picker(picker);
  } else {
    content_viewer::give_picker(*nested->pictures(), picker);
  }
}

MemberViewer& MemberViewer::innermost_member() {
  MemberViewer* at = this;
  while (at->nested && at->nested->members()) at = at->nested->members();
  return *at;
}

PictureViewer* MemberViewer::shown_picture() {
  MemberViewer& inner = innermost_member();
  // Only a nested viewer with pictures can be left here, as innermost_member() goes on through
  // those with members.
  if (inner.nested) return inner.nested->pictures();
  if (inner.view) return std::get_if<PictureViewer>(&*inner.view);
  return nullptr;
}

std::optional<diff::content::Verdict> member_verdict(std::span<const MemberDiff> diffs, std::string_view key) {
  const auto it = std::find_if(diffs.begin(), diffs.end(), [&](const MemberDiff& d) { return d.key == key; });
  if (it == diffs.end() || it->status != MemberStatus::Changed) return std::nullopt;
  // A changed member without detail still gets a verdict, while an added, removed or unchanged one
  // gets none.
  if (!it->detail) return diff::content::Verdict{0, diff::content::VerdictKind::Edited};
  return diff::content::container::verdict(*it->detail);
}

std::string short_name(std::string_view name) {
  const std::filesystem::path last = std::filesystem::path(name).filename();
  const std::string text = last.string();
  // "dir/" has an empty last component and "a/.." ends in "..", so both are shown whole. Either
  // way, bytes that are not valid UTF-8 are replaced on return.
  if (text.empty() || text == "." || text == "..") return common::lossy_utf8(name);
  return common::lossy_utf8(text);
}

}  // namespace tui::components::member_viewer
