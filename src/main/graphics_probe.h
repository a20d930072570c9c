// `util graphics`: how the picture view would draw here, and why.
#pragma once

#include <string>

#include "common/error.h"
#include "tui/components/picture_viewer/detect_graphics.h"

namespace veltrane {

// "{protocol}\t{reason}\n"; half blocks when nothing was found.
std::string graphics_probe_line(const tui::components::picture_viewer::Detection& detection);

// Detects in raw mode and returns the line to print.
common::Result<std::string> graphics_probe();

}  // namespace veltrane
