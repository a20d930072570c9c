// How pictures will reach this terminal, decided once at start-up: the
// environment's override, then tmux's client terminal, then the terminal's
// own answers.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/error.h"
#include "common/process.h"
#include "common/term/graphics_picker.h"
#include "common/term/graphics_query.h"

namespace tui::components::picture_viewer {

using term::graphics::Picker;
using term::graphics::Protocol;

struct Detection {
  // Absent when asking the terminal failed; draw in half blocks then.
  std::optional<Picker> picker;
  std::string reason;
};

// What detection reads and asks, so that tests can script it.
struct DetectionWorld {
  std::function<std::optional<std::string>(const char* name)> getenv;
  std::function<common::Result<common::ProcessOutput>(const common::Command&)> run;
  std::function<common::Result<Picker>(const term::graphics::QueryOptions&)> query;
  // Swallows answers that arrive after the query has given up.
  std::function<void()> drain;
};

// The client's protocols in preference order.
std::vector<Protocol> protocols_for_client(std::string_view name, std::string_view type, std::string_view features);

Detection detect_graphics(const DetectionWorld& world);
// The real environment, tmux and the terminal; needs raw mode.
Detection detect_graphics();

// Reads and drops what standard input holds for up to about 500 ms.
void drain_input(int fd);

}  // namespace tui::components::picture_viewer
