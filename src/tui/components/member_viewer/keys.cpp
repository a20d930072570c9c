/*
 * Routes key presses to the viewer that should act on them. While a nested viewer is open,
 * Backspace closes the last link of the chain and other keys are passed down; otherwise the member
 * list takes them. List keys change the selection or the mode and drop a view that no longer fits,
 * and what the list does not use goes to the picture or text view. The result tells the caller
 * whether the key was used.
 */
#include <fmt/format.h>

#include "tui/components/content_viewer/content_viewer.h"
#include "tui/components/member_viewer/member_viewer.h"

namespace tui::components::member_viewer {
namespace {

bool is_char(const term::KeyEvent& key, char32_t c) { return key.code == term::KeyCode::Char && key.ch == c; }

}  // namespace

bool MemberViewer::handle_key(const term::KeyEvent& key) {
  if (!nested) return handle_own_key(key);
  if (key.code == term::KeyCode::Backspace) {
    // Follow the chain to its last link and drop that one.
    MemberViewer* owner = this;
    // owner->nested is set on each pass: the first was checked above, and owner moves on only to a
    // viewer that has one.
    while (MemberViewer* m = owner->nested->members()) {
      if (!m->nested) break;
      owner = m;
    }
    owner->nested.reset();
    return true;
  }
  if (PictureViewer* p = nested->pictures()) return p->handle_key(key);
  return nested->members()->handle_key(key);
}

bool MemberViewer::handle_own_key(const term::KeyEvent& key) {
  const std::size_t n = visible().size();
  const std::size_t was = selected;
  auto moved = [&] {
    // The grid does not depend on the selection, so moving keeps its composites. A move that is
    // stopped at either end keeps the view too.
    if (selected != was && !grid) view.reset();
    return true;
  };
  if (key.code == term::KeyCode::Down || is_char(key, U'j')) {
    // n itself is a valid selection, as the visible members are rows 1 to n.
    selected = std::min(selected + 1, n);
    return moved();
  }
  if (key.code == term::KeyCode::Up || is_char(key, U'k')) {
    selected = selected > 0 ? selected - 1 : 0;
    return moved();
  }
  if (key.code == term::KeyCode::Home) {
    selected = 0;
    return moved();
  }
  if (key.code == term::KeyCode::End) {
    selected = n;
    return moved();
  }
  if (is_char(key, U'a')) {
    // Row numbers shift when show_all changes, so the name is taken before the switch and looked
    // up after it.
    const std::optional<std::string> key_name = selected_key();
    show_all = !show_all;
    select(key_name);
    return true;
  }
  if (is_char(key, U'g')) {
    grid = !grid;
    view.reset();
    return true;
  }
  if (key.code == term::KeyCode::Enter) {
    // Enter may follow a move that dropped the view, and *view is read below.
    ensure_view();
    const std::optional<std::string> name = selected_key();
    if (!name) return false;
    if (const auto* text = std::get_if<TextPairView>(&*view)) {
      open_request = OpenRequest{*name, text->before_text(), text->after_text()};
      return true;
    }
    if (auto* container = std::get_if<Nested>(&*view)) {
      auto built = content_viewer::ContentViewer::from_bytes(
          {fmt::format("{} {}", before_title, *name), fmt::format("{} {}", after_title, *name)}, container->before,
          container->after, picker);
      nested.reset();
      if (built && *built) nested = std::make_unique<content_viewer::ContentViewer>(std::move(**built));
      return true;
    }
    // Pictures and messages have nothing to open. The grid holds one of these two, so Enter is
    // unused there.
    return false;
  }
  ensure_view();
  if (auto* p = std::get_if<PictureViewer>(&*view)) return p->handle_key(key);
  if (auto* t = std::get_if<TextPairView>(&*view)) return t->handle_key(key);
  return false;
}

}  // namespace tui::components::member_viewer
