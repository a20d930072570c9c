/*
 * Builds the member viewer's status line from its current mode. A nested viewer takes over the
 * line first, then the grid, and otherwise the member list is described, with member_status adding
 * a part for the selected key.
 */
#include <fmt/format.h>

#include "tui/components/content_viewer/content_viewer.h"
#include "tui/components/member_viewer/member_viewer.h"
#include "tui/positional.h"

namespace tui::components::member_viewer {
std::string MemberViewer::status() const {
  if (nested) return fmt::format("{} (Backspace: back)", nested->status());
  if (grid) {
    // No view yet, or a Message in place of the grid, leaves p null and the last part of the line
    // empty.
    const auto* p = view ? std::get_if<PictureViewer>(&*view) : nullptr;
    return fmt::format("{}: {} · every changed picture member (g: one at a time) · {}",
                       positional::family_plural(family), counts(), p ? p->status() : "");
  }
  const std::optional<std::string> key = selected_key();
  return fmt::format("{}: {} · showing {}, j/k move{}", positional::family_plural(family), counts(),
                     show_all ? "all (a: changed)" : "changed (a: all)", key ? member_status(*key) : "");
}

std::string MemberViewer::member_status(const std::string& key) const {
  using diff::content::VerdictContext;
  if (view) {
    if (const auto* p = std::get_if<PictureViewer>(&*view)) return fmt::format(" · {}: {}", key, p->status());
    if (const auto* t = std::get_if<TextPairView>(&*view)) {
      // Without a verdict for the key, the line falls back to the key and the text view's own
      // status.
      if (const auto verdict = member_verdict(diff.members, key)) {
        return fmt::format(" · {}: veltrane says {} · {}", key, verdict->label_in(VerdictContext::Text), t->status());
      }
      return fmt::format(" · {} · {}", key, t->status());
    }
    if (std::holds_alternative<Nested>(*view)) return fmt::format(" · {}: Enter opens it", key);
  }
  // Reached when there is no view or it is of another kind, so the verdict comes from the diff
  // alone. Members that are not Changed show just their key.
  for (const MemberDiff& d : diff.members) {
    if (d.key != key) continue;
    if (d.status != diff::content::container::MemberStatus::Changed) break;
    const auto verdict = member_verdict(diff.members, key);
    const bool binary = d.detail && std::holds_alternative<diff::content::container::BinaryDetail>(*d.detail);
    return fmt::format(" · {}: veltrane says {}", key,
                       binary ? verdict->label_in(VerdictContext::Bytes) : verdict->text());
  }
  return fmt::format(" · {}", key);
}

}  // namespace tui::components::member_viewer
