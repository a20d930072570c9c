// Loading the configuration file (creating it with defaults when missing)
// and replacing it one setting at a time. A file that exists but does not
// load is never written.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/error.h"
#include "diff/text/render_options.h"
#include "tui/theme/location.h"
#include "tui/theme/palette.h"
#include "tui/theme/shared_value.h"
#include "tui/theme/theme_config.h"

namespace tui::theme {

// The step of a load or store that failed; its text carries no detail.
enum class ConfigError : std::uint8_t {
  BadToml,
  CreateDirectory,
  LoadFile,
  BadDirectory,
  Serialize,
  WriteFile,
  ReadFile,
  OpenFile,
};
// BadDirectory's text is a template: the quoted path and " is a root or
// prefix" fill its placeholder.
std::string_view config_error_text(ConfigError error);

// "PATH: MESSAGE" of the last existing file that failed to load; cleared by
// the next successful load.
extern SharedValue<std::string> CONFIG_ERROR;

// What the viewer shows, followed by CONFIG_ERROR, when it runs on defaults.
inline constexpr std::string_view CONFIG_NOT_LOADED =
    "config not loaded, using defaults and leaving the file alone - ";

// The record in `path`, creating the file with defaults when it is missing.
// Nullopt exactly when the file exists and cannot be loaded; CONFIG_ERROR
// then says why.
std::optional<ThemeConfig> read_config(const std::filesystem::path& path);

// read_config of the location, or the defaults when that is nullopt.
ThemeConfig load_from(ConfigLocation location);

// The saved render options of config_file(); creates a missing file.
diff::text::render_options::RenderOptions load_render_options();

// Atomically replaces the file at `path` (its link target when
// `follow_links`) with the TOML form of `config`.
common::Result<void> store(const std::filesystem::path& path, const ThemeConfig& config,
                           bool follow_links);
// The same with `text` as it is.
common::Result<void> store_text(const std::filesystem::path& path, std::string_view text,
                                bool follow_links);

// Each reads the file afresh and changes one field in its text, keeping
// the rest of what it holds (see edit_config); nothing is written when the
// file does not load or the change cannot be made so. Failures are dropped.
void save_theme(OverlayTheme theme);
void save_panel_layout(PanelLayout layout);
void save_syntax_theme(std::string name);
void save_custom_palette(CustomPalette palette);
void save_node_highlight(bool on);
void save_render_options(diff::text::render_options::RenderOptions options);
void save_wide_columns(std::uint16_t columns);
// Puts the pair first in the per-user file's list (at most nine, no repeats).
void record_recent_pair(const std::filesystem::path& before, const std::filesystem::path& after);

}  // namespace tui::theme
