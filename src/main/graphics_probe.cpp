/*
 * Runs the picture view's terminal detection and turns its outcome into one line of text.
 */
#include "main/graphics_probe.h"

#include <fmt/format.h>

#include "common/term/tty.h"

namespace veltrane {

std::string graphics_probe_line(const tui::components::picture_viewer::Detection& detection) {
  const auto protocol = detection.picker ? detection.picker->protocol : term::graphics::Protocol::HalfBlocks;
  return fmt::format("{}\t{}\n", term::graphics::protocol_name(protocol), detection.reason);
}

common::Result<std::string> graphics_probe() {
  auto tty = term::tty_fd();
  if (!tty) return common::fail(std::move(tty.error()));
  if (auto raw = term::enable_raw_mode(*tty); !raw) return common::fail(std::move(raw.error()));
  // Raw mode has to surround the detection: it keeps the terminal's replies from being echoed or
  // held until a newline.
  const auto detection = tui::components::picture_viewer::detect_graphics();
  // Restored before the line is formed, so the caller prints in normal mode.
  if (auto cooked = term::disable_raw_mode(); !cooked) return common::fail(std::move(cooked.error()));
  return graphics_probe_line(detection);
}

}  // namespace veltrane
