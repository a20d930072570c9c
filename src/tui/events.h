// One input of the viewer's loop, as the App sees it.
#pragma once

#include <variant>

#include "common/term/event.h"

namespace tui::events {

struct Tick {
  friend bool operator==(const Tick&, const Tick&) = default;
};
struct Render {
  friend bool operator==(const Render&, const Render&) = default;
};
using Resize = term::ResizeEvent;
using Key = term::KeyEvent;
using Mouse = term::MouseEvent;

using Event = std::variant<Tick, Render, Resize, Key, Mouse>;

}  // namespace tui::events
