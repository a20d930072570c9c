/*
 * Turns key presses into changes of view, playback, zoom or swipe divider. The result tells the
 * caller whether the key was used, and false leaves it free for other purposes. The order of the
 * checks matters: the view switch comes first so that it works everywhere, then the text view
 * takes over, and only then do the picture keys apply.
 */
#include "tui/components/picture_viewer/picture_viewer.h"

#include <algorithm>


namespace tui::components::picture_viewer {

bool PictureViewer::handle_key(const term::KeyEvent& key) { return handle_key(key, Clock::now()); }

bool PictureViewer::handle_key(const term::KeyEvent& key, Clock::time_point now) {
  using term::KeyCode;
  const bool is_char = key.code == KeyCode::Char;
  // Zero for keys that are not characters, so none of the character comparisons below can match
  // them.
  const char32_t c = is_char ? key.ch : 0;
  if (c == U't') {
    mode = next_view(mode, markup.has_value());
    // Builds the text diff at the switch rather than in the next draw. It relies on next_view
    // choosing Text only when told that markup exists.
    if (mode == View::Text) markup->view();
    return true;
  }
  if (mode == View::Text && markup) {
    const bool scrolls = c == U'J' || c == U'K' || key.code == KeyCode::PageDown || key.code == KeyCode::PageUp;
    if (!scrolls) return false;
    return markup->view().handle_key(key);
  }
  const bool animated = moments.size() >= 2;
  const bool zoomed = zoom.level > 0;
  if ((key.code == KeyCode::Left || c == U'h') && mode == View::Swipe) {
    // The divider is unsigned, so it is compared before subtracting: 3 goes to 0 instead of
    // wrapping round.
    divider = static_cast<std::uint16_t>(divider >= 5 ? divider - 5 : 0);
    return true;
  }
  if ((key.code == KeyCode::Right || c == U'l') && mode == View::Swipe) {
    divider = static_cast<std::uint16_t>(std::min(divider + 5, 100));
    return true;
  }
  if (!is_char) return false;
  switch (c) {
    case U' ':
      if (!animated) return false;
      if (playing()) {
        playback.playing_since.reset();
      } else {
        playback.playing_since = now;
      }
      return true;
    case U',':
      if (!animated) return false;
      // Stepping by hand also pauses, or the clock would move the picture on again.
      playback.playing_since.reset();
      playback.current = playback.current > 0 ? playback.current - 1 : 0;
      return true;
    case U'.':
      if (!animated) return false;
      playback.playing_since.reset();
      // At least two moments exist here, so the subtraction cannot wrap; the last moment is where
      // stepping stops.
      playback.current = std::min(playback.current + 1, moments.size() - 1);
      return true;
    case U'+':
    case U'=':
      if (zoom.level >= kMaxZoomLevel) return false;
      zoom = Zoom{zoom.x, zoom.y, static_cast<std::uint8_t>(zoom.level + 1)}.clamped();
      return true;
    case U'-':
      if (!zoomed) return false;
      zoom = Zoom{zoom.x, zoom.y, static_cast<std::uint8_t>(zoom.level - 1)}.clamped();
      return true;
    case U'H': if (!zoomed) return false; zoom = zoom.pan(-1, 0); return true;
    case U'L': if (!zoomed) return false; zoom = zoom.pan(1, 0); return true;
    case U'K': if (!zoomed) return false; zoom = zoom.pan(0, -1); return true;
    case U'J': if (!zoomed) return false; zoom = zoom.pan(0, 1); return true;
    default: return false;
  }
}

}  // namespace tui::components::picture_viewer
