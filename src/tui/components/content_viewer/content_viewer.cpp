/*
 * Builds the viewer for a pair that is not code and passes calls on to it. from_bytes classifies
 * the two sides, decodes them, and stores either a PictureViewer or a MemberViewer in the variant;
 * input it cannot show gives an empty optional rather than an error. The remaining methods ask
 * which of the two is held and forward to it, so the alternative chosen at construction decides
 * what a key, a draw or a new picker reaches.
 */
#include "tui/components/content_viewer/content_viewer.h"

#include <set>
#include <string_view>
#include <utility>

#include "diff/content/budget.h"
#include "diff/content/contained.h"
#include "diff/content/container/align.h"
#include "diff/content/container/compare.h"
#include "diff/content/content_diff.h"
#include "diff/picture/decode.h"
#include "tui/components/content_viewer/svg_text_view.h"
#include "tui/components/picture_viewer/half_blocks_only.h"

namespace tui::components::content_viewer {

common::Result<std::optional<ContentViewer>> ContentViewer::from_bytes(std::pair<std::string, std::string> titles,
                                                                       std::string_view before, std::string_view after,
                                                                       term::graphics::Picker picker) {
  using Kind = diff::content::PairKind::Kind;
  return diff::content::contained("building the viewer", [&]() -> common::Result<std::optional<ContentViewer>> {
    // Lives until the lambda returns, so it spans decoding, comparison and alignment alike.
    const diff::content::EnsureBudget budget;
    const diff::content::PairKind kind = diff::content::pair_kind(before, after);
    if (kind.kind == Kind::NotContent) return std::nullopt;
    if (kind.kind == Kind::Picture) {
      auto pictures = diff::picture::decode_pair(before, after);
      if (!pictures) return std::nullopt;
      // Needs both titles, so it must run before they are moved into the viewer below.
      auto markup = svg_text_view(titles.first, titles.second, before, after);
      return ContentViewer{PictureViewer::from_decoded(std::move(titles.first), std::move(titles.second),
                                                       std::move(pictures->first), std::move(pictures->second),
                                                       std::move(picker), std::move(markup))};
    }
    auto containers = diff::content::decode_container_pair(before, after);
    if (!containers) return std::nullopt;
    // These refer to the decoded containers themselves. Comparison and alignment only borrow them;
    // ownership passes to the viewer in the last statement.
    auto& [b, a] = *containers;
    diff::content::container::ContainerDiff compared =
        diff::content::container::compare(kind.family, b.get(), a.get(), 0);
    std::vector<diff::content::container::Aligned> rows = diff::content::container::align(b.get(), a.get());
    // The alignment pairs by hash, and two containers' hashes may be of
    // different kinds (a zip's CRC, a tar's none): a pair the comparison
    // found to hold the same bytes is unchanged here too.
    std::set<std::string_view> changed;
    // The set holds views of the keys in compared.members, so compared may be moved only after the
    // loop below has used it.
    for (const auto& m : compared.members) {
      if (m.status == diff::content::container::MemberStatus::Changed) changed.insert(m.key);
    }
    for (auto& row : rows) {
      // Added, removed and already unchanged rows keep their status; only a pair with both sides
      // can be corrected.
      if (row.status != diff::content::container::MemberStatus::Changed || !row.left || !row.right) continue;
      // For example, a file with equal bytes in a zip and a tar may be aligned as Changed, but its
      // name is not in the set, so the row becomes Same.
      if (!changed.contains(a->members()[*row.right].name)) row.status = diff::content::container::MemberStatus::Same;
    }
    return ContentViewer{MemberViewer(std::move(titles.first), std::move(titles.second), std::move(compared),
                                      std::move(rows), std::move(b), std::move(a), std::move(picker), kind.family)};
  });
}

bool ContentViewer::handle_key(const term::KeyEvent& key) {
  if (key.code == term::KeyCode::Char && key.ch == U'b') {
    // The switch is shared state outside this object, so the flip affects whatever else reads it.
    // Modifiers are not looked at.
    picture_viewer::HALF_BLOCKS_ONLY = !picture_viewer::HALF_BLOCKS_ONLY;
    return true;
  }
  if (PictureViewer* p = pictures()) return p->handle_key(key);
  // The variant has just two alternatives, so members() is not null once pictures() is.
  return members()->handle_key(key);
}

void ContentViewer::draw(term::Buffer& buffer, term::Rect area, Rgb mark_colour) {
  if (PictureViewer* p = pictures()) {
    p->draw(buffer, area, mark_colour);
  } else {
    members()->draw(buffer, area, mark_colour);
  }
}

std::string ContentViewer::status() const {
  // pictures() is not const, so the variant is asked directly here.
  if (const auto* p = std::get_if<PictureViewer>(&value)) return p->status();
  return std::get<MemberViewer>(value).status();
}

void ContentViewer::set_picker(term::graphics::Picker picker) {
  if (PictureViewer* p = pictures()) {
    give_picker(*p, std::move(picker));
  } else {
    members()->set_picker(std::move(picker));
  }
}

bool ContentViewer::playing() {
  if (PictureViewer* p = pictures()) return p->playing();
  // A member list plays only while it shows a picture; otherwise the pointer is null.
  const PictureViewer* shown = members()->shown_picture();
  return shown != nullptr && shown->playing();
}

void give_picker(PictureViewer& viewer, term::graphics::Picker picker) {
  // Construction lays pictures over its own background: keep that.
  picker.background = viewer.picker.background;
  viewer.picker = std::move(picker);
  // Whatever was built came from the old picker and must not outlive it.
  viewer.built.reset();
}

}  // namespace tui::components::content_viewer
