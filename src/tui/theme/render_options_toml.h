// The render options as the configuration file holds them: the
// `[render_options]` table.
#pragma once

#include <string>

#include <toml++/toml.h>

#include "common/error.h"
#include "diff/text/render_options.h"

namespace tui::theme {

// Reads the value stored under the `render_options` key. Fails with
// "missing field `KEY`" for a missing required key and with
// "invalid type: ..., expected ..." for a value of the wrong kind.
common::Result<diff::text::render_options::RenderOptions> render_options_from_toml(const toml::node& value);
// The `[render_options]` table as TOML text: header line, then all ten keys
// in field order, one per line.
std::string render_options_to_toml(const diff::text::render_options::RenderOptions& options);

}  // namespace tui::theme
